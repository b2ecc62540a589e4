#pragma once

// The toolkit reports every failure by throwing one of these classes. xmp_error covers faults
// found in the data or in the toolkit itself, xmp_client_fault wrong requests by the caller.
// what() answers a fixed code name; the detail text and number say what the fault concerns.

#include <cstdint>
#include <stdexcept>
#include <string>

class xmp_error : public std::runtime_error {
public:
    explicit xmp_error(const char* codeName)
        : std::runtime_error(codeName)
    { }

    const std::string& getDetail() const { return m_detail; }
    int32_t getNumber() const { return m_number; }
    void setDetail(const std::string& detail) { m_detail = detail; }
    void setNumber(int32_t number) { m_number = number; }

private:
    std::string m_detail;
    int32_t m_number = 0;
};

class xmp_no_match : public xmp_error {
public:
    xmp_no_match()
        : xmp_error("XMP_ERR_NO_MATCH")
    { }
    explicit xmp_no_match(const std::string& detail)
        : xmp_no_match()
    {
        setDetail(detail);
    }
};

class xmp_bad_xml : public xmp_error {
public:
    xmp_bad_xml(const std::string& message, int32_t line)
        : xmp_error("XMP_ERR_BAD_XML")
    {
        setDetail(message);
        setNumber(line);
    }
};

class xmp_bad_xmp : public xmp_error {
public:
    xmp_bad_xmp()
        : xmp_error("XMP_ERR_BAD_XMP")
    { }
    explicit xmp_bad_xmp(const std::string& detail)
        : xmp_bad_xmp()
    {
        setDetail(detail);
    }
};

class xmp_assert_failure : public xmp_error {
public:
    xmp_assert_failure()
        : xmp_error("XMP_ERR_ASSERT")
    { }
};

class xmp_client_fault : public std::logic_error {
public:
    explicit xmp_client_fault(const char* codeName)
        : std::logic_error(codeName)
    { }
};

class xmp_bad_path : public xmp_client_fault {
public:
    xmp_bad_path()
        : xmp_client_fault("XMP_FAULT_BAD_PATH")
    { }
};

class xmp_bad_schema : public xmp_client_fault {
public:
    xmp_bad_schema()
        : xmp_client_fault("XMP_FAULT_BAD_SCHEMA")
    { }
};

class xmp_bad_type : public xmp_client_fault {
public:
    xmp_bad_type()
        : xmp_client_fault("XMP_FAULT_BAD_TYPE")
    { }
};

class xmp_bad_number : public xmp_client_fault {
public:
    xmp_bad_number()
        : xmp_client_fault("XMP_FAULT_BAD_NUMBER")
    { }
};

class xmp_bad_feature : public xmp_client_fault {
public:
    xmp_bad_feature()
        : xmp_client_fault("XMP_FAULT_BAD_FEATURE")
    { }
};

namespace XmpKit {

// A request the toolkit does not support; the message names the request and where it was
// refused ("... in <file>:<line>").
class not_implemented : public std::runtime_error {
public:
    explicit not_implemented(const std::string& message)
        : std::runtime_error(message)
    { }
};

// Throws xmp_assert_failure: an internal consistency check failed.
[[noreturn]] void AssertFailure();

// Throws not_implemented for the named request, adding the source position.
[[noreturn]] void NotImplemented(const char* request, const char* file, int line);

} // namespace XmpKit

// Checks an internal invariant; a failure throws xmp_assert_failure.
#define XMP_ASSERT(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::XmpKit::AssertFailure();                                                                       \
    } while (false)

#define XMP_NOT_IMPLEMENTED(request) ::XmpKit::NotImplemented((request), __FILE__, __LINE__)
