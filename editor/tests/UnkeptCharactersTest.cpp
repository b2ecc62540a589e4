// Characters typed or pasted into the record window that its file cannot hold: the window
// takes them out before it saves and says so, and shows what the file then holds.

#include "EditorTestSupport.h"

namespace {

using namespace editortest;

class UnkeptCharactersTest : public EditorTest {
protected:
    CImageProperty& open(const fs::path& file)
    {
        CMainFrame& frame = start();
        list(frame, {file});
        doubleClickRow(frame, 0);
        return windowOf(file);
    }
};

TEST_F(UnkeptCharactersTest, APastedCharacterTheFileCannotHoldIsTakenOutAndTheWindowSaysSo)
{
    const fs::path file = folder / "hamn.jpg";
    makeJpeg(file, 16, 16);
    CImageProperty& window = open(file);
    const HWND page = window.m_sheet.m_page1.m_hWnd;
    const HWND information = ::GetDlgItem(page, IDC_BASIC_OBJECT_INFORMATION);
    typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby");
    // A paste from a document: a vertical tab and U+FFFF among the lines.
    ::SetWindowTextA(information, "Rad ett\x0B\r\nRad tv\xC3\xA5\xEF\xBF\xBF slut");

    std::string shownWithTheMessage;
    driver.display().answerModal(0, "Kavel", [&](HWND box) {
        boxTexts.push_back(boxText(box));
        shownWithTheMessage = windowText(information);
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    press(window, IDOK);
    ASSERT_EQ(boxTexts.size(), 1u) << "the window says so, once";
    EXPECT_NE(boxTexts[0].find("cannot be kept in the record"), std::string::npos) << boxTexts[0];
    EXPECT_EQ(shownWithTheMessage, "Rad ett\r\nRad tv\xC3\xA5 slut") << "the field shows what is saved";
    const auto saved = readRecord(file);
    EXPECT_EQ(saved->GetField(FieldCode::ObjectInfo), "Rad ett\nRad tv\xC3\xA5 slut");
    EXPECT_EQ(saved->GetField(FieldCode::Headline), "Kyrkby");
}

TEST_F(UnkeptCharactersTest, TextsTheFileHoldsAreSavedWithoutAWord)
{
    const fs::path file = folder / "kyrka.jpg";
    makeJpeg(file, 16, 16);
    CImageProperty& window = open(file);
    typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby \xC3\x85hus");
    answerBox("Kavel", IDOK);
    press(window, IDOK);
    EXPECT_TRUE(boxTexts.empty()) << boxTexts.front();
    EXPECT_EQ(readRecord(file)->GetField(FieldCode::Headline), "Kyrkby \xC3\x85hus");
}

} // namespace
