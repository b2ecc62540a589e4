/*
 * Drives message boxes mostly by keyboard and checks their answers, their icons and how they treat
 * a key that was already down. A script queued with answerModal runs inside the MessageBoxA call
 * and leaves its findings in fixture members or in the test's locals, which are checked once the
 * call returns; loops queue a new script before each box. Icons are checked by counting screen
 * pixels of a telling colour. The last test opens its box from a window's key handler, so the box
 * runs while that key press is still being handled.
 */
#include "ControlTestSupport.h"

namespace {

using platform::controls::clearMessageBoxLog;
using platform::controls::messageBoxLog;

class MessageBoxes : public ControlTest {
protected:
    // The first test compares the log's size with its number of cases, so entries of earlier tests
    // must be gone.
    MessageBoxes() { clearMessageBoxLog(); }
    // Answers the next box with this caption by a key, checking that its owner is disabled.
    void answerByKey(int key)
    {
        // The script runs after answerByKey has returned, so `key` is captured by value; a
        // reference to it would dangle.
        driver.display().answerModal(0, "Kavel", [this, key](HWND box) {
            // Read before the key is sent, since the answer enables the owner again.
            ownerWasDisabled = !IsWindowEnabled(parent);
            // This is the title of the box window, so it is compared with the caption and not with
            // the message.
            boxText = windowTextOf(box);
            driver.key(key);
        });
    }
    bool ownerWasDisabled = false;
    bool stillOpen = false;
    std::string boxText;
};

TEST_F(MessageBoxes, AnswersAsScriptedWithTheOwnerDisabledMeanwhile)
{
    struct Case {
        UINT type;
        int key;
        int expected;
    };
    // The letters answer by the mnemonics of No and Retry, without Alt. MB_DEFBUTTON2 moves Return
    // from Yes to No.
    const Case cases[] = {
        {MB_OK, VK_RETURN, IDOK},
        {MB_OK, VK_ESCAPE, IDOK},
        {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
        {MB_YESNO, VK_RETURN, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
        {MB_YESNO | MB_ICONQUESTION, 'N', IDNO},
        {MB_YESNOCANCEL, VK_ESCAPE, IDCANCEL},
        {MB_RETRYCANCEL, 'R', IDRETRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        answerByKey(c.key);
        EXPECT_EQ(MessageBoxA(parent, "Do you want save changes ?", "Kavel", c.type), c.expected);
        EXPECT_TRUE(ownerWasDisabled);
        EXPECT_TRUE(IsWindowEnabled(parent)) << "enabled again afterwards";
        EXPECT_EQ(boxText, "Kavel");
    }
    // Each call adds one entry, in call order, so a log index is also an index into `cases`.
    ASSERT_EQ(messageBoxLog().size(), std::size(cases));
    EXPECT_EQ(messageBoxLog()[0].text, "Do you want save changes ?");
    EXPECT_EQ(messageBoxLog()[0].caption, "Kavel");
    // Entry 4 is the fifth row, where Return presses the second button, No.
    EXPECT_EQ(messageBoxLog()[4].answer, IDNO);
}

TEST_F(MessageBoxes, EscapeDoesNotAnswerAYesNoQuestion)
{
    driver.display().answerModal(0, "Kavel", [this](HWND box) {
        driver.key(VK_ESCAPE);
        // Looked at between the Escape and the click: after the click the box would be gone in
        // either case.
        stillOpen = IsWindowVisible(box) != FALSE;
        driver.click(GetDlgItem(box, IDYES), POINT{5, 5});
    });
    EXPECT_EQ(MessageBoxA(parent, "Are you sure you want to remove the link ?", "Kavel", MB_YESNO), IDYES);
    EXPECT_TRUE(stillOpen);
}

TEST_F(MessageBoxes, AnUnansweredQuestionGetsTheCautiousAnswer)
{
    // None of these boxes has a script. Each gets Cancel if it has that button, No if it is a
    // yes-or-no question, and OK if that is all it offers.
    EXPECT_EQ(MessageBoxA(parent, "Remove?", "Kavel", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(parent, "Save?", "Kavel", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "File Not Found", "Kavel", MB_OK | MB_ICONEXCLAMATION), IDOK);
    // The last box is the one with the exclamation style, so its sound is the latest.
    EXPECT_EQ(driver.display().beeps().back(), MB_ICONEXCLAMATION);
}

// How many pixels of a colour the screen has in a rectangle.
int countOnScreen(const platform::display::TestDriver& driver, RECT r, COLORREF colour)
{
    // The rectangle is in screen coordinates and leaves out its right and bottom edges, so an
    // empty one counts 0.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += driver.screenPixel(x, y) == colour ? 1 : 0;
    return n;
}

TEST_F(MessageBoxes, AnIconStyleShowsItsIconLeftOfTheText)
{
    constexpr COLORREF kRed = RGB(255, 0, 0);
    constexpr COLORREF kYellow = RGB(255, 255, 0);
    constexpr COLORREF kBlue = RGB(0, 0, 255);
    struct Case {
        UINT type;
        LPCSTR icon; // the system icon it shows, or none
        COLORREF colour; // a colour of that icon the box has nowhere else
    };
    const Case cases[] = {
        {MB_YESNOCANCEL | MB_ICONQUESTION, IDI_QUESTION, kBlue},
        {MB_OK | MB_ICONWARNING, IDI_WARNING, kYellow},
        {MB_OK | MB_ICONERROR, IDI_ERROR, kRed},
        {MB_OK | MB_ICONINFORMATION, IDI_INFORMATION, kBlue},
        {MB_OK, nullptr, kYellow},
        {MB_YESNO, nullptr, kRed},
    };
    // Outlives the rounds: the rows without an icon compare their text with the place of the last
    // icon shown, so they have to come after the rows with one.
    RECT iconPlace{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        HICON shown = nullptr;
        RECT icon{};
        RECT text{};
        int inIcon = 0;
        int inBox = 0;
        driver.display().answerModal(0, "Kavel", [&](HWND box) {
            // Paints the box and its children at once; the pixels counted below would otherwise
            // depend on what had been painted so far.
            RedrawWindow(box, nullptr, nullptr,
                RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            // The icon is the child with id 20. Without one, `shown` stays null and `inIcon` stays
            // 0.
            if (HWND picture = GetDlgItem(box, 20)) {
                shown = reinterpret_cast<HICON>(SendMessageA(picture, STM_GETICON, 0, 0));
                GetWindowRect(picture, &icon);
                MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&icon), 2);
                // A second copy stays in screen coordinates for counting pixels, while `icon` is
                // turned into box coordinates to be compared with the text.
                RECT onScreen;
                GetWindowRect(picture, &onScreen);
                inIcon = countOnScreen(driver, onScreen, c.colour);
            }
            GetWindowRect(GetDlgItem(box, 0xFFFF), &text);
            MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&text), 2);
            RECT whole;
            GetWindowRect(box, &whole);
            inBox = countOnScreen(driver, whole, c.colour);
            // The answer is not used here. The Yes/No box in the last row has no Cancel button, so
            // this key does not answer it.
            driver.key(VK_ESCAPE);
        });
        MessageBoxA(
            parent, "The file could not be saved.\nDo you want to save the changes ?", "Kavel", c.type);
        // An empty rectangle would make the comparisons of position below meaningless, so the
        // round stops here.
        ASSERT_FALSE(IsRectEmpty(&text)) << "the text is there";
        if (c.icon) {
            // System icons are shared, so loading one again gives the same handle and the handles
            // can be compared.
            EXPECT_EQ(shown, LoadIconA(nullptr, c.icon));
            EXPECT_GE(icon.right - icon.left, GetSystemMetrics(SM_CXICON)) << "room for the whole icon";
            EXPECT_GE(icon.bottom - icon.top, GetSystemMetrics(SM_CYICON));
            EXPECT_GT(inIcon, 30) << "the icon is drawn in its place";
            // The count over the whole box includes the icon's own pixels, so equal counts mean
            // that none lie outside it.
            EXPECT_EQ(inBox, inIcon) << "and nowhere else";
            EXPECT_GE(text.left, icon.right) << "the text stands beside the icon, not over it";
            iconPlace = icon;
        } else {
            EXPECT_EQ(shown, nullptr);
            EXPECT_EQ(inBox, 0) << "no icon drawn";
            EXPECT_EQ(text.left, iconPlace.left) << "the text takes the icon's place at the left";
        }
    }
}

} // namespace

namespace {

// A window whose key press asks a question, as the record window's Enter asks when its save
// fails; it keeps the answer.
int questionAnswer = 0;

// MessageBoxA is called inside the handling of WM_KEYDOWN, so the sender of the key does not get
// control back until the question is answered.
LRESULT askingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A repeat of a key already down is left out, so holding the key asks only once.
    if (message == WM_KEYDOWN && !(lParam & KF_REPEAT_BIT))
        questionAnswer = MessageBoxA(window, "Revert?", "Kavel", MB_YESNOCANCEL | MB_ICONQUESTION);
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

TEST_F(MessageBoxes, AKeyHeldFromTheWindowThatAskedDoesNotAnswer)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = askingWindowProc;
    wc.lpszClassName = "AskingWindow";
    RegisterClassExA(&wc);
    HWND asking = CreateWindowExA(0, "AskingWindow", "Asking", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
        nullptr, nullptr, nullptr);
    ASSERT_TRUE(asking);
    // Each of these answers the question when the box takes it as its own: Yes by default, by
    // its mnemonic's character, by the focused button, or Cancel.
    for (const int held : {VK_RETURN, static_cast<int>('Y'), VK_SPACE, VK_ESCAPE}) {
        SCOPED_TRACE(held);
        // Keys go to the window with the focus, and the box of the round before had taken it.
        SetActiveWindow(asking);
        SetFocus(asking);
        // 0 is no button's id, so the IDNO of the round before cannot pass for an answer in this
        // one.
        questionAnswer = 0;
        // Queued before the key goes down, because keyDown below returns only after the box has
        // been answered.
        driver.display().answerModal(0, "Kavel", [this, held](HWND) {
            // The key auto-repeats and is let go with the box open; then a key pressed in
            // the box answers it.
            driver.keyDown(held);
            driver.keyDown(held);
            driver.keyUp(held);
            driver.key('N');
        });
        // With Return held, this opens the box, the script's two repeats and the release must
        // leave it open, and N then gives IDNO (7). A box that took the repeat as its own would
        // have given IDYES (6).
        driver.keyDown(held);
        EXPECT_EQ(questionAnswer, IDNO);
    }
    DestroyWindow(asking);
}
