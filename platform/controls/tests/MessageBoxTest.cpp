#include "ControlTestSupport.h"

namespace {

using platform::controls::clearMessageBoxLog;
using platform::controls::messageBoxLog;

class MessageBoxes : public ControlTest {
protected:
    MessageBoxes() { clearMessageBoxLog(); }
    // Answers the next box with this caption by a key, checking that its owner is disabled.
    void answerByKey(int key)
    {
        driver.display().answerModal(0, "Kavel", [this, key](HWND box) {
            ownerWasDisabled = !IsWindowEnabled(parent);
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
    ASSERT_EQ(messageBoxLog().size(), std::size(cases));
    EXPECT_EQ(messageBoxLog()[0].text, "Do you want save changes ?");
    EXPECT_EQ(messageBoxLog()[0].caption, "Kavel");
    EXPECT_EQ(messageBoxLog()[4].answer, IDNO);
}

TEST_F(MessageBoxes, EscapeDoesNotAnswerAYesNoQuestion)
{
    driver.display().answerModal(0, "Kavel", [this](HWND box) {
        driver.key(VK_ESCAPE);
        stillOpen = IsWindowVisible(box) != FALSE;
        driver.click(GetDlgItem(box, IDYES), POINT{5, 5});
    });
    EXPECT_EQ(MessageBoxA(parent, "Are you sure you want to remove the link ?", "Kavel", MB_YESNO), IDYES);
    EXPECT_TRUE(stillOpen);
}

TEST_F(MessageBoxes, AnUnansweredQuestionGetsTheCautiousAnswer)
{
    EXPECT_EQ(MessageBoxA(parent, "Remove?", "Kavel", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(parent, "Save?", "Kavel", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "File Not Found", "Kavel", MB_OK | MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(driver.display().beeps().back(), MB_ICONEXCLAMATION);
}

} // namespace
