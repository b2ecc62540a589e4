/*
 * Checks the version line of the About box, both through the main frame's menu command and by
 * calling the version functions directly. The fixture can swap the program's version reader for
 * one that answers from the shared fake block and passes other questions to the real functions.
 * openAbout runs the box once and returns its line, which the tests compare with the expected
 * version and build stamp. TearDown puts the real reader back.
 */
#include "shelltest/ShellTestSupport.h"

#include "resources/ResourceIds.h"
#include "shell/AboutDlg.h"

#include <cctype>
#include <cstring>

namespace {

using namespace shelltest;

// A version reader that tells of a block of the size and handle given, and answers the file
// version given; everything else comes from the program's own block.
struct FakeBlock {
    // 0 leaves the real size in place. A null fileVersion likewise keeps the real text, while an
    // empty one replaces it.
    DWORD size = 0;
    DWORD handle = 0;
    const char* fileVersion = nullptr;
    bool translation = true;
};
FakeBlock fake;

DWORD fakeSize(LPCSTR path, LPDWORD handle)
{
    // The real call comes first because it may write to handle, which the fake's value must then
    // overwrite.
    const DWORD real = GetFileVersionInfoSizeA(path, handle);
    *handle = fake.handle;
    return fake.size ? fake.size : real;
}

BOOL fakeQuery(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length)
{
    const std::string name = subBlock;
    if (!fake.translation && name.find("Translation") != std::string::npos)
        return FALSE;
    // The length counts the closing null: "1, 0, 0, 10" has 11 characters and gives 12.
    if (fake.fileVersion && name.ends_with("\\FileVersion")) {
        *value = const_cast<char*>(fake.fileVersion);
        *length = static_cast<UINT>(std::strlen(fake.fileVersion) + 1);
        return TRUE;
    }
    return VerQueryValueA(block, subBlock, value, length);
}

// "9" stands for a digit, "_" for a digit or a blank, "A" and "a" for a capital and a small
// letter; every other character for itself.
bool matchesPattern(const std::string& text, const std::string& pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // isdigit and its kin are undefined for negative values, which a plain char may hold.
        const auto c = static_cast<unsigned char>(text[i]);
        bool ok = c == static_cast<unsigned char>(pattern[i]);
        if (pattern[i] == '9')
            ok = std::isdigit(c) != 0;
        else if (pattern[i] == '_')
            ok = std::isdigit(c) != 0 || c == ' ';
        else if (pattern[i] == 'A')
            ok = std::isupper(c) != 0;
        else if (pattern[i] == 'a')
            ok = std::islower(c) != 0;
        if (!ok)
            return false;
    }
    return true;
}

class AboutTest : public ShellTest {
protected:
    void TearDown() override
    {
        // The reader and the fake outlive a test, so one left changed would alter the next test.
        GetVersionReader() = VersionReader{&GetFileVersionInfoSizeA, &GetFileVersionInfoA, &VerQueryValueA};
        fake = {};
        ShellTest::TearDown();
    }

    void useFake(FakeBlock block)
    {
        // Replaces the whole block, so nothing is carried over from an earlier case. Loading the
        // block stays real; only the size, the handle and the queries are faked.
        fake = block;
        GetVersionReader() = VersionReader{&fakeSize, &GetFileVersionInfoA, &fakeQuery};
    }

    // Opens the box from the Help menu and closes it with OK; answers the version line.
    std::string openAbout(CMainFrame& frame)
    {
        // Stays if the box never opens, and then shows up in the failed comparison.
        std::string line = "(not opened)";
        HICON icon = nullptr;
        // The answer is set up before the command is sent, because SendMessage returns only after
        // the modal box has closed. It posts OK instead of sending it, so the callback can finish
        // before the box handles it.
        driver.display().answerModal(IDD_ABOUTBOX, "", [&](HWND dialog) {
            line = windowText(::GetDlgItem(dialog, IDC_ABOUT_VERSION));
            for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
                if (!icon)
                    icon = reinterpret_cast<HICON>(::SendMessageA(child, STM_GETICON, 0, 0));
            ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        frame.SendMessage(WM_COMMAND, ID_APP_ABOUT);
        EXPECT_NE(icon, nullptr);
        EXPECT_EQ(icon, ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME)))
            << "the program's icon is shown";
        EXPECT_TRUE(frame.IsWindowEnabled()) << "OK closed the box";
        // One more box per call, counted across the calls of a test, so a second box or none at
        // all fails.
        EXPECT_EQ(driver.display().modalLog().size(), ++m_opened);
        return line;
    }

    std::string stamp() const { return std::string(" (Built on ") + BuildDate() + ", " + BuildTime() + ")"; }

    size_t m_opened = 0;
};

TEST_F(AboutTest, TheBoxShowsTheProgramsVersionAndBuildStamp)
{
    CMainFrame& frame = start();
    EXPECT_EQ(openAbout(frame), "Kavel 1.0.0.10" + stamp());
    // The "_" is the tens place of the day, which holds a blank below 10.
    EXPECT_TRUE(matchesPattern(BuildDate(), "Aaa _9 9999")) << BuildDate();
    EXPECT_TRUE(matchesPattern(BuildTime(), "99:99:99")) << BuildTime();
}

TEST_F(AboutTest, AnUnreadableVersionBlockLeavesTheVersionOut)
{
    CMainFrame& frame = start();
    struct Case {
        const char* name;
        FakeBlock block;
        std::string version;
    };
    // The sizes mark the limit: 4095 bytes are still read, 4096 no longer. Fields not named in a
    // case keep their defaults and so change nothing else.
    const Case cases[] = {
        {"a block of 4095 bytes is read", {.size = 4095}, "1.0.0.10"},
        {"a version written with commas and blanks", {.fileVersion = "1, 0, 0, 10"}, "1.0.0.10"},
        {"a block of 4096 bytes", {.size = 4096}, ""},
        {"a huge block", {.size = 0x7FFFFFFF}, ""},
        {"a handle that is not 0", {.handle = 1}, ""},
        {"no translation table", {.translation = false}, ""},
        {"no file version", {.fileVersion = ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useFake(c.block);
        // An empty version leaves two blanks in the line, one after Kavel and one opening the
        // stamp.
        EXPECT_EQ(openAbout(frame), "Kavel " + c.version + stamp());
    }
}

TEST_F(AboutTest, AFileWithoutAVersionBlockGivesAnEmptyVersion)
{
    VersionInfo info;
    EXPECT_FALSE(info.Load("/nonexistent/kavel"));
    EXPECT_EQ(info.QueryString("FileVersion"), "");
    EXPECT_EQ(GetVersionString(info, "Kavel"), "Kavel " + stamp());
    // The name alone is longer than the line may be, so the stamp cannot fit.
    EXPECT_EQ(GetVersionString(info, std::string(400, 'K').c_str()).size(), 254u)
        << "cut to the line's buffer";
}

TEST(VersionText, BlanksGoAndCommasBecomeDots)
{
    // Blanks go wherever they stand: " 2 ,3 " loses three and gives "2.3". Each comma becomes one
    // dot even with nothing around it, so ",," gives two.
    const std::pair<const char*, const char*> cases[]
        = {{"1, 0, 0, 10", "1.0.0.10"}, {"1.0.0.10", "1.0.0.10"}, {" 2 ,3 ", "2.3"}, {"", ""}, {",,", ".."}};
    for (const auto& [text, version] : cases)
        EXPECT_EQ(NormaliseVersion(text), version) << '"' << text << '"';
}

} // namespace
