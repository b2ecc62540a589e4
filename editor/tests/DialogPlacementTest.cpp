#include "EditorTestSupport.h"

#include "controls/FilePathEdit.h"

namespace {

using namespace editortest;

// Every window the record editor opens lies on the screen, wherever the record window stands:
// each dialog is centred over its owner and moved in from an edge it would cross.
class DialogPlacementTest : public EditorTest {
protected:
    // Answers the next modal loop of the template or caption by keeping its window's
    // rectangle and cancelling it, after `inside` ran in it.
    void measure(int id, const std::string& caption, const std::string& name,
        const std::function<void(HWND)>& inside = nullptr)
    {
        driver.display().answerModal(id, caption, [this, name, inside](HWND window) {
            RECT place{};
            ::GetWindowRect(window, &place);
            places[name] = place;
            if (inside)
                inside(window);
            ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        });
    }

    void expectOnScreen(const std::string& name)
    {
        SCOPED_TRACE(name);
        ASSERT_EQ(places.count(name), 1u) << "not opened";
        const RECT place = places[name];
        EXPECT_GE(place.left, 0);
        EXPECT_GE(place.top, 0);
        EXPECT_LE(place.right, ::GetSystemMetrics(SM_CXSCREEN));
        EXPECT_LE(place.bottom, ::GetSystemMetrics(SM_CYSCREEN));
    }

    std::map<std::string, RECT> places;
};

TEST_F(DialogPlacementTest, EveryDialogOfTheRecordWindowLiesOnTheScreen)
{
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    const fs::path file = folder / "a.jpg";
    makeJpeg(file, 32, 24);
    CMainFrame& frame = start();
    list(frame, {file});
    doubleClickRow(frame, 0);
    CImageProperty& window = windowOf(file);
    RECT opened{};
    window.GetWindowRect(&opened);
    places["record window"] = opened;
    expectOnScreen("record window");

    struct Case {
        const char* name;
        POINT recordWindow; // where the user moved the record window
    };
    const Case cases[] = {
        {"top-left corner", {0, 0}},
        {"partly off to the left", {-500, 10}},
        {"bottom-right corner", {width - 120, height - 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        places.clear();
        ::SetWindowPos(window.m_hWnd, nullptr, c.recordWindow.x, c.recordWindow.y, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        CImagePropPage1& basic = window.m_sheet.m_page1;
        window.m_sheet.SetActivePage(&basic);
        driver.pump();
        measure(IDD_KEYWORD, "", "keyword dialog");
        basic.SendMessage(WM_COMMAND, IDC_BASIC_KEYWORD_ADD);
        measure(0, "Remove", "message box");
        basic.m_keywords.SetCurSel(-1);
        basic.SendMessage(WM_COMMAND, IDC_BASIC_KEYWORD_REMOVE);

        CImagePropPage2& bio = window.m_sheet.m_page2;
        window.m_sheet.SetActivePage(&bio);
        driver.pump();
        // The event dialog's "..." opens the file dialog over the link box.
        measure(IDD_NEW_EVENT, "", "event dialog", [this](HWND dialog) {
            measure(0, "Browse for File", "file dialog");
            auto* link = dynamic_cast<CFilePathEdit*>(
                CWnd::FromHandlePermanent(::GetDlgItem(dialog, IDC_BIO_ITEM_LINK)));
            ASSERT_NE(link, nullptr);
            link->ButtonClicked();
        });
        bio.SendMessage(WM_COMMAND, IDC_BIO_EVENT_ADD);
        measure(IDD_NEW_RELATION, "", "relation dialog");
        bio.SendMessage(WM_COMMAND, IDC_BIO_RELATION_ADD);
        driver.pump();
        for (const char* name :
            {"keyword dialog", "message box", "event dialog", "file dialog", "relation dialog"})
            expectOnScreen(name);
    }
}

} // namespace
