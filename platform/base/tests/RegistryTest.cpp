/*
 * Checks the registry calls and the RegistryStore beneath them, which keep keys and values in a
 * text file. Each test first makes a RegistryFile, which directs the registry to a file in a
 * temporary folder, and only then opens keys. Some tests read that file through a second store or
 * start this program again as a child, to show that a change has reached the disk and not just
 * this process. The last test lets several threads read and write one key at once.
 */
#include "platform/registry.h"
#include "platform/RegistryStore.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tools.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Points the registry at a file of its own for one test.
class RegistryFile {
public:
    // The variable has to be set before the first registry call of the test, so the object is
    // declared ahead of any key.
    RegistryFile()
        : m_file(m_dir / "registry")
    {
        setenv("KAVEL_REGISTRY_FILE", m_file.c_str(), 1);
    }
    // The body runs before the members are destroyed, so the variable is gone before the folder it
    // points into is given up.
    ~RegistryFile() { unsetenv("KAVEL_REGISTRY_FILE"); }
    const std::filesystem::path& file() const { return m_file; }
    std::filesystem::path folder() const { return m_dir.path(); }

private:
    // Must stay declared before m_file, whose initializer uses it: members are built in the order
    // of declaration.
    testsupport::TempDir m_dir;
    std::filesystem::path m_file;
};

// Creates the key or opens it if it exists. A failure is recorded but doesn't end the test, and
// the caller then gets whatever the call left in key, null at first.
HKEY createKey(const char* path)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                  nullptr, &key, &disposition),
        ERROR_SUCCESS);
    return key;
}

// The size counts the terminating zero, so "true" is stored as 5 bytes. The call's own status is
// returned, which lets tests expect failures such as ERROR_INVALID_HANDLE.
LONG setText(HKEY key, const char* name, const std::string& text)
{
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
        static_cast<DWORD>(text.size() + 1));
}

// Any failure reads as "(none)", whether the value is missing, the handle is closed or the text is
// longer than the buffer. Tests that care about the reason call RegQueryValueEx themselves.
std::string queryText(HKEY key, const char* name)
{
    char buffer[256] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
        return "(none)";
    return buffer;
}

// A second process of this program runs one registry command and ends, when the environment
// asks for it: KAVEL_REGISTRY_CHILD="set <name> <text>" or "get <name>" (printed).
const bool g_childRan = [] {
    // This initializer runs before main, so a child does its one command and ends before any test
    // starts. In the ordinary test run the variable is unset and nothing happens.
    const char* command = std::getenv("KAVEL_REGISTRY_CHILD");
    if (!command)
        return false;
    const std::string text = command;
    HKEY key = nullptr;
    RegCreateKeyEx(
        HKEY_CURRENT_USER, "Software\\Kavel\\Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (text.rfind("set ", 0) == 0) {
        // The name ends at the first space after "set " and the rest is the text, spaces included.
        // In "set FromChild written elsewhere" that space is at 13, so the name is the 9
        // characters from 4 and the text starts at 14.
        const size_t space = text.find(' ', 4);
        setText(key, text.substr(4, space - 4).c_str(), text.substr(space + 1));
    } else if (text.rfind("get ", 0) == 0) {
        // The flush is needed because _Exit below doesn't write out buffered output.
        std::cout << queryText(key, text.substr(4).c_str()) << std::flush;
    }
    RegCloseKey(key);
    // Ends the child with code 0 without running destructors or returning to the test program's
    // start. The code says only that the command was carried through, not that the registry calls
    // succeeded.
    std::_Exit(0);
}();

std::string selfProgram()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// Passes the command through the environment, which the child inherits together with
// KAVEL_REGISTRY_FILE, so both processes work on the same file. The variable is removed
// afterwards, or later children would repeat the command.
testsupport::CommandResult runChild(const std::string& command)
{
    setenv("KAVEL_REGISTRY_CHILD", command.c_str(), 1);
    auto result = testsupport::run({selfProgram()});
    unsetenv("KAVEL_REGISTRY_CHILD");
    return result;
}

} // namespace

