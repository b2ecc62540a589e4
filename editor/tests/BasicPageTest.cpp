#include "EditorTestSupport.h"

namespace {

using namespace editortest;

class BasicPageTest : public EditorTest {
protected:
    // One JPEG listed and its record window open.
    CImageProperty& open(const fs::path& file)
    {
        CMainFrame& frame = start();
        list(frame, {file});
        doubleClickRow(frame, 0);
        return windowOf(file);
    }

    // The keyword dialog answers the next "+" with this text and OK.
    void nextKeyword(const std::string& text)
    {
        driver.display().answerModal(IDD_KEYWORD, "", [text](HWND dialog) {
            ::SetDlgItemTextA(dialog, IDC_KEYWORD_TEXT, text.c_str());
            ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
    }

    CListBox& keywords(CImageProperty& window) { return window.m_sheet.m_page1.m_keywords; }
};

// The coordinate goes into the file as typed, of the kind chosen, or not at all: a value that
// is not a whole number is refused with a message naming the field, clearing X and Y or
// choosing "None" removes it, and the kind list opens at the kind the file holds.
TEST_F(BasicPageTest, CoordinatesAreKeptAsTypedOrRefused)
{
    REQUIRE_TOOL("exiftool");
    struct Case {
        const char* name;
        const char* stored; // "type x y" in the file to start with, or ""
        const char* shownKind; // the kind list's text when the window opens
        const char* choose; // a kind chosen before saving, or null
        const char* x;
        const char* y;
        const char* refusal; // the message shown instead of saving, or null
        const char* saved; // "type x y" in the file afterwards, or ""
    };
    const std::string wholeX = "The coordinate's X takes whole numbers only, from -2147483648 to "
                               "2147483647: \"57.6348\" cannot be saved.";
    const std::string wholeY = "The coordinate's Y takes whole numbers only, from -2147483648 to "
                               "2147483647: \"1500000 m\" cannot be saved.";
    const std::string wide = "The coordinate's X takes whole numbers only, from -2147483648 to "
                             "2147483647: \"2147483648\" cannot be saved.";
    const std::string bothXY
        = "A coordinate needs both X and Y: fill in both, or clear both to remove the coordinate.";
    const Case cases[] = {
        {"decimals", "", "Latitude & Longitude", nullptr, "57.6348", "18.2948", wholeX.c_str(), ""},
        {"decimals kept out", "3 57 18", "Latitude & Longitude", nullptr, "57.6348", "18", wholeX.c_str(),
            "3 57 18"},
        {"text", "2 6400000 1500000", "RT90", nullptr, "6400000", "1500000 m", wholeY.c_str(),
            "2 6400000 1500000"},
        {"beyond 32 bits", "", "Latitude & Longitude", nullptr, "2147483648", "1", wide.c_str(), ""},
        {"new", "", "Latitude & Longitude", nullptr, " -12 ", "+34", nullptr, "3 -12 34"},
        {"rt90 on type 3", "3 57 18", "Latitude & Longitude", "RT90", "6400000", "1500000", nullptr,
            "2 6400000 1500000"},
        {"stored kind shown", "4 100 200", "UTS", nullptr, "101", "200", nullptr, "4 101 200"},
        {"cleared", "2 6400000 1500000", "RT90", nullptr, "", "", nullptr, ""},
        {"none chosen", "2 6400000 1500000", "RT90", "None", "6400000", "1500000", nullptr, ""},
        {"stored as none", "1 5 6", "None", nullptr, "7", "6", nullptr, "1 7 6"},
        {"only x", "", "Latitude & Longitude", nullptr, "12", "", bothXY.c_str(), ""},
    };
    const auto fileCoordinate = [](const fs::path& file) {
        const std::string out = testsupport::runTool({"exiftool", "-s3", "-n", "-XMP-kv:CoordinateType",
            "-XMP-kv:CoordinateX", "-XMP-kv:CoordinateY", file.string()});
        std::string joined;
        for (char c : out)
            joined += c == '\n' ? ' ' : c;
        while (!joined.empty() && joined.back() == ' ')
            joined.pop_back();
        return joined;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / (std::string(c.name) + ".jpg");
        makeJpeg(file, 16, 16);
        if (*c.stored) {
            int type = 0, x = 0, y = 0;
            ASSERT_EQ(std::sscanf(c.stored, "%d %d %d", &type, &x, &y), 3);
            auto record = readRecord(file);
            record->SetCoordinate(std::make_unique<Coordinate>(type, x, y, 0, 0));
            ASSERT_EQ(record->Save(), HandlerResult::Success);
        }
        ASSERT_EQ(fileCoordinate(file), c.stored);
        CImageProperty& window = open(file);
        CComboBox& kinds = window.m_sheet.m_page1.m_coordinateKind;
        CString shown;
        if (kinds.GetCurSel() >= 0)
            kinds.GetLBText(kinds.GetCurSel(), shown);
        EXPECT_EQ(std::string(shown), c.shownKind);
        if (c.choose) {
            kinds.SetCurSel(kinds.FindStringExact(-1, c.choose));
            window.m_sheet.m_page1.SendMessage(WM_COMMAND,
                MAKEWPARAM(IDC_BASIC_COORDINATE_KIND, CBN_SELCHANGE), reinterpret_cast<LPARAM>(kinds.m_hWnd));
        }
        for (const auto& [control, text] :
            {std::pair{IDC_BASIC_COORDINATE_X, c.x}, std::pair{IDC_BASIC_COORDINATE_Y, c.y}}) {
            typeInto(window, control, text, true);
            if (!*text)
                driver.key(VK_DELETE);
        }
        driver.pump();
        ASSERT_TRUE(enabled(window, IDOK));
        boxTexts.clear();
        if (c.refusal)
            answerBox("Save", IDOK);
        press(window, IDOK);
        if (c.refusal) {
            ASSERT_EQ(boxTexts.size(), 1u);
            EXPECT_EQ(boxTexts[0], c.refusal);
            EXPECT_TRUE(enabled(window, IDOK)) << "the edits stay to be mended";
        } else {
            EXPECT_TRUE(boxTexts.empty()) << boxTexts.front();
        }
        EXPECT_EQ(fileCoordinate(file), c.saved);
        stopApp();
    }
}

TEST_F(BasicPageTest, KeywordsAreTrimmedAndBlankOnesNeverListed)
{
    const fs::path file = folder / "k.jpg";
    makeJpeg(file, 16, 16);
    CImageProperty& window = open(file);
    nextKeyword(" red ");
    window.m_sheet.m_page1.SendMessage(WM_COMMAND, IDC_BASIC_KEYWORD_ADD);
    // A blank keyword: the dialog refuses OK and, left unanswered, ends as cancelled.
    nextKeyword("   ");
    window.m_sheet.m_page1.SendMessage(WM_COMMAND, IDC_BASIC_KEYWORD_ADD);
    driver.pump();
    ASSERT_EQ(keywords(window).GetCount(), 1) << "no blank keyword is listed";
    EXPECT_TRUE(enabled(window, IDOK));
    press(window, IDOK);
    auto saved = readRecord(file);
    ASSERT_NE(saved->GetKeywords(false), nullptr);
    EXPECT_EQ(*saved->GetKeywords(false), std::vector<std::string>{"red"});

    // "-" without a selection says so and removes nothing.
    keywords(window).SetCurSel(-1);
    answerBox("Remove", IDOK);
    window.m_sheet.m_page1.SendMessage(WM_COMMAND, IDC_BASIC_KEYWORD_REMOVE);
    driver.pump();
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], "No item selected");
    EXPECT_EQ(keywords(window).GetCount(), 1);

