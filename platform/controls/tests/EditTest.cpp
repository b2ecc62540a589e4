/*
 * Drives the Edit control through keys, mouse, clipboard and messages, and checks its text,
 * selection, line layout and notifications. Offsets and lengths are in bytes of UTF-8, so å or ö
 * counts as two. The fixture's helpers create a single line or a multi-line box, give it the focus
 * and empty the log of notifications, so that a test counts what it causes itself. Reading the log
 * also empties it, so a test that needs two counts from the same steps must take the codes once
 * and keep them.
 */
#include "ControlTestSupport.h"

#include <algorithm>
#include <string>

using platform::display::Ctrl;
using platform::display::Shift;

namespace {

constexpr int kId = 301;
constexpr RECT kLine{10, 10, 210, 34};
constexpr RECT kBox{10, 50, 310, 200};

class Edits : public ControlTest {
protected:
    HWND line(DWORD style = 0)
    {
        return focused(create("Edit", "", ES_AUTOHSCROLL | WS_BORDER | style, kLine, kId));
    }
    // Without ES_AUTOHSCROLL in style the box wraps long lines; a test that wants them whole adds
    // it.
    HWND box(DWORD style = 0)
    {
        return focused(create("Edit", "", ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | style, kBox, kId));
    }
    // Taking the focus sends EN_SETFOCUS; the log is emptied after it so that the notification
    // stays out of the test's counts.
    HWND focused(HWND edit)
    {
        SetFocus(edit);
        take();
        return edit;
    }
    // Reads the ends through pointers, as the message's return value has just 16 bits for each of
    // them.
    std::pair<DWORD, DWORD> selection(HWND edit)
    {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    // Takes every waiting command and counts the EN_CHANGE among them, so the other codes are gone
    // afterwards and a second call starts from zero.
    int changes() { return static_cast<int>(std::ranges::count(takeCodes(WM_COMMAND), EN_CHANGE)); }
};

TEST_F(Edits, TypedUtf8TextArrivesWhole)
{
    HWND edit = line();
    driver.typeText("Gård ö");
    EXPECT_EQ(windowTextOf(edit), "Gård ö");
    // The text has 6 characters in 8 bytes, so a change sent for each byte would give 8.
    EXPECT_EQ(changes(), 6) << "one change for each character typed";
}

TEST_F(Edits, SettingTheTextIsAChangeToo)
{
    HWND edit = line();
    SetWindowTextA(edit, "Västerås");
    EXPECT_EQ(take(), (std::vector{command(kId, EN_UPDATE), command(kId, EN_CHANGE)}));
    // Eight characters, of which ä and å take two bytes each: 6 + 4 = 10.
    EXPECT_EQ(GetWindowTextLengthA(edit), 10);
}

TEST_F(Edits, TheCaretMovesByWholeCharacters)
{
    HWND edit = line();
    SetWindowTextA(edit, "åö");
    // å fills bytes 0 and 1, ö bytes 2 and 3, so 4 is the end. Left must go to 2, never to 3, and
    // Shift+Left then keeps 2 as the fixed end and moves the other to 0.
    SendMessageA(edit, EM_SETSEL, 4, 4);
    driver.key(VK_LEFT);
    EXPECT_EQ(selection(edit), std::make_pair(2u, 2u));
    driver.key(VK_LEFT, Shift);
    EXPECT_EQ(selection(edit), std::make_pair(0u, 2u));
    SendMessageA(edit, EM_SETSEL, 1, 3); // inside characters: moved back to their starts
    EXPECT_EQ(selection(edit), std::make_pair(0u, 2u));
    // The selection from 0 to 2 is exactly å, so ö is left intact.
    driver.key(VK_DELETE);
    EXPECT_EQ(windowTextOf(edit), "ö");
}

TEST_F(Edits, WordAndLineMovement)
{
    HWND edit = box();
    SetWindowTextA(edit, "one two three\r\nfour");
    SendMessageA(edit, EM_SETSEL, 13, 13);
    // The low 16 bits hold the key, the bits above them the modifier. The words start at 0, 4 and
    // 8, the first line ends at 13, and "four" runs from 15 to 19. Down from 13 stops at 19
    // because the second line is shorter, Right has nowhere to go from there, and Up lands at 4,
    // four bytes into the first line, not back at 13.
    const std::pair<int, unsigned> steps[] = {
        {VK_LEFT | (Ctrl << 16), 8},
        {VK_LEFT | (Ctrl << 16), 4},
        {VK_RIGHT | (Ctrl << 16), 8},
        {VK_HOME, 0},
        {VK_END, 13},
        {VK_DOWN, 19},
        {VK_RIGHT, 19},
        {VK_UP, 4},
        {VK_END | (Ctrl << 16), 19},
        {VK_HOME | (Ctrl << 16), 0},
    };
    for (const auto& [step, expected] : steps) {
        driver.key(step & 0xFFFF, static_cast<unsigned>(step >> 16));
        EXPECT_EQ(selection(edit).second, expected) << "key " << (step & 0xFFFF);
    }
}

TEST_F(Edits, ABoxWithoutSidewaysScrollingBreaksLongLinesAfterBlanks)
{
    HWND edit = box();
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "gård kyrka ";
    // Three lines by their breaks: 480 bytes of short words, one word of 200 letters, and a short
    // end. The first must wrap at blanks, the second has no blank to wrap at.
    text += "\r\n" + std::string(200, 'y') + "\r\nslut";
    SetWindowTextA(edit, text.c_str());
    const auto lines = static_cast<int>(SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
    ASSERT_GT(lines, 4);
    RECT client{};
    GetClientRect(edit, &client);
    bool longWordBroken = false;
    for (int line = 0; line < lines; ++line) {
        SCOPED_TRACE(line);
        const auto start
            = static_cast<size_t>(SendMessageA(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
        // EM_LINELENGTH takes an offset inside the line, not the line's number, so it is given
        // start.
        const auto length = static_cast<size_t>(SendMessageA(edit, EM_LINELENGTH, start, 0));
        ASSERT_LE(start + length, text.size());
        // The x position is in the low word and is read as signed, since a position left of the
        // client area is negative.
        const auto right = static_cast<short>(LOWORD(SendMessageA(edit, EM_POSFROMCHAR, start + length, 0)));
        EXPECT_LE(right, client.right) << "the line fits the box";
        // The byte before a line's start tells why the line began: '\n' is a break in the text,
        // 'y' is a cut through the long word, and anything else must be a blank.
        if (line > 0 && text[start - 1] != '\n')
            longWordBroken = longWordBroken || text[start - 1] == 'y';
        if (line > 0 && text[start - 1] != '\n' && text[start - 1] != 'y') {
            EXPECT_EQ(text[start - 1], ' ') << "a line of words breaks after a blank";
        }
    }
    EXPECT_TRUE(longWordBroken) << "a word wider than the box breaks where the box ends";

    // The keys follow the lines as shown.
    driver.key(VK_HOME, Ctrl);
    driver.key(VK_DOWN);
    EXPECT_EQ(selection(edit).second, static_cast<DWORD>(SendMessageA(edit, EM_LINEINDEX, 1, 0)));
    driver.key(VK_END, Ctrl);
    EXPECT_EQ(selection(edit).second, text.size());
    EXPECT_EQ(windowTextOf(edit), text) << "breaking lines to show them changes no text";

    // A box that scrolls sideways keeps each line whole.
    DestroyWindow(edit);
    HWND wide = box(ES_AUTOHSCROLL);
    SetWindowTextA(wide, text.c_str());
    EXPECT_EQ(SendMessageA(wide, EM_GETLINECOUNT, 0, 0), 3);
}

TEST_F(Edits, ClipboardRoundTripKeepsLineBreaksAndUndoRestores)
{
    HWND edit = box();
    const std::string original = "Rad ett\r\nGård\r\nö";
    SetWindowTextA(edit, original.c_str());
    take();
    SendMessageA(edit, EM_SETSEL, 0, -1);
    driver.key('C', Ctrl);
    // Drops the selection and puts the caret at the end; pasting over the selected text would
    // leave one copy, not two.
    driver.key(VK_END, Ctrl);
    driver.key('V', Ctrl);
    EXPECT_EQ(windowTextOf(edit), original + original);
    // Three lines and three lines make five, because the last line of the first copy, "ö", runs on
    // into "Rad ett".
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 5);
    EXPECT_EQ(changes(), 1);
    driver.key('Z', Ctrl);
    EXPECT_EQ(windowTextOf(edit), original);
    // "Rad ett" and its break take 9 bytes and "Gård" takes 5, which gives 9 to 14. The cut leaves
    // the caret at 9, so the paste below restores the text.
    SendMessageA(edit, EM_SETSEL, 9, 14); // "Gård"
    driver.key('X', Ctrl);
    EXPECT_EQ(windowTextOf(edit), "Rad ett\r\n\r\nö");
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(windowTextOf(edit), original);
}

TEST_F(Edits, TypingIsUndoneAsOneStepAndUndoingTwiceRedoes)
{
    HWND edit = line();
    driver.typeText("abc");
    driver.key('Z', Ctrl);
    EXPECT_EQ(windowTextOf(edit), "");
    // Undoing is itself a step that can be undone, so the second Ctrl+Z brings the typing back.
    driver.key('Z', Ctrl);
    EXPECT_EQ(windowTextOf(edit), "abc");
    SetWindowTextA(edit, "new");
    EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), FALSE) << "setting the text forgets the undo";
}

TEST_F(Edits, TheLimitCutsTypingAndSaysSo)
{
    HWND edit = line();
    SendMessageA(edit, EM_LIMITTEXT, 5, 0);
    // "abcd" fills 4 of the 5 bytes. å needs two and is refused, f takes the fifth byte, and g is
    // refused: five changes and two EN_MAXTEXT.
    driver.typeText("abcdåfg");
    EXPECT_EQ(windowTextOf(edit), "abcdf") << "a two-byte character does not fit into the last byte";
    const auto codes = takeCodes(WM_COMMAND);
    EXPECT_EQ(std::ranges::count(codes, EN_MAXTEXT), 2);
    EXPECT_EQ(std::ranges::count(codes, EN_CHANGE), 5);
}

TEST_F(Edits, ASingleLineTakesOnlyTheFirstLineOfWhatIsPasted)
{
    HWND edit = line();
    // Replacing an empty selection inserts at the caret, and the insertion is cut at the first
    // break. SetWindowTextA on a single line keeps the text after a break, as the next test shows.
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("first\r\nsecond"));
    EXPECT_EQ(windowTextOf(edit), "first");
}

TEST_F(Edits, ASingleLineShowsAGivenLineBreakOnItsOneLine)
{
    HWND edit = line();
    const std::string text = "Skolklass 1931\nAndra raden";
    SetWindowTextA(edit, text.c_str());
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 1);
    driver.key(VK_END);
    EXPECT_EQ(selection(edit).second, text.size()) << "End reaches the text after the break";
    driver.typeText(" X");
    EXPECT_EQ(windowTextOf(edit), text + " X");
    // Home must pass the break at offset 14 and reach 0, since both parts stand on one line.
    driver.key(VK_HOME);
    EXPECT_EQ(selection(edit).second, 0u);
    // Drawn on the one line: the text after the break shows to the right of the text before it.
    SendMessageA(edit, EM_SETSEL, 0, 0);
    // Takes the low word without a sign, so it suits positions that are not scrolled off to the
    // left.
    const auto at = [&](DWORD offset) {
        return static_cast<int>(LOWORD(SendMessageA(edit, EM_POSFROMCHAR, offset, 0)));
    };
    EXPECT_GT(at(static_cast<DWORD>(text.size())), at(static_cast<DWORD>(text.find('\n'))));
}

