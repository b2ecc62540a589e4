/*
 * Opens message boxes through MessageBoxA and checks their buttons, default button, keys, logging,
 * layout and labels. MessageBoxA returns only when its box has ended, so a test first queues a
 * script with answerModal; the script runs while the box is open, notes what it finds and then
 * answers. The checks on those notes and on the returned id come after the call, when the box is
 * gone. The message box log is not part of the fixture, so it is emptied for each test.
 */
#include "ControlTestSupport.h"

#include "platform/userresources.h"

#include <functional>
#include <string>

using platform::controls::clearMessageBoxLog;
using platform::controls::messageBoxLog;

namespace {

// Filled in while the box is open, because its windows cannot be asked once MessageBoxA has
// returned. ownerEnabled starts as true, so a first script that never ran fails the check that the
// owner was disabled.
struct SeenBox {
    bool ownerEnabled = true;
    int focusId = 0;
    // Runs parallel to `labels`: the label at an index belongs to the id at the same index.
    std::vector<int> buttons;
    std::vector<std::string> labels;
    std::string text;
};

class MessageBoxCases : public ControlTest {
protected:
    MessageBoxCases() { clearMessageBoxLog(); }

    // Shows a box whose script looks at it and then does `answer` to it.
    int show(const char* text, const char* caption, UINT type, std::function<void(HWND)> answer)
    {
        // Only the script's caption gets "" in place of null; MessageBoxA below still receives the
        // null itself.
        driver.display().answerModal(0, caption ? caption : "", [&, answer](HWND box) {
            seen = SeenBox{};
            // The owner and the focus have to be read before `answer` runs, since ending the box
            // enables the owner again.
            seen.ownerEnabled = IsWindowEnabled(parent);
            seen.focusId = GetDlgCtrlID(GetFocus());
            // Probing the ids upwards gives id order, not screen order: a Yes, No, Cancel box is
            // noted as Cancel (2), Yes (6), No (7).
            for (int id = IDOK; id <= IDNO; ++id)
                if (HWND button = GetDlgItem(box, id)) {
                    seen.buttons.push_back(id);
                    seen.labels.push_back(windowTextOf(button));
                }
            // The child with id 0xFFFF holds the message text.
            seen.text = windowTextOf(GetDlgItem(box, 0xFFFF));
            answer(box);
        });
        return MessageBoxA(parent, text, caption, type);
    }

    SeenBox seen;
};

void clickButton(platform::display::TestDriver& driver, HWND box, int id)
{
    // The point counts from the button's own corner, not from the box's.
    driver.click(GetDlgItem(box, id), POINT{10, 10});
}

} // namespace

TEST_F(MessageBoxCases, ButtonsOfEachKindAnswerWhenClicked)
{
    const struct {
        UINT type;
        std::vector<int> buttons;
        std::vector<std::string> labels;
        int clicked;
    } cases[] = {
        {MB_OK, {IDOK}, {"OK"}, IDOK},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, {"OK", "Cancel"}, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, {"&Abort", "&Retry", "&Ignore"}, IDRETRY},
        {MB_YESNOCANCEL, {IDCANCEL, IDYES, IDNO}, {"Cancel", "&Yes", "&No"}, IDNO},
        {MB_YESNO, {IDYES, IDNO}, {"&Yes", "&No"}, IDYES},
        {MB_RETRYCANCEL, {IDCANCEL, IDRETRY}, {"Cancel", "&Retry"}, IDRETRY},
    };
    for (const auto& c : cases) {
        // Three of the rows click a button that is not the default (Cancel beside OK, Retry beside
        // Abort, No beside Yes), so a box that returned its default whatever was clicked would
        // fail there.
        const int answer = show(
            "Save the record?", "Kavel", c.type, [&](HWND box) { clickButton(driver, box, c.clicked); });
        EXPECT_EQ(answer, c.clicked) << c.type;
        EXPECT_EQ(seen.buttons, c.buttons) << c.type; // listed by id
        EXPECT_EQ(seen.labels, c.labels) << c.type;
        EXPECT_FALSE(seen.ownerEnabled) << "the owner takes no input while the box runs";
        EXPECT_TRUE(IsWindowEnabled(parent)) << "and is given it back";
    }
}

