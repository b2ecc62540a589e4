/*
 * Compiles the locale into the object's own folder, points LOCPATH there and switches the process
 * over; each failed step leaves its reason in the error text.
 */
#include "testsupport/CommaLocale.h"

#include "testsupport/Tools.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace testsupport {

namespace {

constexpr char kLocaleName[] = "sv_SE.UTF-8";

} // namespace

CommaLocale::CommaLocale()
{
    if (findTool("localedef").empty()) {
        m_error = "localedef is missing";
        return;
    }
    // localedef answers 1 for mere warnings, so the result is judged by the locale itself.
    run({"localedef", "-i", "sv_SE", "-f", "UTF-8", (m_folder / kLocaleName).string()});
    ::setenv("LOCPATH", m_folder.path().c_str(), 1);
    // The C library consults LOCPATH while loading a locale, so the variable has to be set before
    // this call.
    if (std::setlocale(LC_ALL, kLocaleName) == nullptr) {
        m_error = "cannot compile or load the locale sv_SE.UTF-8";
        return;
    }
    if (std::string(std::localeconv()->decimal_point) != ",")
        m_error = "the locale sv_SE.UTF-8 does not use a decimal comma";
}

// Runs after a failed set-up too, and while the folder still exists, since members are destroyed
// after this body.
CommaLocale::~CommaLocale()
{
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
}

} // namespace testsupport
