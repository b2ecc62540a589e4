#pragma once

#include "testsupport/TempDir.h"

#include <string>

namespace testsupport {

// Makes the whole process use a locale that writes and reads numbers with a decimal comma
// (Swedish, as many archive users have it), compiled at test time with localedef into a
// temporary folder, and puts the C locale back when the object goes away. `error()` is empty
// when the locale is in force; a test fails on anything else rather than pass unchecked.
class CommaLocale {
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    const std::string& error() const { return m_error; }

private:
    TempDir m_folder;
    std::string m_error;
};

} // namespace testsupport

// Puts the decimal-comma locale in force for the rest of the scope, or fails the test.
#define USE_COMMA_LOCALE(name)                                                                               \
    ::testsupport::CommaLocale name;                                                                         \
    ASSERT_EQ(name.error(), "") << "run tools/install-deps.sh (it installs the locales package)"
