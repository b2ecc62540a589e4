/*
 * Tests the checks made on resource ids and scripts at three levels. The ScratchTree tests copy
 * the resource sources to a temporary folder, damage the copy, run the real tool on it as a
 * separate process and compare its exit code and messages. The ScriptIds tests call the tool's
 * substituteIds and readIdConstants directly on short texts. The last test hands a malformed
 * script to the platform's own script reader.
 */
#include "ResourceIdTool.h"
#include "ResourceTest.h"
#include "ResourceToolPath.h"

#include "testsupport/TempDir.h"
#include "testsupport/Tools.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace kavel::resources;

namespace {

// A file that cannot be opened gives an empty string, which the caller has to check for.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void append(const fs::path& path, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the tool is started.
    std::ofstream(path, std::ios::app) << text;
}

// A scratch copy of the resources folder (its sources, not the icons) and a shell folder.
class ScratchTree : public ::testing::Test {
protected:
    // The framework builds a new fixture for each test, so what one test appends is not seen by
    // the next.
    ScratchTree()
    {
        const fs::path source = fs::path(KAVEL_SOURCE_DIR) / "resources";
        fs::create_directories(tree / "resources");
        // The copy has to be recursive because ResourceIds.h lies one folder further down, in
        // include/resources.
        for (const char* part : {"include", "scripts"})
            fs::copy(source / part, tree / "resources" / part, fs::copy_options::recursive);
        fs::copy(source / "resources.list", tree / "resources" / "resources.list");
        fs::create_directories(tree / "shell" / "src");
        // Names a menu, a string, a dialog and a control, and also IDOK and IDC_HAND, which come
        // from the platform. The unchanged tree must pass with all of these in use.
        std::ofstream(tree / "shell" / "src" / "MainFrame.cpp")
            << "#include \"resources/ResourceIds.h\"\n"
               "void load() { LoadMenu(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME)); LoadString(nullptr, "
               "IDS_VIEW_LIST, buffer, 64); CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_ABOUTBOX)); "
               "GetDlgItem(IDC_ABOUT_VERSION); int k = IDOK; LoadCursor(nullptr, IDC_HAND); }\n";
    }

    // Builds the command line in the order tool, "check", resources folder, headers, "--code",
    // code folders. The editor folder exists only in the test that creates it, so the tool has to
    // accept a code folder that is not there.
    testsupport::CommandResult check()
    {
        std::vector<std::string> argv = {KAVEL_RESOURCE_TOOL, "check", (tree / "resources").string()};
        std::istringstream headers(KAVEL_RESOURCE_HEADERS);
        // The header list is one string split at semicolons: "a.h;b.h" gives two arguments.
        for (std::string header; std::getline(headers, header, ';');)
            argv.push_back(header);
        argv.push_back("--code");
        argv.push_back((tree / "shell").string());
        argv.push_back((tree / "editor").string());
        return testsupport::run(argv);
    }

    testsupport::TempDir tree;
};

} // namespace

TEST_F(ScratchTree, TheTreeAsItIsPasses)
{
    const auto result = check();
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
}

TEST_F(ScratchTree, TwoResourcesOfOneKindWithOneIdFail)
{
    // Both additions reuse an id that the copied sources already define. The messages give the
    // kind, language and number, not the name, hence 128 and 10002 below.
    append(tree / "resources" / "scripts" / "menus.krs", "\nmenu IDR_MAINFRAME\n  item \"Again\" 5\nend\n");
    append(tree / "resources" / "scripts" / "strings_sv.krs",
        "\nlanguage sv\nstrings\n  IDS_VIEW_LIST \"Lista igen\"\nend\n");
    const auto result = check();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("menu en 128 is defined twice"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("string sv 10002 is defined twice"), std::string::npos) << result.output;
}

