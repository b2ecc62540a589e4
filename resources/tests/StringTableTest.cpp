/*
 * Holds the program's resource script to three promises: it parses, listed ids give exact texts in
 * English or Swedish, and every IDS_ constant gives some text. The language is set before each
 * lookup, because loadText takes only the id and answers in the language then in force. The last
 * test takes its ids from ResourceIds.h in the source tree, so a new constant is covered without
 * an edit here.
 */
#include "ResourceIdTool.h"
#include "ResourceTest.h"

#include "platform/gdi.h"

#include <fstream>
#include <sstream>

using platform::user::Language;
using platform::user::setInterfaceLanguage;

namespace {

std::string readSource(const std::string& path)
{
    // KAVEL_SOURCE_DIR has to be a string literal, as it is joined to "/" by the compiler. A file
    // that cannot be opened gives an empty text, not an error.
    std::ifstream in(KAVEL_SOURCE_DIR "/" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(ProgramResourceTest, TheProgramsScriptReadsWithoutAFault)
{
    HRSRC found = FindResourceA(nullptr, "MAIN", "RESOURCESCRIPT");
    ASSERT_NE(found, nullptr);
    const auto* text = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    std::string error;
    // The length comes from the resource's size, so the script needs no closing null.
    EXPECT_TRUE(
        platform::user::addResourceScript(std::string_view(text, SizeofResource(nullptr, found)), &error))
        << error;
}

TEST_F(ProgramResourceTest, StringsInEitherLanguage)
{
    struct Case {
        Language language;
        UINT id;
        const char* text;
    };
    const Case cases[] = {
        {Language::English, IDS_CREATE_LINK_ASK, "Create link to '%s' ?  "},
        {Language::Swedish, IDS_CREATE_LINK_ASK, "Skapa l\xC3\xA4nk till '%s' ?  "},
        {Language::English, IDS_VIEW_LIST, "List"},
        {Language::Swedish, IDS_VIEW_LIST, "Lista"},
        {Language::English, IDS_SAVE_CHANGES_ASK, "Do you want save changes ?"},
        {Language::Swedish, IDS_SAVE_CHANGES_ASK, "Vill du spara ändringarna?"},
        {Language::Swedish, IDS_VIEW_SEARCH_RESULTS, "Sök resultat"},
        {Language::Swedish, IDS_FILTER_TIFF, "TIFF:"},
        {Language::Swedish, IDS_EXTRACTING, "Extracting image information..."}, // no Swedish text: English
        {Language::English, IDS_COMPONENTS_FAILED, "Kavel could not start its component services."},
        {Language::English, IDR_MAINFRAME, "Kavel"},
        {Language::English, AFX_IDS_IDLEMESSAGE, "Ready"},
        {Language::English, AFX_IDP_PARSE_UINT, "Please enter a positive integer."},
        {Language::English, ID_EDIT_FIND, "Find the specified text\nFind"},
        {Language::English, ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
    };
    for (const Case& c : cases) {
        setInterfaceLanguage(c.language);
        int result = 0;
        EXPECT_EQ(loadText(c.id, &result), c.text) << c.id << " in " << static_cast<int>(c.language);
        // The length counts bytes, not letters: the "ä" of "länk" is C3 A4 in UTF-8 and adds two.
        EXPECT_EQ(result, static_cast<int>(std::string(c.text).size()));
    }
}

TEST_F(ProgramResourceTest, UnknownIdsAndThePromptlessCommandsAnswerNothing)
{
    for (Language language : {Language::English, Language::Swedish}) {
        setInterfaceLanguage(language);
        for (UINT id : {171u, 9999u, ID_FILE_OPEN_FOLDER, ID_FILE_PREFERENCES, ID_EDIT_FIND_ANY,
                 ID_FILE_OPEN_FILE, ID_FILE_CLOSE}) {
            // Starting at -1 shows that loadText wrote the 0 itself.
            int result = -1;
            EXPECT_EQ(loadText(id, &result), "") << id;
            EXPECT_EQ(result, 0) << id;
        }
    }
}

// Every string id the code may name has a text in both languages, never an empty one.
TEST_F(ProgramResourceTest, EveryNamedStringHasATextInBothLanguages)
{
    const auto ids
        = kavel::resources::readIdConstants(readSource("resources/include/resources/ResourceIds.h"));
    int strings = 0;
    for (const auto& [name, id] : ids) {
        // Searching backwards from position 0 can match only at the start of the name, which makes
        // this a prefix test.
        if (name.rfind("IDS_", 0) != 0)
            continue;
        ++strings;
        for (Language language : {Language::English, Language::Swedish}) {
            setInterfaceLanguage(language);
            EXPECT_NE(loadText(static_cast<UINT>(id)), "") << name;
        }
    }
    // Without this count the test would pass with nothing checked if the header could not be read
    // or its constants were written in a form readIdConstants does not match.
    EXPECT_GT(strings, 80);
}
