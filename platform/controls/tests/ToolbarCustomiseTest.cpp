/*
 * Runs the toolbar's customise dialog against an owner that offers three buttons, and checks the
 * bar, the dialog's lists and the order of notifications. The fixture puts two of those buttons on
 * the bar and installs a handler on the parent that answers the dialog's questions from member
 * variables. A test registers a callback with answerModal, then sends TB_CUSTOMIZE; the callback
 * works the dialog while that message is still being handled. What the owner was asked and which
 * codes it received are compared once the message returns.
 */
#include "ToolbarCustomise.h"
#include "ControlTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

using namespace platform::controls;

namespace {

constexpr int kToolbarId = 59392;
enum : int { kOpen = 100, kTiff = 200, kPrint = 400 };

// Builds an enabled push button without text; an iString of -1 refers to no string.
TBBUTTON button(int command, int image)
{
    TBBUTTON b;
    b.iBitmap = image;
    b.idCommand = command;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = TBSTYLE_BUTTON;
    b.iString = -1;
    return b;
}

// One button that the owner can supply. Its index in kCatalogue is both the item number asked for
// by TBN_GETBUTTONINFO and the button's image index, so reordering the table changes the images
// and the order in which buttons are offered.
struct Catalogue {
    int command;
    const char* text;
};
constexpr Catalogue kCatalogue[] = {{kOpen, "Open"}, {kTiff, "TIFF"}, {kPrint, "Print"}};

// Picks out the notifications that belong to customising, so that others from the toolbar don't
// disturb the exact sequences the tests compare.
bool customising(UINT code)
{
    for (UINT c : {TBN_BEGINADJUST, TBN_INITCUSTOMIZE, TBN_QUERYINSERT, TBN_QUERYDELETE, TBN_GETBUTTONINFO,
             TBN_TOOLBARCHANGE, TBN_RESET, TBN_ENDADJUST})
        if (c == code)
            return true;
    return false;
}

// Kept outside the fixture because a hook procedure is a plain function with no context argument.
// The list outlives a test, so whoever installs the hook clears it first.
std::vector<std::string> cbtCreated;
HHOOK cbtHook = nullptr;

// Records the class name of a window that is about to be created; at HCBT_CREATEWND, wParam
// already holds its handle. The result of CallNextHookEx is passed on because a nonzero answer to
// this code would stop the creation.
LRESULT cbtProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        char name[64] = {};
        GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name);
        cbtCreated.push_back(name);
    }
    return CallNextHookEx(cbtHook, code, wParam, lParam);
}

