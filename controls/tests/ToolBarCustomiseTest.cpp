/*
 * Drives a toolbar's customise dialog: the notifications behind it, the two option lists added to
 * it, reset, the context menu that leads to it, and the state saved in the registry and read back.
 * The dialog is modal, so a test first queues a lambda that receives its window and presses its
 * buttons, and then sends the message that opens it; the send returns once the lambda has closed
 * the dialog. Later checks read the bar, the frame's log or the registry. A catalogue of three
 * buttons, filled in where a test needs it, decides what reset and the menu can offer.
 */
#include "ToolBarFrame.h"

#include "controls/CustomizeDialog.h"
#include "platform/commoncontrols.h"
#include "platform/menus.h"
#include "platform/registry.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The customise dialog's own id, which a script answers it by whatever its caption.
constexpr int kCustomiseDialogId = 0x7F10;
constexpr UINT kResetButton = 207;
constexpr UINT ID_OPEN = 101, ID_LIST = 102, ID_FIND = 103;
constexpr UINT kCustomizeCommand = 255;

// A frame that hears what the bar passes on, and can make a window of its own at the moment the
// customise dialog is about to be made.
class CustomiseFrame : public ToolBarFrame {
public:
    bool makeWindowOnBeginAdjust = false;
    CWnd early;
    std::vector<UINT> heard;

protected:
    afx_msg void OnBeginAdjust(NMHDR*, LRESULT*)
    {
        heard.push_back(TBN_BEGINADJUST);
        // The check on m_hWnd keeps a repeated notification from creating the window twice, as a
        // CWnd that already has a window must not be created again.
        if (makeWindowOnBeginAdjust && !early.m_hWnd)
            early.CreateEx(0, nullptr, "early", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    }
    afx_msg void OnDropDown(NMHDR*, LRESULT* result)
    {
        // The answer is not zero, so a caller that receives it knows the reply came from here and
        // passed back through the bar.
        heard.push_back(TBN_DROPDOWN);
        *result = TBDDRET_TREATPRESSED;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CustomiseFrame, ToolBarFrame)
ON_NOTIFY(TBN_BEGINADJUST, kToolBarId, OnBeginAdjust)
ON_NOTIFY(TBN_DROPDOWN, kToolBarId, OnDropDown)
END_MESSAGE_MAP()

CCustomToolBar::CToolBarButtonInfo entry(int image, UINT id, const char* text, BOOL shown)
{
    // The text is kept in btnText, with iString at -1, and bInitiallyVisible decides whether a
    // reset puts the button on the bar.
    CCustomToolBar::CToolBarButtonInfo info;
    info.tbButton.iBitmap = image;
    info.tbButton.idCommand = static_cast<int>(id);
    info.tbButton.fsState = TBSTATE_ENABLED;
    info.tbButton.iString = -1;
    info.btnText = text;
    info.bInitiallyVisible = shown;
    return info;
}

class ToolBarCustomise : public ToolBarTest {
protected:
    CustomiseFrame* makeCustomiseFrame()
    {
        auto* made = new CustomiseFrame;
        // This call sets frame, which the other helpers use, so the bar can be named only
        // afterwards. The name reappears in the dialog's title and in the context menu.
        makeFrame(false, made);
        frame->bar.SetWindowText("Standard");
        return made;
    }
    CCustomToolBar& bar() { return frame->bar; }
    void fillCatalogue()
    {
        // The order counts: tests ask for entries by index, and 2 is Find, the one entry not shown
        // by default.
        bar().m_buttonCatalogue = {entry(0, ID_OPEN, "Open", TRUE), entry(1, ID_LIST, "List", TRUE),
            entry(2, ID_FIND, "Find", FALSE)};
    }

    // What the bar answers a notification its control sends to the bar's parent.
    LRESULT notifyBar(NMHDR& header, UINT code)
    {
        // The header must be the first member of the structure it belongs to, because the receiver
        // gets its address and casts it back to the larger type for codes such as
        // TBN_GETBUTTONINFO.
        header.hwndFrom = bar().m_hWnd;
        header.idFrom = kToolBarId;
        header.code = code;
        return ::SendMessageA(
            ::GetParent(bar().m_hWnd), WM_NOTIFY, kToolBarId, reinterpret_cast<LPARAM>(&header));
    }

    // Empty when the key or the value is missing or the value is not binary. A missing value needs
    // no branch of its own, since type then stays 0, which is not REG_BINARY.
    std::optional<std::vector<BYTE>> savedState(const CCustomToolBar& which)
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, which.m_strStateKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::nullopt;
        DWORD type = 0, size = 0;
        std::vector<BYTE> data;
        if (::RegQueryValueExA(key, which.m_strValueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            data.resize(size);
            ::RegQueryValueExA(key, which.m_strValueName, nullptr, &type, data.data(), &size);
        }
        ::RegCloseKey(key);
        if (type != REG_BINARY)
            return std::nullopt;
        return data;
    }

    static int dword(const std::vector<BYTE>& data, size_t at)
    {
        int32_t value = 0;
        // Copied as bytes because an offset into a BYTE vector carries no promise of alignment.
        // The caller makes sure that four bytes exist there, which the tests do by asserting the
        // size first.
        std::memcpy(&value, data.data() + at, sizeof value);
        return value;
    }
    static std::string comboItem(HWND combo, int index)
    {
        char text[64] = {};
        ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        return text;
    }
    // CB_SETCURSEL sends no notification, so the dialog would not learn of the choice;
    // CBN_SELENDOK is therefore sent by hand after it.
    static void pick(HWND dialog, int id, int index)
    {
        HWND combo = ::GetDlgItem(dialog, id);
        ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
    }
    static void press(HWND dialog, UINT id)
    {
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
            reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    }
};

TEST_F(ToolBarCustomise, EveryBarSavesUnderTheProgramsKeyWithANumberOfItsOwn)
{
    makeCustomiseFrame();
    // Constructed directly after the first bar, which is what makes its number exactly one higher.
    CCustomToolBar second;
    EXPECT_EQ(bar().m_strStateKey, "Software\\Kavel\\Kavel\\Settings");
    EXPECT_EQ(second.m_strStateKey, bar().m_strStateKey);
    const int first = std::atoi(bar().m_strValueName.GetString() + std::strlen("CustomToolBar"));
    EXPECT_EQ(bar().m_strValueName.Left(13), "CustomToolBar");
    EXPECT_EQ(second.m_strValueName, CString("CustomToolBar") + std::to_string(first + 1).c_str());
    ASSERT_TRUE(second.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), 59400));

