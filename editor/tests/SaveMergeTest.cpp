// The record window over a file another program changes: a save keeps both programs' fields and
// asks only about fields both changed, with Keep mine the default; the window sees a change at
// once and, with nothing typed, shows it; Revert asks before it throws typing away.

#include "EditorTestSupport.h"

#include "records/EventData.h"
#include "records/HandlerResult.h"
#include "records/OwnSchema.h"
#include "records/RegionItems.h"

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using namespace editortest;

// A folder with a folder file that holds no record yet.
void makeFolder(const fs::path& path)
{
    fs::create_directories(path);
    testsupport::writeText(path / OwnSchema::FolderFileName,
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'></rdf:RDF></x:xmpmeta>"
            + std::string(2000, ' ') + "<?xpacket end='w'?>");
}

// The file that holds a record: the folder file for a folder.
fs::path recordFile(const fs::path& path)
{
    return fs::is_directory(path) ? path / OwnSchema::FolderFileName : path;
}

void exiftool(const fs::path& file, const std::vector<std::string>& assignments)
{
    std::vector<std::string> argv{"exiftool", "-q", "-overwrite_original"};
    argv.insert(argv.end(), assignments.begin(), assignments.end());
    argv.push_back(file.string());
    testsupport::runTool(argv);
}

CEventData& addEvent(CImageData& record, const std::string& date)
{
    if (!record.m_pBio)
        record.m_pBio = std::make_unique<CBioData>();
    if (!record.m_pBio->m_pEvents)
        record.m_pBio->m_pEvents = std::make_unique<ItemList>();
    auto event = std::make_unique<CEventData>();
    event->SetDate(date);
    CEventData& added = *event;
    record.m_pBio->m_pEvents->push_back(std::move(event));
    return added;
}

std::vector<std::string> eventDates(const CImageData& record)
{
    std::vector<std::string> dates;
    if (record.m_pBio && record.m_pBio->m_pEvents)
        for (const auto& item : *record.m_pBio->m_pEvents)
            dates.push_back(static_cast<const CEventData&>(*item).GetDate());
    std::sort(dates.begin(), dates.end());
    return dates;
}

std::vector<std::string> sortedKeywords(const CImageData& record)
{
    std::vector<std::string> words = record.m_pKeywords ? *record.m_pKeywords : std::vector<std::string>();
    std::sort(words.begin(), words.end());
    return words;
}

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

// Two files swapped under their names (a renaming tool, another picture's backup restored): the
// window's Save writes nothing into the other picture's record, says so, and keeps the typing.
TEST_F(SaveMergeTest, NothingIsWrittenIntoAnotherPicturesRecord)
{
    const struct {
        const char* kind;
        std::function<void(const fs::path&)> make;
        const char* extension;
    } kinds[] = {
        {"JPEG", [](const fs::path& f) { makeJpeg(f, 64, 48); }, ".jpg"},
        {"TIFF", [](const fs::path& f) { makeTiff(f, 40, 30); }, ".tif"},
        {"folder", makeFolder, ""},
    };
    int number = 0;
    for (const auto& kind : kinds)
        for (const std::string headline : {"", "Hamnen"}) {
            SCOPED_TRACE(std::string(kind.kind) + " headline '" + headline + "'");
            ++number;
            const fs::path a = folder / ("a" + std::to_string(number) + kind.extension);
            const fs::path b = folder / ("b" + std::to_string(number) + kind.extension);
            for (const fs::path& file : {a, b}) {
                kind.make(file);
                writeFields(
                    file, {{FieldCode::Headline, headline}, {FieldCode::Matter, file.stem().string()}});
            }
            CImageProperty& window = open(a);
            typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby", true);
            const fs::path parked = folder / "parked";
            fs::rename(recordFile(a), parked);
            fs::rename(recordFile(b), recordFile(a));
            fs::rename(parked, recordFile(b));
            const auto atA = testsupport::readBytes(recordFile(a));
            const auto atB = testsupport::readBytes(recordFile(b));

            boxTexts.clear();
            answerBox("Kavel", IDOK);
            press(window, IDOK);
            ASSERT_EQ(boxTexts.size(), 1u);
            EXPECT_NE(boxTexts[0].find("another picture's record"), std::string::npos) << boxTexts[0];
            // The line under the path says so, also once the watch has told of the swap,
            // and no longer promises that Save keeps both sides.
            const HWND line = ::GetDlgItem(window.m_hWnd, IDC_RECORD_FILE_CHANGED);
            const auto lineSaysOtherRecord = [&] {
                return ::IsWindowVisible(line)
                    && windowText(line).rfind("This file now holds another picture's record", 0) == 0;
            };
            EXPECT_TRUE(lineSaysOtherRecord()) << windowText(line);
            driver.wait(200);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            driver.pump();
            EXPECT_TRUE(lineSaysOtherRecord()) << windowText(line);
            EXPECT_EQ(testsupport::readBytes(recordFile(a)), atA);
            EXPECT_EQ(testsupport::readBytes(recordFile(b)), atB);
            EXPECT_EQ(basicText(window, IDC_BASIC_HEADLINE), "Kyrkby") << "the typing stays";
            EXPECT_TRUE(enabled(window, IDOK));
            EXPECT_TRUE(window.m_sheet.IsModified());
            // With the picture's own file put back, the line goes, and Save takes the typing.
            fs::rename(recordFile(a), parked);
            fs::rename(recordFile(b), recordFile(a));
            fs::rename(parked, recordFile(b));
            EXPECT_TRUE(pumpUntilReal([&] { return !::IsWindowVisible(line); })) << windowText(line);
            press(window, IDOK);
            EXPECT_EQ(boxTexts.size(), 1u);
            EXPECT_EQ(readRecord(a)->m_headline, "Kyrkby");
            window.DestroyWindow();
            driver.pump();
        }
}

