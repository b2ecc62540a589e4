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

TEST_F(BasicPageTest, CoordinatesAreMadeOnlyFromTwoNumbersAndKeepTheirKind)
{
    struct Case {
        const char* name;
        bool rt90; // the record has an RT90 coordinate 1, 1 to start with
        const char* x;
        const char* y;
        int type; // 0: no coordinate afterwards
        int expectX;
        int expectY;
    };
    const Case cases[] = {
        {"new", false, "12", "34", 3, 12, 34},
        {"x zero", false, "0", "100", 0, 0, 0},
        {"x empty", false, "", "100", 0, 0, 0},
        {"rt90 kept", true, "12", " 34z", 2, 12, 34},
        {"rt90 not removed", true, "0", "0", 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / (std::string(c.name) + ".jpg");
        makeJpeg(file, 16, 16);
        if (c.rt90) {
            auto record = readRecord(file);
            record->SetCoordinate(std::make_unique<Coordinate>(2, 1, 1, 0, 0));
            ASSERT_EQ(record->Save(), 0);
        }
        CImageProperty& window = open(file);
        typeInto(window, IDC_BASIC_COORDINATE_X, c.x, true);
        typeInto(window, IDC_BASIC_COORDINATE_Y, c.y, true);
        press(window, IDOK);
        auto saved = readRecord(file);
        if (c.type == 0) {
            EXPECT_EQ(saved->m_pCoordinate, nullptr);
        } else {
            ASSERT_NE(saved->m_pCoordinate, nullptr);
            EXPECT_EQ(saved->m_pCoordinate->m_type, c.type);
            EXPECT_EQ(saved->m_pCoordinate->m_x, c.expectX);
            EXPECT_EQ(saved->m_pCoordinate->m_y, c.expectY);
        }
        stopApp();
    }
}

TEST_F(BasicPageTest, KeywordsAreTrimmedAndBlankOnesNeverStored)
{
    const fs::path file = folder / "k.jpg";
    makeJpeg(file, 16, 16);
    CImageProperty& window = open(file);
    nextKeyword(" red ");
    window.m_sheet.m_page1.SendMessage(WM_COMMAND, IDC_BASIC_KEYWORD_ADD);
    nextKeyword("   ");
    window.m_sheet.m_page1.SendMessage(WM_COMMAND, IDC_BASIC_KEYWORD_ADD);
    driver.pump();
    ASSERT_EQ(keywords(window).GetCount(), 2) << "a blank keyword is listed";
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
    EXPECT_EQ(keywords(window).GetCount(), 2);

    for (int i = 0; i < 2; ++i) {
        keywords(window).SetCurSel(0);
        window.m_sheet.m_page1.SendMessage(WM_COMMAND, IDC_BASIC_KEYWORD_REMOVE);
    }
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