    for (CCustomToolBar* which : {&bar(), &second}) {
        // Queued before the message below, because that send does not return until the dialog is
        // closed. Cancelling still saves the bar's state.
        driver.display().answerModal(kCustomiseDialogId, "", [&](HWND dialog) { press(dialog, IDCANCEL); });
        which->SendMessage(TB_CUSTOMIZE);
        const auto saved = savedState(*which);
        ASSERT_TRUE(saved) << which->m_strValueName.GetString();
        const int buttons = which->GetToolBarCtrl().GetButtonCount();
        // Two option values of four bytes, then twelve bytes for each button: 6 buttons give 80,
        // and the second bar, which has none, gives 8.
        ASSERT_EQ(saved->size(), 8u + static_cast<size_t>(buttons) * 12u);
        EXPECT_EQ(dword(*saved, 0), -1) << "no icon option chosen";
        EXPECT_EQ(dword(*saved, 4), -1) << "no text option chosen";
        if (buttons > 0) {
            EXPECT_EQ(dword(*saved, 8), static_cast<int>(kViewCombo))
                << "then the buttons, first the combo's slot";
        }
    }
    second.DestroyWindow();
}

TEST_F(ToolBarCustomise, NotificationsFromTheControlAreAnsweredByTheBar)
{
    CustomiseFrame* customise = makeCustomiseFrame();
    fillCatalogue();
    // The bar already holds six items, 0 to 5, so these two become 6 and 7, the indexes used by
    // the deletion rows below.
    bar().AddButton(0, nullptr, ID_OPEN);
    bar().AddButton(0, nullptr, ID_LIST);
    bar().GetToolBarCtrl().SendMessage(TB_HIDEBUTTON, ID_LIST, TRUE);

    struct Case {
        const char* what;
        UINT code;
        int item;
        int command;
        LRESULT answer;
    };
    // The catalogue has entries 0 to 2, so 3 is the first index to be refused. The control asks
    // for one entry after another until it gets that FALSE.
    const Case cases[] = {
        {"no help button", TBN_INITCUSTOMIZE, 0, 0, TBNRF_HIDEHELP},
        {"begin", TBN_BEGINADJUST, 0, 0, 0},
        {"insert anywhere", TBN_QUERYINSERT, 3, 0, TRUE},
        {"delete a shown button", TBN_QUERYDELETE, 6, static_cast<int>(ID_OPEN), TRUE},
        {"keep a hidden button", TBN_QUERYDELETE, 7, static_cast<int>(ID_LIST), FALSE},
        {"delete a separator", TBN_QUERYDELETE, 1, 0, TRUE},
        {"a catalogue entry", TBN_GETBUTTONINFO, 2, 0, TRUE},
        {"past the catalogue", TBN_GETBUTTONINFO, 3, 0, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NMTOOLBARA note;
        char text[32] = {};
        note.iItem = c.item;
        note.tbButton.idCommand = c.command;
        note.pszText = text;
        note.cchText = sizeof text;
        EXPECT_EQ(notifyBar(note.hdr, c.code), c.answer);
        if (c.code == TBN_GETBUTTONINFO && c.answer) {
            EXPECT_EQ(note.tbButton.idCommand, static_cast<int>(ID_FIND));
            EXPECT_STREQ(text, "Find");
        }
    }
    // What the bar does not take goes on to the frame.
    NMTOOLBARA drop;
    // For this code iItem holds a command id, unlike the positions used in the rows above.
    drop.iItem = ID_OPEN;
    EXPECT_EQ(notifyBar(drop.hdr, TBN_DROPDOWN), TBDDRET_TREATPRESSED);
    // Eight notifications went through the loop and one came after it, but only these two reach
    // the frame; the rest end at the bar.
    EXPECT_EQ(customise->heard, (std::vector<UINT>{TBN_BEGINADJUST, TBN_DROPDOWN}));
}

TEST_F(ToolBarCustomise, TheDialogGetsTheOptionsTheTextOptionAtOnceAndTheIconOptionAtTheEnd)
{
    CustomiseFrame* customise = makeCustomiseFrame();
    // First a dialog the extension cannot take: a window made just before it takes the hook's turn.
    customise->makeWindowOnBeginAdjust = true;
    // Measured from a dialog without the options, as the base for the size and position checks in
    // the second round.
    int plainHeight = 0;
    int plainClientHeight = 0;
    driver.display().answerModal(kCustomiseDialogId, "", [&](HWND dialog) {
        CRect window, client;
        ::GetWindowRect(dialog, &window);
        ::GetClientRect(dialog, &client);
        plainHeight = window.Height();
        plainClientHeight = client.Height();
        EXPECT_EQ(::GetDlgItem(dialog, CCustomizeDialog::IDC_TEXTOPTIONS), nullptr);
        press(dialog, IDCANCEL);
    });
    bar().SendMessage(TB_CUSTOMIZE);
    ASSERT_GT(plainHeight, 0);
    ASSERT_TRUE(customise->early.m_hWnd);
    // The handle still belongs to its own object, so the hook did not attach the dialog's object
    // to the wrong window.
    EXPECT_EQ(CWnd::FromHandlePermanent(customise->early.m_hWnd), &customise->early);
    customise->early.DestroyWindow();
    customise->makeWindowOnBeginAdjust = false;

    // A failed ASSERT inside the lambda returns only from the lambda, so this flag is what shows
    // that the checks were run to their end.
    bool checked = false;
    driver.display().answerModal(kCustomiseDialogId, "", [&](HWND dialog) {
        HWND text = ::GetDlgItem(dialog, CCustomizeDialog::IDC_TEXTOPTIONS);
        HWND icon = ::GetDlgItem(dialog, CCustomizeDialog::IDC_ICONOPTIONS);
        ASSERT_TRUE(text && icon);
        EXPECT_EQ(::SendMessageA(text, CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(comboItem(text, 0), "Show Text Labels");
        EXPECT_EQ(comboItem(text, 1), "Selective Text on Right");
        EXPECT_EQ(comboItem(text, 2), "No Text Labels");
        EXPECT_EQ(::SendMessageA(icon, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(comboItem(icon, 0), "Small Icons");
        EXPECT_EQ(comboItem(icon, 1), "Large Icons");
        EXPECT_EQ(::SendMessageA(text, CB_GETCURSEL, 0, 0), CB_ERR) << "no option chosen yet";
        EXPECT_EQ(::SendMessageA(text, WM_GETFONT, 0, 0), ::SendMessageA(dialog, WM_GETFONT, 0, 0));

        // Below what the dialog showed, which grew by 34 dialog units and 3 pixels.
        CRect place;
        ::GetWindowRect(text, &place);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        EXPECT_GE(place.top, plainClientHeight);
        // Dialog units depend on the dialog's font, so the 34 are converted through the dialog
        // itself and not by a fixed factor.
        CRect grow(0, 0, 0, 34);
        ::MapDialogRect(dialog, &grow);
        CRect window;
        ::GetWindowRect(dialog, &window);
        EXPECT_EQ(window.Height(), plainHeight + grow.Height() + 3);
        char title[80] = {};
        ::GetWindowTextA(dialog, title, sizeof title);
        EXPECT_STREQ(title, "Customize Toolbar - Standard");

        pick(dialog, CCustomizeDialog::IDC_TEXTOPTIONS, CCustomToolBar::toTextOnRight);
        EXPECT_TRUE(bar().GetToolBarCtrl().GetStyle() & TBSTYLE_LIST) << "the text option applies at once";
        pick(dialog, CCustomizeDialog::IDC_ICONOPTIONS, CCustomToolBar::ioLargeIcons);
        EXPECT_EQ(bar().GetIconOptions(), CCustomToolBar::ioNone) << "the icon option waits for the end";
        checked = true;
        press(dialog, IDCANCEL);
    });
    bar().SendMessage(TB_CUSTOMIZE);
    EXPECT_TRUE(checked);
    EXPECT_EQ(bar().GetTextOptions(), CCustomToolBar::toTextOnRight);
    EXPECT_EQ(bar().GetIconOptions(), CCustomToolBar::ioLargeIcons);

    // The hook went with the dialog: a window made now is nobody's.
    HWND later = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(later), nullptr);
    ::DestroyWindow(later);

    const auto saved = savedState(bar());
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 8u + 6u * 12u);
    EXPECT_EQ(dword(*saved, 0), CCustomToolBar::ioLargeIcons);
    EXPECT_EQ(dword(*saved, 4), CCustomToolBar::toTextOnRight);
    EXPECT_EQ(dword(*saved, 8), static_cast<int>(kViewCombo));
}

TEST_F(ToolBarCustomise, AResetWithoutACatalogueKeepsTheBarAndItsControls)
{
    makeCustomiseFrame();
    LRESULT answered = -1;
    driver.display().answerModal(kCustomiseDialogId, "", [&](HWND dialog) {
        press(dialog, kResetButton);
        press(dialog, IDCANCEL);
    });
    bar().SendMessage(TB_CUSTOMIZE);
    NMHDR reset{};
    answered = notifyBar(reset, TBN_RESET);
    EXPECT_EQ(answered, TRUE);
    // Lays the bar out again, so that the visibility checks see the controls after any hiding or
    // moving has taken effect.
    frame->RecalcLayout();
    EXPECT_EQ(bar().GetToolBarCtrl().GetButtonCount(), 6);
    for (UINT id : {kViewCombo, kTiffBox, kJpegBox, kPdfBox, kFoldersBox})
        EXPECT_FALSE(bar().GetToolBarCtrl().IsButtonHidden(static_cast<int>(id))) << id;
    EXPECT_TRUE(frame->combo->IsWindowVisible());
    for (CButton* box : frame->boxes)
        EXPECT_TRUE(box->IsWindowVisible());
    EXPECT_EQ(bar().GetTextOptions(), CCustomToolBar::toNone);
}

TEST_F(ToolBarCustomise, AResetPutsBackTheCatalogueButtonsShownByDefault)
{
    makeCustomiseFrame();
    fillCatalogue();
    // Both start at -2 because CB_ERR is -1: a combo without a selection can then be told from a
    // lambda that did not run.
    int textChoice = -2, iconChoice = -2;
    driver.display().answerModal(kCustomiseDialogId, "", [&](HWND dialog) {
        // This choice waits until the dialog closes, and the reset that follows has to discard it;
        // otherwise large icons would be applied at the end.
        pick(dialog, CCustomizeDialog::IDC_ICONOPTIONS, CCustomToolBar::ioLargeIcons);
        press(dialog, kResetButton);
        textChoice = static_cast<int>(
            ::SendDlgItemMessageA(dialog, CCustomizeDialog::IDC_TEXTOPTIONS, CB_GETCURSEL, 0, 0));
        iconChoice = static_cast<int>(
            ::SendDlgItemMessageA(dialog, CCustomizeDialog::IDC_ICONOPTIONS, CB_GETCURSEL, 0, 0));
        press(dialog, IDCANCEL);
    });
    bar().SendMessage(TB_CUSTOMIZE);
    EXPECT_EQ(textChoice, CCustomToolBar::toNoTextLabels);
    EXPECT_EQ(iconChoice, CCustomToolBar::ioSmallIcons);
    // The six original items are gone. Only Open and List carry TRUE in the catalogue, so Find
    // stays off the bar.
    ASSERT_EQ(bar().GetToolBarCtrl().GetButtonCount(), 2);
    EXPECT_EQ(bar().GetItemID(0), ID_OPEN);
    EXPECT_EQ(bar().GetItemID(1), ID_LIST);
    EXPECT_EQ(bar().GetTextOptions(), CCustomToolBar::toNoTextLabels);
    EXPECT_EQ(bar().GetIconOptions(), CCustomToolBar::ioSmallIcons)
        << "the reset's choice, not the earlier one";
}

TEST_F(ToolBarCustomise, TheContextMenuListsTheToolbarsAndOffersTheDialog)
{
    makeCustomiseFrame();
    const CPoint at(40, 40);
    // Without a catalogue there is no menu.
    bar().SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(bar().m_hWnd), MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(driver.display().modalLog().empty());

    fillCatalogue();
    CToolBar hidden;
    ASSERT_TRUE(hidden.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), 59401));
    hidden.SetWindowText("Hidden");
    struct Item {
        std::string text;
        UINT id;
        bool checked;
        bool operator==(const Item&) const = default;
    };
    std::vector<Item> items;
    auto choose = [&](UINT command) {
        // The command is captured by value, since this inner lambda runs after choose has
        // returned; items is captured by reference and lives until the test ends.
        return [&, command](HWND popup) {
            // The popup is a window; this message gets the menu behind it, whose entries are
            // copied before a choice closes it.
            HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(popup, MN_GETHMENU, 0, 0));
            items.clear();
            for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
                char text[40] = {};
                ::GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
                items.push_back({text, ::GetMenuItemID(menu, i),
                    (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0});
            }
            platform::user::chooseMenuCommand(command);
        };
    };
    bool customised = false;
    // Both answers are queued before the one message: choosing the last entry opens the dialog
    // within the same send.
    driver.display().answerModal(0, "", choose(kCustomizeCommand));
    driver.display().answerModal(kCustomiseDialogId, "", [&](HWND dialog) {
        customised = true;
        press(dialog, IDCANCEL);
    });
    bar().SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(bar().m_hWnd), MAKELPARAM(at.x, at.y));
    EXPECT_EQ(items,
        (std::vector<Item>{{"Standard", kToolBarId, true}, {"Hidden", 59401, false}, {"", 0, false},
            {"&Customize...", kCustomizeCommand, false}}));
    EXPECT_TRUE(customised);

    driver.display().answerModal(0, "", choose(59401));
    bar().SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(bar().m_hWnd), MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(hidden.IsVisible()) << "a bar's entry shows it";
    driver.display().answerModal(0, "", choose(kToolBarId));
    bar().SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(bar().m_hWnd), MAKELPARAM(at.x, at.y));
    EXPECT_FALSE(bar().IsVisible()) << "and hides it";
    hidden.DestroyWindow();
}