TEST_F(ScratchTree, AnIdTheCodeNamesWithoutAResourceFails)
{
    // These two ids have a number but no resource, while IDS_MISSPELT below has no number either,
    // so the tool must word the two faults differently.
    append(tree / "resources" / "include" / "resources" / "ResourceIds.h",
        "constexpr UINT IDD_NEVER_WRITTEN = 199;\nconstexpr UINT IDS_NEVER_WRITTEN = 9;\n");
    fs::create_directories(tree / "editor");
    std::ofstream(tree / "editor" / "Page.cpp")
        << "// IDS_IN_A_COMMENT is no use\nconst char* t = \"IDS_IN_A_TEXT\";\n"
           "enum { ID_OWN_TIMER = 7 };\n"
           "void g() { SetTimer(ID_SHELL_TIMER); }\n"
           "void f() { DoModal(IDD_NEVER_WRITTEN); LoadString(IDS_NEVER_WRITTEN); LoadString(IDS_MISSPELT); "
           "SetTimer(ID_OWN_TIMER); }\n";
    // The constant stands in another folder than the code using it, so definitions must be
    // gathered from all the code folders before a name is called unknown.
    std::ofstream(tree / "shell" / "src" / "Timers.h") << "constexpr UINT ID_SHELL_TIMER = 3;\n";
    const auto result = check();
    EXPECT_EQ(result.exitCode, 1);
    for (const char* fault : {"IDD_NEVER_WRITTEN = 199 (in editor/Page.cpp) has no resource",
             "IDS_NEVER_WRITTEN = 9 (in editor/Page.cpp) has no resource",
             "IDS_MISSPELT (in editor/Page.cpp) is no known id"})
        EXPECT_NE(result.output.find(fault), std::string::npos) << fault << "\n" << result.output;
    // This searches the whole output for the bare names, so a harmless id fails the test wherever
    // it is mentioned.
    for (const char* fine :
        {"IDS_IN_A_COMMENT", "IDS_IN_A_TEXT", "ID_OWN_TIMER", "ID_SHELL_TIMER", "IDR_MAINFRAME", "IDC_HAND"})
        EXPECT_EQ(result.output.find(fine), std::string::npos) << fine << "\n" << result.output;
}

TEST_F(ScratchTree, AnUnknownNameInAScriptStopsTheBuild)
{
    append(tree / "resources" / "scripts" / "dialogs.krs",
        "\ndialog IDD_ABOUTBOX \"x\" 0 0 10 10\n  control Button \"OK\" IDC_NO_SUCH 1 1 5 5\nend\n");
    const auto result = check();
    EXPECT_NE(result.exitCode, 0);
    // Only "line " is matched, since the number depends on how long the copied script is. This
    // fault arrives in the error stream, unlike those of the other tests, which are in the output.
    EXPECT_NE(result.errors.find("dialogs.krs: line "), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("unknown id IDC_NO_SUCH"), std::string::npos) << result.errors;
}

TEST(ScriptIds, NamesBecomeNumbersOutsideTextsAndComments)
{
    const std::map<std::string, unsigned long> ids = {{"IDS_A", 7}, {"IDOK", 1}, {"WS_TABSTOP", 0x10000}};
    struct Case {
        const char* script;
        // A null out means that the script must be refused.
        const char* out;
    };
    // WS_TABSTOP becomes 65536, its value in decimal. BS_ICON is not in the map either but passes
    // through unchanged, while the unlisted IDS_AB is an error. An escaped quote does not end a
    // text, so the IDS_A after it stays.
    const Case cases[] = {
        {"  IDS_A \"IDS_A stays\" # IDS_A stays", "  7 \"IDS_A stays\" # IDS_A stays"},
        {"control Button \"OK\" IDOK 1 2 3 4 style WS_TABSTOP|BS_ICON",
            "control Button \"OK\" 1 1 2 3 4 style 65536|BS_ICON"},
        {"  IDS_A \"say \\\"IDS_A\\\"\"", "  7 \"say \\\"IDS_A\\\"\""},
        {"-1 IDS_AB", nullptr}, // a longer name is another name
    };
    for (const Case& c : cases) {
        std::string out, error;
        const bool ok = substituteIds(c.script, ids, out, error);
        if (c.out) {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(out, c.out);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, "line 1: unknown id IDS_AB");
        }
    }
}

TEST(ScriptIds, ConstantsAreReadFromTheHeader)
{
    const auto ids = readIdConstants("constexpr UINT IDD_X = 100;\n"
                                     "inline constexpr DWORD SS_Y = 0x0E;\n"
                                     "constexpr UINT IDS_Z = IDD_X + 1; // not a plain number\n"
                                     "// constexpr UINT IDS_OLD = 5;\n");
    // Comparing the whole map also proves that IDS_Z and the commented-out IDS_OLD were left out.
    // The hexadecimal 0x0E is read as 14.
    EXPECT_EQ(ids, (std::map<std::string, unsigned long>{{"IDD_X", 100}, {"SS_Y", 14}}));
}

// A malformed script is refused with the line of its fault, and nothing of it is kept.
TEST_F(ProgramResourceTest, AMalformedScriptIsRefusedWithItsLine)
{
    const std::string script = readFile(fs::path(KAVEL_TEST_DATA_DIR) / "malformed.krs");
    // Tells a missing data file apart from a script that was wrongly accepted.
    ASSERT_FALSE(script.empty());
    std::string error;
    EXPECT_FALSE(platform::user::addResourceScript(script, &error));
    EXPECT_EQ(error, "line 9: \"dialog\" is no menu item");
    EXPECT_NE(loadText(100), "fine");
}