TEST_F(Edits, ReadOnlyTextCanBeSelectedAndCopiedButNotChanged)
{
    HWND edit = line(ES_READONLY);
    SetWindowTextA(edit, "fixed");
    take();
    driver.typeText("x");
    driver.key(VK_BACK);
    EXPECT_EQ(windowTextOf(edit), "fixed");
    EXPECT_EQ(changes(), 0);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_COPY, 0, 0);
    // Pasting needs a writable field, so the style is lifted after the copy. The second "fixed"
    // can then come from nothing but the copy made while the field was read-only.
    SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
    SendMessageA(edit, EM_SETSEL, 5, 5);
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(windowTextOf(edit), "fixedfixed");
}

TEST_F(Edits, FocusIsReported)
{
    // Made with create and not with line(), which would set the focus and throw away the
    // notifications this test compares.
    HWND first = create("Edit", "", WS_BORDER, kLine, kId);
    HWND second = create("Edit", "", WS_BORDER, RECT{10, 40, 210, 64}, kId + 1);
    SetFocus(first);
    SetFocus(second);
    EXPECT_EQ(take(),
        (std::vector{command(kId, EN_SETFOCUS), command(kId, EN_KILLFOCUS), command(kId + 1, EN_SETFOCUS)}));
}

TEST_F(Edits, DraggingSelectsAndTheSelectionIsHighlighted)
{
    HWND edit = line();
    SetWindowTextA(edit, "Selected text");
    // The drag ends to the right of the last letter, which must select through to the end at 13.
    driver.drag(edit, POINT{3, 10}, POINT{190, 10});
    EXPECT_EQ(selection(edit), std::make_pair(0u, 13u));
    bool highlighted = false;
    // Looks along one row of pixels, because any single one may belong to a letter instead of the
    // highlighted background.
    for (int x = 0; x < 100 && !highlighted; ++x)
        highlighted = driver.windowPixel(edit, x, 12) == GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_TRUE(highlighted);
}