// Plays the toolbar's owner. Tests set initAnswer, allowInsert and allowDelete before they send
// TB_CUSTOMIZE, and the handler reads them at the moment the question arrives.
class ToolbarCustomise : public ControlTest {
protected:
    ToolbarCustomise()
    {
        bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | CCS_TOP | CCS_ADJUSTABLE, 0,
            0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(kToolbarId)), nullptr, nullptr);
        // The control must know the size of TBBUTTON before it is given an array of them, so this
        // comes before TB_ADDBUTTONSA.
        SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        const TBBUTTON buttons[] = {button(kOpen, 0), button(kTiff, 1)};
        SendMessageA(bar, TB_ADDBUTTONSA, std::size(buttons), reinterpret_cast<LPARAM>(buttons));
        driver.pump();
        parentState().onNotify = [this](NMHDR* header) -> LRESULT {
            auto* note = reinterpret_cast<NMTOOLBARA*>(header);
            switch (header->code) {
            case TBN_INITCUSTOMIZE:
                return initAnswer;
            case TBN_GETBUTTONINFO: {
                // FALSE past the end tells the toolbar that there are no more buttons. With three
                // entries it asks for items 0, 1, 2 and 3, which is why the expected sequences
                // hold TBN_GETBUTTONINFO four times.
                if (note->iItem < 0 || note->iItem >= static_cast<int>(std::size(kCatalogue)))
                    return FALSE;
                const Catalogue& entry = kCatalogue[note->iItem];
                note->tbButton = button(entry.command, note->iItem);
                std::strncpy(note->pszText, entry.text, static_cast<size_t>(note->cchText));
                return TRUE;
            }
            case TBN_QUERYINSERT:
                // Insert queries record a position and delete queries a command, both in the one
                // list and in the order they came.
                asked.push_back(note->iItem);
                return allowInsert;
            case TBN_QUERYDELETE:
                asked.push_back(note->tbButton.idCommand);
                return allowDelete;
            default:
                return 0;
            }
        };
        take();
    }
    // The handler captures this. Members are gone by the time the base destructor runs, so the
    // handler is removed first and can't be called with a dead object.
    ~ToolbarCustomise() override { parentState().onNotify = nullptr; }

    // Returns the customising codes in order and checks that they came from this toolbar. The call
    // also empties the record, dropping the other notifications with it, so a second call sees
    // only what came later.
    std::vector<UINT> takeCustomising()
    {
        std::vector<UINT> codes;
        for (const Notification& n : take())
            if (n.message == WM_NOTIFY && customising(n.code)) {
                EXPECT_EQ(n.id, kToolbarId);
                codes.push_back(n.code);
            }
        return codes;
    }
    // Reads the bar from left to right, giving -1 for a separator because its command says nothing
    // useful.
    std::vector<int> commandsOnBar()
    {
        std::vector<int> found;
        const int count = static_cast<int>(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            TBBUTTON b;
            SendMessageA(bar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
            found.push_back((b.fsStyle & TBSTYLE_SEP) ? -1 : b.idCommand);
        }
        return found;
    }
    std::vector<std::string> listOf(HWND dialog, int id)
    {
        std::vector<std::string> items;
        HWND list = GetDlgItem(dialog, id);
        const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[64] = {};
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }
    void choose(HWND dialog, int list, int index)
    {
        SendDlgItemMessageA(dialog, list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    // Clicks a dialog button, then lets more than the double-click time pass, so that the next
    // press counts as a fresh click and not as the second half of a double-click.
    void press(HWND dialog, int id)
    {
        driver.click(GetDlgItem(dialog, id), POINT{5, 5});
        driver.wait(GetDoubleClickTime() + 1);
    }

    HWND bar = nullptr;
    // Answer to TBN_INITCUSTOMIZE. The default leaves out the Help button and lets the dialog run;
    // TBNRF_ENDCUSTOMIZE stops it before it appears.
    LRESULT initAnswer = TBNRF_HIDEHELP;
    LRESULT allowInsert = TRUE;
    LRESULT allowDelete = TRUE;
    std::vector<int> asked;
};

TEST_F(ToolbarCustomise, AProgramsCbtHookSeesTheDialogBeforeAnythingElseIsCreated)
{
    cbtCreated.clear();
    cbtHook = SetWindowsHookExA(WH_CBT, cbtProc, nullptr, GetCurrentThreadId());
    HWND seen = nullptr;
    size_t createdBeforeLoop = 0;
    // The callback is registered beforehand because TB_CUSTOMIZE returns only after the dialog has
    // closed. It notes how many windows existed by then, so a control created later would make the
    // two counts differ.
    driver.display().answerModal(kCustomiseDialog, "", [&](HWND dialog) {
        seen = dialog;
        createdBeforeLoop = cbtCreated.size();
        press(dialog, kCustomiseClose);
    });
    EXPECT_EQ(SendMessageA(bar, TB_CUSTOMIZE, 0, 0), TRUE);
    UnhookWindowsHookEx(cbtHook);
    ASSERT_NE(seen, nullptr) << "the dialog ran as a modal loop";
    ASSERT_GE(cbtCreated.size(), 9u) << "the dialog and its controls";
    // "#32770" is the system's class name for dialogs; being first shows that the hook saw the
    // dialog before its controls.
    EXPECT_EQ(cbtCreated.front(), "#32770");
    EXPECT_EQ(createdBeforeLoop, cbtCreated.size()) << "nothing is created after the loop starts";
    EXPECT_FALSE(IsWindow(seen)) << "Close ends the loop and the dialog";
    ASSERT_EQ(driver.display().modalLog().size(), 1u);
    EXPECT_EQ(driver.display().modalLog()[0].kind, platform::user::ModalKind::Dialog);
    EXPECT_EQ(driver.display().modalLog()[0].id, kCustomiseDialog);
    EXPECT_EQ(driver.display().modalLog()[0].caption, "Customize Toolbar");
}

TEST_F(ToolbarCustomise, AddingAndRemovingAsksTheOwnerAndChangesTheBar)
{
    std::vector<std::string> availableAtStart, currentAtStart, availableAfterAdd, currentAfterAdd,
        availableAfterRemove;
    std::vector<int> barInsideLoop;
    driver.display().answerModal(0, "Customize Toolbar", [&](HWND dialog) {
        availableAtStart = listOf(dialog, kCustomiseAvailable);
        currentAtStart = listOf(dialog, kCustomiseCurrent);
        // Index 1 is "Print" among the available buttons and "TIFF" on the bar. Add inserts before
        // the bar's selection, so the owner is asked about position 1 and the bar becomes Open,
        // Print, TIFF.
        choose(dialog, kCustomiseAvailable, 1);
        choose(dialog, kCustomiseCurrent, 1);
        press(dialog, kCustomiseAdd); // before TIFF
        availableAfterAdd = listOf(dialog, kCustomiseAvailable);
        currentAfterAdd = listOf(dialog, kCustomiseCurrent);
        // Read while the dialog is still open, to show that changes reach the bar at once and
        // don't wait for Close.
        barInsideLoop = commandsOnBar();
        choose(dialog, kCustomiseCurrent, 0);
        press(dialog, kCustomiseRemove); // Open
        availableAfterRemove = listOf(dialog, kCustomiseAvailable);
        press(dialog, kCustomiseClose);
    });
    SendMessageA(bar, TB_CUSTOMIZE, 0, 0);

    EXPECT_EQ(availableAtStart, (std::vector<std::string>{"Separator", "Print"}))
        << "the separator and what the owner offers that is not on the bar";
    EXPECT_EQ(currentAtStart, (std::vector<std::string>{"Open", "TIFF"}));
    EXPECT_EQ(availableAfterAdd, (std::vector<std::string>{"Separator"}));
    EXPECT_EQ(currentAfterAdd, (std::vector<std::string>{"Open", "Print", "TIFF"}));
    EXPECT_EQ(availableAfterRemove, (std::vector<std::string>{"Separator", "Open"})) << "offered again";
    EXPECT_EQ(barInsideLoop, (std::vector<int>{kOpen, kPrint, kTiff}));
    EXPECT_EQ(commandsOnBar(), (std::vector<int>{kPrint, kTiff}));
    EXPECT_EQ(asked, (std::vector<int>{1, kOpen})) << "the insert position, then the button to delete";
    EXPECT_EQ(takeCustomising(),
        (std::vector<UINT>{TBN_BEGINADJUST, TBN_INITCUSTOMIZE, TBN_GETBUTTONINFO, TBN_GETBUTTONINFO,
            TBN_GETBUTTONINFO, TBN_GETBUTTONINFO, TBN_QUERYINSERT, TBN_TOOLBARCHANGE, TBN_QUERYDELETE,
            TBN_TOOLBARCHANGE, TBN_ENDADJUST}));
}

TEST_F(ToolbarCustomise, EachButtonOfTheDialogDoesItsOneChange)
{
    // One run of the dialog on a bar holding Open and TIFF, with the separator selected on the
    // available side. The bar and codes fields hold the expected outcome.
    struct Case {
        const char* name;
        int current; // the toolbar list's selection
        int pressed;
        bool allow; // the owner's answer to the query
        std::vector<int> bar;
        std::vector<UINT> codes; // between the catalogue and TBN_ENDADJUST
    };
    // A refused query leaves the bar alone and is not followed by TBN_TOOLBARCHANGE. Moves ask
    // nothing: moving index 0 down swaps Open with TIFF and reports one change, while moving index
    // 0 up has nowhere to go and reports none.
    const Case cases[] = {
        {"add a separator", 0, kCustomiseAdd, true, {-1, kOpen, kTiff}, {TBN_QUERYINSERT, TBN_TOOLBARCHANGE}},
        {"insert refused", 0, kCustomiseAdd, false, {kOpen, kTiff}, {TBN_QUERYINSERT}},
        {"delete refused", 1, kCustomiseRemove, false, {kOpen, kTiff}, {TBN_QUERYDELETE}},
        {"move down", 0, kCustomiseMoveDown, true, {kTiff, kOpen}, {TBN_TOOLBARCHANGE}},
        {"move up", 1, kCustomiseMoveUp, true, {kTiff, kOpen}, {TBN_TOOLBARCHANGE}},
        {"move up at the top", 0, kCustomiseMoveUp, true, {kOpen, kTiff}, {}},
        {"reset", 0, kCustomiseReset, true, {kOpen, kTiff}, {TBN_RESET}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both answers can share one flag because a case presses only one button that could raise
        // a query.
        allowInsert = allowDelete = c.allow ? TRUE : FALSE;
        driver.display().answerModal(0, "Customize Toolbar", [&](HWND dialog) {
            choose(dialog, kCustomiseAvailable, 0);
            choose(dialog, kCustomiseCurrent, c.current);
            press(dialog, c.pressed);
            press(dialog, kCustomiseClose);
        });
        SendMessageA(bar, TB_CUSTOMIZE, 0, 0);
        EXPECT_EQ(commandsOnBar(), c.bar);
        // These codes open every run whatever is pressed: the start, the question whether to go
        // on, three catalogue entries and the refused fourth.
        std::vector<UINT> expected{TBN_BEGINADJUST, TBN_INITCUSTOMIZE, TBN_GETBUTTONINFO, TBN_GETBUTTONINFO,
            TBN_GETBUTTONINFO, TBN_GETBUTTONINFO};
        expected.insert(expected.end(), c.codes.begin(), c.codes.end());
        expected.push_back(TBN_ENDADJUST);
        EXPECT_EQ(takeCustomising(), expected);
        // Back to Open, TIFF for the next case.
        while (SendMessageA(bar, TB_BUTTONCOUNT, 0, 0) > 0)
            SendMessageA(bar, TB_DELETEBUTTON, 0, 0);
        const TBBUTTON buttons[] = {button(kOpen, 0), button(kTiff, 1)};
        SendMessageA(bar, TB_ADDBUTTONSA, std::size(buttons), reinterpret_cast<LPARAM>(buttons));
        // Clears what rebuilding the bar recorded, so it can't show up among the next case's
        // codes.
        take();
    }
}

TEST_F(ToolbarCustomise, AnOwnerEndingItAtOnceGetsNoDialog)
{
    initAnswer = TBNRF_ENDCUSTOMIZE;
    EXPECT_EQ(SendMessageA(bar, TB_CUSTOMIZE, 0, 0), FALSE);
    EXPECT_TRUE(driver.display().modalLog().empty());
    // TBN_ENDADJUST still closes what TBN_BEGINADJUST opened, but the catalogue is never asked
    // for.
    EXPECT_EQ(takeCustomising(), (std::vector<UINT>{TBN_BEGINADJUST, TBN_INITCUSTOMIZE, TBN_ENDADJUST}));
}

} // namespace