    keywords(window).SetCurSel(0);
    window.m_sheet.m_page1.SendMessage(WM_COMMAND, IDC_BASIC_KEYWORD_REMOVE);
    EXPECT_EQ(keywords(window).GetCount(), 0);
    press(window, IDOK);
    EXPECT_EQ(readRecord(file)->GetKeywords(false), nullptr);
}

TEST_F(BasicPageTest, ObjectInformationKeepsItsLines)
{
    const fs::path file = folder / "o.jpg";
    makeJpeg(file, 16, 16);
    writeFields(file, {{FieldCode::ObjectInfo, "första\nandra"}});
    CImageProperty& window = open(file);
    HWND edit = ::GetDlgItem(window.m_sheet.m_page1.m_hWnd, IDC_BASIC_OBJECT_INFORMATION);
    EXPECT_EQ(windowText(edit), "första\r\nandra");
    EXPECT_EQ(::SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 2);
    typeInto(window, IDC_BASIC_OBJECT_INFORMATION, "x");
    press(window, IDOK);
    const std::string saved = readRecord(file)->GetField(FieldCode::ObjectInfo);
    EXPECT_EQ(saved.find('\r'), std::string::npos);
    EXPECT_NE(saved.find("\n"), std::string::npos);
}

// Two record windows open at once: each one's saved texts stay in the histories the other
// writes afterwards, and the later window offers both.
TEST_F(BasicPageTest, TheHistoriesOfTwoRecordWindowsAddUp)
{
    const fs::path first = folder / "a.jpg";
    const fs::path second = folder / "b.jpg";
    makeJpeg(first, 16, 16);
    makeJpeg(second, 16, 16);
    CMainFrame& frame = start();
    list(frame, {first, second});
    doubleClickRow(frame, 0);
    doubleClickRow(frame, 1);
    CImageProperty& one = windowOf(first);
    CImageProperty& two = windowOf(second);

    // Both open at the same place: the one typed into comes to the top first.
    const auto raise = [this](CImageProperty& window) {
        ::SetWindowPos(window.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        driver.pump();
    };
    raise(one);
    typeInto(one, IDC_BASIC_PARISH, "Öja");
    press(one, IDOK);
    raise(two);
    typeInto(two, IDC_BASIC_PARISH, "Hablingbo");
    press(two, IDOK);
    EXPECT_FALSE(enabled(two, IDOK)) << "saved, and nothing since";

    CWinApp* program = AfxGetApp();
    EXPECT_EQ(std::string(program->GetProfileString("History_Basic", "Parish0")), "Hablingbo");
    EXPECT_EQ(std::string(program->GetProfileString("History_Basic", "Parish1")), "Öja");
    EXPECT_EQ(std::string(program->GetProfileString("History_Basic", "Parish")), "Hablingbo");
    const HWND parish = ::GetDlgItem(two.m_sheet.m_page1.m_hWnd, IDC_BASIC_PARISH);
    EXPECT_EQ(::SendMessageA(parish, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(windowText(parish), "Hablingbo");
    EXPECT_EQ(readRecord(second)->GetField(FieldCode::Parish), "Hablingbo");
}

} // namespace
