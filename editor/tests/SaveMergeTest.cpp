// The record window over a file another program changes: a save keeps both programs' fields and
// asks only about fields both changed, with Keep mine the default; the window sees a change at
// once and, with nothing typed, shows it; Revert asks before it throws typing away.

#include "EditorTestSupport.h"

#include "records/HandlerResult.h"

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using namespace editortest;

// A change of the file's time alone, as a backup or sync tool makes it.
void touch(const fs::path& file)
{
    struct stat facts { };
    ASSERT_EQ(::stat(file.c_str(), &facts), 0);
    const timespec times[2] = {facts.st_atim, {facts.st_mtim.tv_sec + 5, facts.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

class SaveMergeTest : public EditorTest {
protected:
    // The file's record window, in the program started at the first call.
    CImageProperty& open(const fs::path& file)
    {
        if (!m_frame)
            m_frame = &start();
        list(*m_frame, {file}); // added after those listed before
        doubleClickRow(*m_frame, m_listed++);
        return windowOf(file);
    }

    std::string basicText(CImageProperty& window, UINT control)
    {
        return windowText(::GetDlgItem(window.m_sheet.m_page1.m_hWnd, static_cast<int>(control)));
    }

    // The change notice comes from another thread: real time passes until `done`, or 5 s.
    bool pumpUntilReal(const std::function<bool()>& done)
    {
        for (int i = 0; i < 250; ++i) {
            driver.pump();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Answers the next dialog with this caption through `act`, keeping its text.
    void answerDialog(const std::string& caption, std::function<void(HWND)> act)
    {
        driver.display().answerModal(0, caption, [this, act](HWND dialog) {
            boxTexts.push_back(boxText(dialog));
            act(dialog);
        });
    }

    CMainFrame* m_frame = nullptr;
    int m_listed = 0;
};

} // namespace

TEST_F(SaveMergeTest, ASaveOverAnotherProgramsChangeKeepsBoth)
{
    enum class Answer { None, Enter, TakeTheirs, Escape };
    const struct {
        const char* name;
        std::function<void(const fs::path&)> otherProgram;
        Answer answer;
        const char* fileHeadline; // afterwards
        const char* fileCity;
    } cases[] = {
        {"another field",
            [](const fs::path& f) {
                writeFields(f, {{FieldCode::City, "Visby"}});
            },
            Answer::None, "Kyrkby", "Visby"},
        {"only touched", touch, Answer::None, "Kyrkby", "Slite"},
        {"the same field, Enter keeps mine",
            [](const fs::path& f) {
                writeFields(f, {{FieldCode::Headline, "Deras"}, {FieldCode::City, "Visby"}});
            },
            Answer::Enter, "Kyrkby", "Visby"},
        {"the same field, theirs taken",
            [](const fs::path& f) {
                writeFields(f, {{FieldCode::Headline, "Deras"}, {FieldCode::City, "Visby"}});
            },
            Answer::TakeTheirs, "Deras", "Visby"},
        {"the same field, cancelled",
            [](const fs::path& f) {
                writeFields(f, {{FieldCode::Headline, "Deras"}, {FieldCode::City, "Visby"}});
            },
            Answer::Escape, "Deras", "Visby"},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / ("case" + std::to_string(++number) + ".jpg");
        makeJpeg(file, 64, 48);
        writeFields(file, {{FieldCode::Headline, "Hamnen"}, {FieldCode::City, "Slite"}});
        CImageProperty& window = open(file);
        typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby", true);
        c.otherProgram(file);
        const auto theirs = testsupport::readBytes(file);

        boxTexts.clear();
        if (c.answer != Answer::None)
            answerDialog("Changed in both places", [this, &c](HWND dialog) {
                if (c.answer == Answer::TakeTheirs)
                    ::PostMessageA(dialog, WM_COMMAND, IDC_CONFLICT_TAKE_THEIRS, 0);
                else
                    driver.key(c.answer == Answer::Enter ? VK_RETURN : VK_ESCAPE);
            });
        press(window, IDOK);

        ASSERT_EQ(boxTexts.size(), c.answer == Answer::None ? 0u : 1u);
        if (!boxTexts.empty()) {
            EXPECT_NE(
                boxTexts[0].find("changed both here and by that program:\n\nHeadline\n"), std::string::npos)
                << boxTexts[0];
        }
        const auto saved = readRecord(file);
        EXPECT_EQ(saved->m_headline, c.fileHeadline);
        EXPECT_EQ(saved->m_city, c.fileCity);
        if (c.answer == Answer::Escape) {
            EXPECT_EQ(testsupport::readBytes(file), theirs);
            EXPECT_EQ(basicText(window, IDC_BASIC_HEADLINE), "Kyrkby") << "the typing stays";
            EXPECT_TRUE(enabled(window, IDOK));
        } else {
            // The window shows the file as saved, with nothing left to save.
            EXPECT_EQ(basicText(window, IDC_BASIC_HEADLINE), c.fileHeadline);
            EXPECT_EQ(basicText(window, IDC_BASIC_CITY), c.fileCity);
            EXPECT_FALSE(enabled(window, IDOK));
            // The next save goes straight into the file it wrote.
            typeInto(window, IDC_BASIC_MATTER, "Fiske", true);
            press(window, IDOK);
            EXPECT_EQ(boxTexts.size(), c.answer == Answer::None ? 0u : 1u);
            EXPECT_EQ(readRecord(file)->m_matter, "Fiske");
        }
        window.DestroyWindow();
        driver.pump();
    }
}

TEST_F(SaveMergeTest, TheWindowShowsAChangeAtOnceUnlessTypingWaits)
{
    const fs::path file = folder / "a.jpg";
    makeJpeg(file, 64, 48);
    writeFields(file, {{FieldCode::Headline, "Hamnen"}});
    CImageProperty& window = open(file);
    const HWND line = ::GetDlgItem(window.m_hWnd, IDC_RECORD_FILE_CHANGED);
    ASSERT_NE(line, nullptr);

    // Nothing typed: the other program's record is shown as soon as it is written.
    writeFields(file, {{FieldCode::Headline, "Deras"}});
    EXPECT_TRUE(pumpUntilReal([&] { return basicText(window, IDC_BASIC_HEADLINE) == "Deras"; }));
    EXPECT_FALSE(::IsWindowVisible(line));
    EXPECT_FALSE(window.GetImageData()->IsFileChangedSinceRead());

    // Typing waits: it stays, and a line says the file changed, until Save brings both in.
    typeInto(window, IDC_BASIC_CITY, "Visby", true);
    writeFields(file, {{FieldCode::Matter, "Fiske"}});
    EXPECT_TRUE(pumpUntilReal([&] { return ::IsWindowVisible(line) != FALSE; }));
    EXPECT_EQ(
        windowText(line), "Another program changed this file. Save keeps both your changes and its changes.");
    EXPECT_EQ(basicText(window, IDC_BASIC_CITY), "Visby");
    press(window, IDOK);
    EXPECT_TRUE(boxTexts.empty());
    EXPECT_FALSE(::IsWindowVisible(line));
    EXPECT_EQ(basicText(window, IDC_BASIC_MATTER), "Fiske");
    const auto saved = readRecord(file);
    EXPECT_EQ(saved->m_city, "Visby");
    EXPECT_EQ(saved->m_matter, "Fiske");
    EXPECT_EQ(saved->m_headline, "Deras");

    // The window's own save is no change of another program's.
    driver.wait(200);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    driver.pump();
    EXPECT_FALSE(::IsWindowVisible(line));
}

TEST_F(SaveMergeTest, RevertAsksBeforeItDiscardsTyping)
{
    const fs::path file = folder / "a.jpg";
    makeJpeg(file, 64, 48);
    writeFields(file, {{FieldCode::Headline, "Hamnen"}});
    CImageProperty& window = open(file);
    typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby", true);

    // Enter on the question takes its default, which keeps the typing.
    answerDialog("Kavel", [this](HWND) { driver.key(VK_RETURN); });
    press(window, IDC_RECORD_REVERT);
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_NE(boxTexts[0].find("Discard your changes"), std::string::npos) << boxTexts[0];
    EXPECT_EQ(basicText(window, IDC_BASIC_HEADLINE), "Kyrkby");
    EXPECT_TRUE(enabled(window, IDOK));

    answerBox("Kavel", IDYES);
    press(window, IDC_RECORD_REVERT);
    EXPECT_EQ(boxTexts.size(), 2u);
    EXPECT_EQ(basicText(window, IDC_BASIC_HEADLINE), "Hamnen");
    EXPECT_FALSE(enabled(window, IDOK));

    // With nothing typed there is nothing to lose, and nothing is asked.
    press(window, IDC_RECORD_REVERT);
    EXPECT_EQ(boxTexts.size(), 2u);
}