TEST_F(ToolBarCustomise, AButtonAddedInTheDialogTakesTheBarsTextOption)
{
    makeCustomiseFrame();
    fillCatalogue();
    bar().SetTextOptions(CCustomToolBar::toTextLabels, TRUE);
    // None of the catalogue's buttons is on the bar yet, so the list holds the separator, Open,
    // List and Find at 0 to 3.
    driver.display().answerModal(kCustomiseDialogId, "", [&](HWND dialog) {
        // The offered list: the separator first, then the catalogue's buttons not on the bar.
        ::SendDlgItemMessageA(dialog, 201, LB_SETCURSEL, 3, 0); // "Find"
        press(dialog, 203); // Add
        press(dialog, IDCANCEL);
    });
    bar().SendMessage(TB_CUSTOMIZE);
    const int index = bar().CommandToIndex(ID_FIND);
    ASSERT_GE(index, 0);
    TBBUTTON added;
    bar().GetToolBarCtrl().GetButton(index, &added);
    EXPECT_TRUE(added.fsStyle & TBSTYLE_AUTOSIZE);
    // TB_GETBUTTONTEXT takes no buffer length, so the array has to be large enough beforehand;
    // Find needs 5 of the 16.
    char text[16] = {};
    bar().SendMessage(TB_GETBUTTONTEXT, ID_FIND, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Find");
}

TEST_F(ToolBarCustomise, ARestoreReadsTheOptionsBackAndThenTheButtons)
{
    makeCustomiseFrame();
    driver.display().answerModal(kCustomiseDialogId, "", [&](HWND dialog) {
        pick(dialog, CCustomizeDialog::IDC_TEXTOPTIONS, CCustomToolBar::toNoTextLabels);
        pick(dialog, CCustomizeDialog::IDC_ICONOPTIONS, CCustomToolBar::ioSmallIcons);
        press(dialog, IDCANCEL);
    });
    bar().SendMessage(TB_CUSTOMIZE);
    // Changed after the save, then read back.
    bar().GetToolBarCtrl().DeleteButton(1);
    // Both changes differ from what was saved: one separator fewer and another text option.
    // Without them a restore that did nothing would still pass.
    bar().SetTextOptions(CCustomToolBar::toTextLabels, FALSE);
    TBSAVEPARAMSA where;
    where.hkr = HKEY_CURRENT_USER;
    where.pszSubKey = bar().m_strStateKey;
    where.pszValueName = bar().m_strValueName;
    // FALSE asks for a restore; TRUE would save and overwrite the stored state with the changed
    // one.
    ASSERT_TRUE(bar().SendMessage(TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&where)));
    EXPECT_EQ(bar().GetTextOptions(), CCustomToolBar::toNoTextLabels);
    EXPECT_EQ(bar().GetIconOptions(), CCustomToolBar::ioSmallIcons);
    ASSERT_EQ(bar().GetToolBarCtrl().GetButtonCount(), 6);
    EXPECT_EQ(bar().GetItemID(0), kViewCombo);
    EXPECT_EQ(bar().GetItemID(1), 0u) << "the separator is back";
    EXPECT_EQ(bar().GetItemID(5), kFoldersBox);
}

TEST_F(ToolBarCustomise, OneCustomiseDialogAtATime)
{
    makeCustomiseFrame();
    CCustomToolBar second;
    ASSERT_TRUE(second.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), 59403));
    // Neither TRUE nor FALSE, so the later check proves that the nested send really answered.
    LRESULT nested = -1;
    driver.display().answerModal(kCustomiseDialogId, "", [&](HWND dialog) {
        // Sent while the first dialog is open. No second answer is queued, since the bar refuses
        // at once and opens nothing.
        nested = second.SendMessage(TB_CUSTOMIZE);
        EXPECT_NE(::GetDlgItem(dialog, CCustomizeDialog::IDC_TEXTOPTIONS), nullptr)
            << "the first keeps its options";
        press(dialog, IDCANCEL);
    });
    bar().SendMessage(TB_CUSTOMIZE);
    EXPECT_EQ(nested, FALSE);
    EXPECT_EQ(driver.display().modalLog().size(), 1u);
    second.DestroyWindow();
}

} // namespace