TEST_F(Edits, DisabledEditsTakeNoInput)
{
    // No focus is set here: neither the click nor the key may give this control the focus or any
    // text, and even EN_SETFOCUS would show in the log.
    HWND edit = create("Edit", "", WS_BORDER | WS_DISABLED, kLine, kId);
    driver.click(edit, POINT{10, 10});
    driver.typeText("x");
    EXPECT_EQ(windowTextOf(edit), "");
    EXPECT_TRUE(take().empty());
}

TEST_F(Edits, TheScrollBarComesAndGoesWithTheLines)
{
    HWND edit = box();
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "line " + std::to_string(i) + "\r\n";
    // Reads the style afresh on each call, since the control itself sets and clears WS_VSCROLL as
    // its text changes.
    const auto shown = [&] { return (GetWindowLongPtrA(edit, GWL_STYLE) & WS_VSCROLL) != 0; };
    // Goes back and forth more than once, so a bar that was removed must also be able to return.
    for (const bool needed : {true, false, true, false, true}) {
        SetWindowTextA(edit, needed ? many.c_str() : "short");
        EXPECT_EQ(shown(), needed);
    }
}

TEST_F(Edits, LinesScrollIntoViewAndCanBeScrolled)
{
    HWND edit = box();
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    SetWindowTextA(edit, text.c_str());
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    SendMessageA(edit, EM_SETSEL, -1, -1);
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(text.size()), static_cast<LPARAM>(text.size()));
    // Setting the selection does not bring it into view; this message does.
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    EXPECT_GT(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 20);
    // Asks for far more lines than there are above, and must stop at the first.
    SendMessageA(edit, EM_LINESCROLL, 0, -100);
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 2, 0), 16);
    EXPECT_EQ(SendMessageA(edit, EM_LINELENGTH, 16, 0), 6);
}

} // namespace