TEST_F(MessageBoxCases, DefaultButtonAndKeys)
{
    // Enter presses the default button, which has the focus.
    EXPECT_EQ(show("a", "Keys", MB_YESNOCANCEL | MB_DEFBUTTON2, [&](HWND) { driver.key(VK_RETURN); }), IDNO);
    // `seen` holds the latest box only, so this has to stand before the next call of show.
    EXPECT_EQ(seen.focusId, IDNO);
    // The default button is counted in the order Yes, No, Cancel, not by id: the third is Cancel,
    // although its id is the lowest of the three.
    EXPECT_EQ(
        show("a", "Keys", MB_YESNOCANCEL | MB_DEFBUTTON3, [&](HWND) { driver.key(VK_RETURN); }), IDCANCEL);
    EXPECT_EQ(show("a", "Keys", MB_OKCANCEL, [&](HWND) { driver.key(VK_RETURN); }), IDOK);
    // Escape cancels where there is a Cancel button, and closes a box with only OK.
    EXPECT_EQ(show("a", "Keys", MB_YESNOCANCEL, [&](HWND) { driver.key(VK_ESCAPE); }), IDCANCEL);
    EXPECT_EQ(show("a", "Keys", MB_OK, [&](HWND) { driver.key(VK_ESCAPE); }), IDOK);
    // A yes-or-no question cannot be escaped.
    bool stillThere = false;
    EXPECT_EQ(show("a", "Keys", MB_YESNO,
                  [&](HWND box) {
                      driver.key(VK_ESCAPE);
                      // Lets anything the Escape set off take effect before the box is looked at;
                      // otherwise a box about to close could still count as open.
                      driver.pump();
                      stillThere = IsWindowVisible(box);
                      // The box is still waiting after the Escape, so a click has to end it.
                      clickButton(driver, box, IDYES);
                  }),
        IDYES);
    EXPECT_TRUE(stillThere);
}

TEST_F(MessageBoxCases, TextAndCaptionAreLoggedWithTheAnswer)
{
    const std::string text = "The file \"farm.jpg\" could not be written.\r\nNothing was changed.";
    EXPECT_EQ(show(text.c_str(), "Kavel", MB_OK | MB_ICONEXCLAMATION,
                  [&](HWND box) { clickButton(driver, box, IDOK); }),
        IDOK);
    EXPECT_EQ(seen.text, text);
    // Stops the test here if the entry is missing, as the lines below index it. The count is exact
    // because the constructor emptied the log.
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].caption, "Kavel");
    EXPECT_EQ(messageBoxLog()[0].text, text);
    EXPECT_EQ(messageBoxLog()[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(messageBoxLog()[0].answer, IDOK);
    ASSERT_FALSE(driver.display().modalLog().empty());
    EXPECT_EQ(driver.display().modalLog().back().kind, platform::user::ModalKind::MessageBox);
    // The constructor does not empty the display's own logs, so this box is looked for at their
    // end.
    EXPECT_EQ(driver.display().modalLog().back().caption, "Kavel");
    ASSERT_FALSE(driver.display().beeps().empty());
    EXPECT_EQ(driver.display().beeps().back(), MB_ICONEXCLAMATION) << "the icon's sound";
}

TEST_F(MessageBoxCases, UnansweredBoxesGiveTheAnswerThatChangesNothing)
{
    // A loop that stalls ends as cancelled, whatever the buttons; ending it so is quicker.
    const struct {
        UINT type;
        int expected;
    } cases[] = {{MB_OK, IDOK}, {MB_YESNOCANCEL, IDCANCEL}};
    // Both boxes are ended with IDCANCEL. The one with only OK has no Cancel button and returns
    // IDOK instead; the other returns IDCANCEL unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(
            show("Nobody answers", "Ended", c.type, [](HWND box) { EndDialog(box, IDCANCEL); }), c.expected)
            << c.type;
    // Without a Cancel button to fall back on, the yes-or-no box gives No.
    EXPECT_EQ(MessageBoxA(parent, "Nobody answers", "Silent", MB_YESNO), IDNO) << "no script at all";
    EXPECT_EQ(messageBoxLog().back().caption, "Silent");
}

TEST_F(MessageBoxCases, ALongTextWrapsAboveTheButtons)
{
    std::string text;
    // Makes 300 characters without a line break, so more than one line can only come from
    // wrapping.
    for (int i = 0; i < 60; ++i)
        text += "word ";
    RECT textRect{}, buttonRect{}, client{};
    show(text.c_str(), "Layout", MB_OKCANCEL | MB_ICONQUESTION, [&](HWND box) {
        GetClientRect(box, &client);
        const auto placeOf = [&](int id, RECT& rect) {
            GetWindowRect(GetDlgItem(box, id), &rect);
            // Takes the rectangle as two points and moves them from screen to box coordinates, so
            // they can be compared with the client area, which starts at 0,0.
            MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
        };
        placeOf(0xFFFF, textRect);
        placeOf(IDOK, buttonRect);
        clickButton(driver, box, IDOK);
    });
    EXPECT_GT(textRect.bottom - textRect.top, 40) << "room for the wrapped lines";
    EXPECT_LE(textRect.right, client.right);
    EXPECT_GE(buttonRect.top, textRect.bottom) << "buttons below the text";
    EXPECT_LE(buttonRect.bottom, client.bottom);
    // The box must wrap the text, not grow as wide as one line of 300 characters.
    EXPECT_LE(client.right, GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(MessageBoxCases, SwedishLabels)
{
    platform::user::setInterfaceLanguage(platform::user::Language::Swedish);
    show("Spara?", nullptr, MB_YESNO, [&](HWND box) { clickButton(driver, box, IDNO); });
    // The language is set outside the fixture and would stay for later tests. The labels were
    // copied while the box was open, so switching back before the check does not alter them.
    platform::user::setInterfaceLanguage(platform::user::Language::English);
    EXPECT_EQ(seen.labels, (std::vector<std::string>{"&Ja", "&Nej"}));
}
