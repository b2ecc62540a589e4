#pragma once

#include <cstdint>
#include <exception>

namespace XmpKit {

// The error of a document-model operation, with its code. It derives from std::exception so
// that a catch of the standard base sees it.
class DOMException : public std::exception {
public:
    enum Code : uint16_t {
        INDEX_SIZE_ERR = 1,
        HIERARCHY_REQUEST_ERR = 3,
        WRONG_DOCUMENT_ERR = 4,
        NO_MODIFICATION_ALLOWED_ERR = 7,
        NOT_FOUND_ERR = 8,
        NOT_SUPPORTED_ERR = 11,
    };

    explicit DOMException(uint16_t code)
        : m_code(code)
    { }

    uint16_t code() const { return m_code; }
    const char* what() const noexcept override;

private:
    uint16_t m_code;
};

} // namespace XmpKit
