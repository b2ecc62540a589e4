/*
 * Gives a test a folder of its own for the object's lifetime, created under a unique name and
 * deleted with all its content at the end.
 */
#include "testsupport/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace testsupport {

TempDir::TempDir()
{
    // mkdtemp replaces the X's in this string itself, which then holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "kavel-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // Errors are dropped, as a destructor must not throw. Each folder gets its permissions before
    // the iterator's next step tries to enter it.
    std::error_code ignored;
    // Tests may leave read-only files and folders behind; make them removable first.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        std::filesystem::permissions(
            it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    // The walk visits only what lies inside the folder, so the folder itself is handled here.
    std::filesystem::permissions(
        m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace testsupport