// A record another program removed altogether takes the typing as a new record, and the
// window says so.
TEST_F(SaveMergeTest, ARemovedRecordTakesTheTypingAsANewRecord)
{
    const fs::path file = folder / "a.jpg";
    makeJpeg(file, 64, 48);
    writeFields(file, {{FieldCode::Headline, "Hamnen"}, {FieldCode::Matter, "Fiske"}});
    const std::string oldUid = readRecord(file)->m_uid;
    CImageProperty& window = open(file);
    typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby", true);
    exiftool(file, {"-xmp:all="});

    answerBox("Kavel", IDOK);
    press(window, IDOK);
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_NE(boxTexts[0].find("saved into it as a new record"), std::string::npos) << boxTexts[0];
    const auto saved = readRecord(file);
    EXPECT_EQ(saved->m_headline, "Kyrkby");
    EXPECT_EQ(saved->m_matter, "");
    EXPECT_NE(saved->m_uid, oldUid);
    EXPECT_FALSE(enabled(window, IDOK));
    EXPECT_EQ(basicText(window, IDC_BASIC_MATTER), "");
}

// After a save the window's base is the record as the file holds it: a region's corner kept to
// six decimals is no change of the user's, nor another program's, at the next save.
TEST_F(SaveMergeTest, TheFilesOwnFormOfASavedRecordIsNoConflict)
{
    const fs::path file = folder / "a.jpg";
    makeJpeg(file, 64, 48);
    writeFields(file, {{FieldCode::Headline, "Hamnen"}, {FieldCode::City, "Slite"}});
    CImageProperty& window = open(file);
    CImageData& record = *window.GetImageData();
    auto third = std::make_unique<CMapItem>("Kyrkan");
    third->SetRect(1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3);
    record.m_pMapData->Append(std::move(third));
    typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby", true);
    press(window, IDOK);
    ASSERT_TRUE(boxTexts.empty()) << boxTexts[0];
    EXPECT_EQ(window.m_sheet.GetActiveIndex(), 0) << "the page saved from stays in front";

    // Typing waits (so the window does not show the other program's change at once), a new
    // region and a keyword, and the first region recoloured; meanwhile another program changes
    // the City.
    typeInto(window, IDC_BASIC_MATTER, "Fiske", true);
    CImageData& now = *window.GetImageData();
    ASSERT_EQ(now.m_pMapData->Count(), 1u);
    static_cast<CRegionItem&>(*now.m_pMapData->m_pItems->front()).m_color = {0, 128, 0};
    auto square = std::make_unique<CMapItem>("Torget");
    square->SetRect(0.1, 0.1, 0.2, 0.2);
    now.m_pMapData->Append(std::move(square));
    window.m_sheet.m_page1.m_keywords.AddString("hamn");
    exiftool(file, {"-XMP-photoshop:City=Visby"});
    answerDialog("Changed in both places", [this](HWND) { driver.key(VK_ESCAPE); });
    press(window, IDOK);
    EXPECT_TRUE(boxTexts.empty()) << "asked: " << boxTexts[0];
    const auto saved = readRecord(file);
    EXPECT_EQ(saved->m_city, "Visby");
    EXPECT_EQ(saved->m_matter, "Fiske");
    EXPECT_EQ(sortedKeywords(*saved), std::vector<std::string>{"hamn"});
    ASSERT_EQ(saved->m_pMapData->Count(), 2u);
    EXPECT_EQ(static_cast<const CRegionItem&>(*saved->m_pMapData->m_pItems->front()).m_color,
        (RegionColor{0, 128, 0}));
}

// Keywords and events added here and by another program are all kept, and nothing is asked.
TEST_F(SaveMergeTest, AdditionsOnBothSidesAreAllKept)
{
    const fs::path file = folder / "a.jpg";
    makeJpeg(file, 64, 48);
    writeFields(file, {{FieldCode::Headline, "Hamnen"}});
    {
        auto record = readRecord(file);
        record->m_pKeywords = std::make_unique<std::vector<std::string>>(std::vector<std::string>{"kaj"});
        addEvent(*record, "1890");
        ASSERT_EQ(record->Save(), HandlerResult::Success);
    }
    CImageProperty& window = open(file);
    window.m_sheet.m_page1.m_keywords.AddString("hamn");
    addEvent(*window.GetImageData(), "1900");
    typeInto(window, IDC_BASIC_MATTER, "Fiske", true);
    {
        // Another program's additions: a keyword and an event.
        auto record = readRecord(file);
        record->m_pKeywords->push_back("kust");
        addEvent(*record, "1910");
        ASSERT_EQ(record->Save(), HandlerResult::Success);
    }
    answerDialog("Changed in both places", [this](HWND) { driver.key(VK_ESCAPE); });
    press(window, IDOK);
    EXPECT_TRUE(boxTexts.empty()) << "asked: " << boxTexts[0];
    const auto saved = readRecord(file);
    EXPECT_EQ(sortedKeywords(*saved), (std::vector<std::string>{"hamn", "kaj", "kust"}));
    EXPECT_EQ(eventDates(*saved), (std::vector<std::string>{"1890", "1900", "1910"}));
    EXPECT_EQ(saved->m_matter, "Fiske");
}