TEST(Registry, ValuesOfEachKindReadBackWithTheirType)
{
    RegistryFile file;
    HKEY key = createKey("SOFTWARE\\Kavel\\Kavel");
    ASSERT_NE(key, nullptr);

    ASSERT_EQ(setText(key, "MergeIPTCData", "true"), ERROR_SUCCESS);
    // Four different bytes with the top bit set, so a swapped byte order or a signed conversion
    // would show.
    const DWORD number = 0xA1B2C3D4;
    ASSERT_EQ(
        RegSetValueEx(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
    // A zero byte, a quote, a backslash and a newline are the bytes most likely to be lost or
    // misread in a text file.
    const BYTE blob[] = {0, 1, 0xFF, '"', '\\', '\n'};
    ASSERT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);

    // Read through a second handle, with names in another letter case.
    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\KAVEL\\kavel", 0, KEY_READ, &again), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    // With no data buffer the call only reports the type and the size needed.
    ASSERT_EQ(RegQueryValueEx(again, "mergeiptcdata", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 5u) << "the text and its zero byte";
    EXPECT_EQ(queryText(again, "MERGEIPTCDATA"), "true");

    DWORD readNumber = 0;
    // The size is both input and output: it carries the buffer's capacity in and the value's
    // length out, so it is set again before each read.
    size = sizeof readNumber;
    ASSERT_EQ(RegQueryValueEx(again, "Number", nullptr, &type, reinterpret_cast<BYTE*>(&readNumber), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(readNumber, number);

    BYTE readBlob[16] = {};
    size = sizeof readBlob;
    ASSERT_EQ(RegQueryValueEx(again, "Blob", nullptr, &type, readBlob, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    ASSERT_EQ(size, sizeof blob);
    EXPECT_EQ(std::memcmp(readBlob, blob, sizeof blob), 0);

    // A fresh store on the same file (as after a restart) sees the same values.
    platform::RegistryStore fresh(file.file());
    // The store takes the root as the first part of the path, where the API takes it as a handle.
    // Names ignore case here as well.
    EXPECT_EQ(fresh.queryString("HKEY_CURRENT_USER\\Software\\Kavel\\Kavel", "MergeIPTCData"), "true");
    EXPECT_EQ(fresh.queryDword("HKEY_CURRENT_USER\\Software\\Kavel\\Kavel", "number"), number);
    EXPECT_EQ(fresh.queryValue("HKEY_CURRENT_USER\\Software\\Kavel\\Kavel", "Blob")->data,
        std::vector<uint8_t>(blob, blob + sizeof blob));

    EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST(Registry, ErrorsAreTheDesktopApisCodes)
{
    RegistryFile file;
    HKEY key = createKey("Software\\Kavel\\Kavel");
    ASSERT_EQ(setText(key, "Long", std::string(40, 'x')), ERROR_SUCCESS);

    char small[8];
    DWORD size = sizeof small;
    // The value is 40 characters and a zero, too much for 8 bytes. The call fails and puts 41 in
    // size, which a caller can use to make a larger buffer.
    EXPECT_EQ(RegQueryValueEx(key, "Long", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
        ERROR_MORE_DATA);
    EXPECT_EQ(size, 41u) << "the size needed";
    size = sizeof small;
    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
        ERROR_FILE_NOT_FOUND);

    HKEY none = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValue(key, "Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValue(key, "Long"), ERROR_SUCCESS);
    EXPECT_EQ(queryText(key, "Long"), "(none)");

    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(setText(key, "After", "x"), ERROR_INVALID_HANDLE) << "a closed key is refused";
    // A handle value that was never given out must be refused, not followed as a pointer.
    EXPECT_EQ(setText(reinterpret_cast<HKEY>(uintptr_t{0x1234}), "Forged", "x"), ERROR_INVALID_HANDLE);
}

TEST(Registry, KeysAreCreatedDeletedAndListed)
{
    RegistryFile file;
    HKEY app = createKey("Software\\Kavel\\Kavel\\History_Basic");
    DWORD disposition = 0;
    HKEY again = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Kavel\\Kavel", 0, nullptr, 0, KEY_ALL_ACCESS,
                  nullptr, &again, &disposition),
        ERROR_SUCCESS);
    // Creating "History_Basic" has made the keys above it too, so this call only opens one.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY) << "the key above a created key exists";
    setText(app, "Title0", "a");
    setText(app, "Last", "b");

    char name[64];
    // Holds the buffer's capacity before the call and the name's length after it, so every further
    // call needs it reset.
    DWORD nameSize = sizeof name;
    ASSERT_EQ(RegEnumKeyEx(again, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "History_Basic");
    nameSize = sizeof name;
    // Index 1 lies just past the only subkey, which is how a caller learns that the list has
    // ended.
    EXPECT_EQ(
        RegEnumKeyEx(again, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    std::vector<std::string> values;
    for (DWORD i = 0;; ++i) {
        nameSize = sizeof name;
        if (RegEnumValue(app, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        values.push_back(name);
    }
    // "Title0" was written first, yet "Last" comes first: values are listed by name, not in the
    // order they were set.
    EXPECT_EQ(values, (std::vector<std::string>{"Last", "Title0"}));

    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Kavel"), ERROR_ACCESS_DENIED) << "it has subkeys";
    EXPECT_EQ(RegDeleteKey(again, "History_Basic"), ERROR_SUCCESS);
    // The handle is still open but its key is gone, which is told apart from a closed handle by a
    // code of its own.
    EXPECT_EQ(setText(app, "Title1", "c"), ERROR_KEY_DELETED);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyEx(again, "History_Basic", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    RegCloseKey(app);
    RegCloseKey(again);
}

TEST(Registry, EveryChangeReplacesTheFileWhole)
{
    RegistryFile file;
    HKEY key = createKey("Software\\Kavel\\Kavel");
    // The newline, quotes, backslash and tab all have a meaning in the file's format or its lines,
    // so the text comes back whole only if they are escaped.
    setText(key, "Text", "line one\nquote \" backslash \\ tab\t end");
    RegCloseKey(key);

    const std::string stored = testsupport::readText(file.file());
    // The file writes each backslash of a key path twice; the literal doubles them once more for
    // C++.
    EXPECT_NE(stored.find("Software\\\\Kavel\\\\Kavel"), std::string::npos) << stored;
    // Only the file and its lock remain: no half-written file is left behind.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.folder()))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no fixed order, so the names are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"registry", "registry.lock"}));

    platform::RegistryStore fresh(file.file());
    EXPECT_EQ(fresh.queryString("HKEY_CURRENT_USER\\Software\\Kavel\\Kavel", "Text"),
        "line one\nquote \" backslash \\ tab\t end");
}

TEST(Registry, ADamagedFileIsKeptBesideTheNewOne)
{
    RegistryFile file;
    // The last value lacks its closing quote. The entry before it is complete and must still be
    // read.
    testsupport::writeText(file.file(),
        "kavel-registry 1\n[key \"HKEY_CURRENT_USER\\\\Software\\\\A\"]\n"
        "\"Good\" = sz \"yes\"\n\"Bad\" = sz \"unterminated\n");
    platform::RegistryStore store(file.file());
    EXPECT_EQ(store.queryString("HKEY_CURRENT_USER\\Software\\A", "Good"), "yes");
    EXPECT_FALSE(store.queryString("HKEY_CURRENT_USER\\Software\\A", "Bad"));
    // Taken after the reads and before the first write, since the write replaces the file.
    const std::string before = testsupport::readText(file.file());

    ASSERT_EQ(store.setString("HKEY_CURRENT_USER\\Software\\A", "New", "1"), platform::RegistryStatus::Ok);
    // The old bytes are kept under the added ending ".damaged", so what couldn't be parsed isn't
    // lost when the file is written anew.
    EXPECT_EQ(testsupport::readText(file.file().string() + ".damaged"), before);
    EXPECT_EQ(store.queryString("HKEY_CURRENT_USER\\Software\\A", "Good"), "yes");
}

TEST(Registry, AValueWrittenByOneProcessReadsBackInAnother)
{
    RegistryFile file;
    // The child creates the key itself, so the call below opens one that this process has not
    // made.
    ASSERT_TRUE(runChild("set FromChild written elsewhere").exitCode == 0);
    HKEY key = createKey("Software\\Kavel\\Child");
    EXPECT_EQ(queryText(key, "FromChild"), "written elsewhere");

    setText(key, "FromParent", "written here");
    const auto result = runChild("get FromParent");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "written here");

    // This process sees the other's change at once, though it had read the file before.
    ASSERT_EQ(runChild("set FromChild changed").exitCode, 0);
    // The value was read above as "written elsewhere"; an answer kept from that read would be out
    // of date here.
    EXPECT_EQ(queryText(key, "FromChild"), "changed");
    RegCloseKey(key);
}

TEST(RegistryThread, ReadersAndWritersAtOnce)
{
    RegistryFile file;
    HKEY shared = createKey("Software\\Kavel\\Kavel");
    // Gives "Shared" a valid digit before the threads start.
    setText(shared, "Shared", "0");
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            // Each thread opens a handle of its own to the same key, so the handle table is used
            // from several threads as well as the values.
            HKEY key = nullptr;
            if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Kavel\\Kavel", 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &key, nullptr)
                != ERROR_SUCCESS) {
                ++failures;
                return;
            }
            const std::string own = "Thread" + std::to_string(t);
            for (int i = 0; i < 40; ++i) {
                if (setText(key, own.c_str(), std::to_string(i)) != ERROR_SUCCESS)
                    ++failures;
                // No other thread writes this name, so the value just set must read back. A
                // mismatch means that another thread's write has undone it.
                if (queryText(key, own.c_str()) != std::to_string(i))
                    ++failures;
                setText(key, "Shared", std::to_string(t));
                const std::string seen = queryText(key, "Shared");
                // Any thread may have written last, so each digit from 0 to 3 is right. An empty,
                // longer or "(none)" answer would mean a torn or missing value.
                if (seen.size() != 1 || seen[0] < '0' || seen[0] > '3')
                    ++failures;
            }
            RegCloseKey(key);
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    // 39 is the last of the 40 rounds. Every thread's final value must have survived the writes of
    // the others.
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(queryText(shared, ("Thread" + std::to_string(t)).c_str()), "39");
    RegCloseKey(shared);
}
