#include "EditorTestSupport.h"

#include "editor/SaveResultText.h"
#include "editor/SystemReasonText.h"
#include "records/HandlerResult.h"
#include "testsupport/FileModesHold.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace editortest;

// How a file comes to refuse the save after its record window opened. A file that refuses it
// already when the window opens is shown read-only (ReadOnlyWindowTest.cpp).
enum class Spoil {
    ReadOnly,
    Removed,
    TooLarge,
    TruncatedAfterReading,
    DiskFull,
};

// While it lives, no file of the process may grow beyond one byte: every write fails, as on a
// full disk.
class DiskFull {
public:
    DiskFull()
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1, m_before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskFull()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

private:
    rlimit m_before{};
    void (*m_signal)(int) = nullptr;
};

struct Case {
    const char* name;
    const char* file;
    Spoil spoil;
    const char* reason; // a part of the message's text
    int button = IDOK; // the one that keeps the edits
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class SaveFailureTest : public EditorTest, public ::testing::WithParamInterface<Case> { };

TEST_P(SaveFailureTest, AFailedSaveSaysSoAndChangesNothing)
{
    const Case& c = GetParam();
    const fs::path file = folder / c.file;
    const fs::path other = folder / "other.jpg";
    makeJpeg(other, 16, 16);
    makeJpeg(file, 64, 48);

    CMainFrame& frame = start();
    list(frame, {file, other});
    doubleClickRow(frame, 0);
    CImageProperty& window = windowOf(file);
    typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby");
    if (c.spoil == Spoil::TooLarge) {
        // More than the largest record a JPEG takes (16 MB of XMP); put in at once, as a paste does.
        const std::string text(17 << 20, 'y');
        ::SetDlgItemTextA(window.m_sheet.m_page1.m_hWnd, IDC_BASIC_OBJECT_INFORMATION, text.c_str());
        ASSERT_EQ(
            ::GetWindowTextLengthA(::GetDlgItem(window.m_sheet.m_page1.m_hWnd, IDC_BASIC_OBJECT_INFORMATION)),
            17 << 20);
    }

    switch (c.spoil) {
    case Spoil::ReadOnly:
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        break;
    case Spoil::Removed:
        fs::remove(file);
        break;
    case Spoil::TruncatedAfterReading:
        fs::resize_file(file, fs::file_size(file) / 2);
        break;
    default:
        break;
    }
    const bool exists = fs::is_regular_file(file);
    const std::vector<uint8_t> before = exists ? testsupport::readBytes(file) : std::vector<uint8_t>();
    std::optional<DiskFull> full;
    if (c.spoil == Spoil::DiskFull)
        full.emplace();

    answerBox("Kavel", c.button);
    press(window, IDOK);
    ASSERT_EQ(boxTexts.size(), 1u) << "the failure is shown";
    EXPECT_NE(boxTexts[0].find(file.string()), std::string::npos) << boxTexts[0];
    EXPECT_NE(boxTexts[0].find(c.reason), std::string::npos) << boxTexts[0];
    EXPECT_TRUE(window.m_sheet.IsModified());
    EXPECT_TRUE(enabled(window, IDOK));
    EXPECT_TRUE(enabled(window, IDC_RECORD_REVERT));
    // What a failed save held is not offered again as history, here or in the next window.
    const HWND headline = ::GetDlgItem(window.m_sheet.m_page1.m_hWnd, IDC_BASIC_HEADLINE);
    const auto inHistory = [&] {
        return ::SendMessageA(
                   headline, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Kyrkby"))
            != CB_ERR;
    };
    EXPECT_FALSE(inHistory());
    EXPECT_EQ(std::string(AfxGetApp()->GetProfileString("History_Basic", "Title0", "none")), "none");
    EXPECT_EQ(std::string(AfxGetApp()->GetProfileString("History_Basic", "Title", "none")), "none");

    // "Yes" to saving before Next: the save fails again, and the window stays.
    answerBox("Save", IDYES);
    answerBox("Kavel", c.button);
    press(window, IDC_RECORD_NEXT);
    EXPECT_EQ(boxTexts.size(), 3u);
    EXPECT_FALSE(inHistory());
    EXPECT_EQ(std::string(AfxGetApp()->GetProfileString("History_Basic", "Title0", "none")), "none");
    EXPECT_EQ(window.GetImageData()->m_path, file.string());
    EXPECT_EQ(windowText(::GetDlgItem(window.m_sheet.m_page1.m_hWnd, IDC_BASIC_HEADLINE)), "Kyrkby");

    full.reset();
    EXPECT_EQ(fs::is_regular_file(file), exists);
    if (exists) {
        EXPECT_EQ(testsupport::readBytes(file), before);
    }

    // Closing asks about the edits; No leaves the file as it was. Answered here, the question
    // does not wait for the window system to give up on it.
    answerBox("Save", IDNO);
    stopApp();
    EXPECT_EQ(boxTexts.size(), 4u) << "asked once at closing";
    EXPECT_EQ(fs::is_regular_file(file), exists);
    if (exists) {
        EXPECT_EQ(testsupport::readBytes(file), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Refusals, SaveFailureTest,
    ::testing::Values(Case{"read_only", "locked.jpg", Spoil::ReadOnly, "read-only"},
        Case{"removed", "gone.jpg", Spoil::Removed, "cannot be opened"},
        Case{"too_large", "long.jpg", Spoil::TooLarge, "too large"},
        Case{"truncated", "cut.jpg", Spoil::TruncatedAfterReading, "damaged"},
        Case{"disk_full", "full.jpg", Spoil::DiskFull, "Output file write error --- out of disk space?"}),
    [](const ::testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

// A file nobody may read opens a window that says so at once, with the system's reason; a save
// tells the same, not that the file is read-only. A folder without its folder file opens
// silently.
TEST_F(EditorTest, AFileThatCannotBeReadSaysSoAndWhyWhenItsWindowOpens)
{
    const testsupport::FileModesHold modes;
    if (!modes.Holds())
        GTEST_SKIP() << "this superuser reads a file of mode 000";
    const fs::path file = folder / "locked.jpg";
    makeJpeg(file, 64, 48);
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    const fs::path parish = folder / "Parish";
    fs::create_directory(parish);

    CMainFrame& frame = start();
    list(frame, {parish, file});
    doubleClickRow(frame, 0);
    EXPECT_TRUE(boxTexts.empty()) << boxTexts[0];
    answerBox("Kavel", IDOK);
    doubleClickRow(frame, 1);
    CImageProperty& window = windowOf(file);
    ASSERT_EQ(boxTexts.size(), 1u) << "told when the window opens";
    EXPECT_NE(boxTexts[0].find("could not be read"), std::string::npos) << boxTexts[0];
    EXPECT_NE(boxTexts[0].find(file.string()), std::string::npos) << boxTexts[0];
    EXPECT_NE(boxTexts[0].find("you do not have permission"), std::string::npos) << boxTexts[0];

    answerBox("Kavel", IDOK);
    press(window, IDOK);
    ASSERT_EQ(boxTexts.size(), 2u);
    EXPECT_EQ(boxTexts[1], boxTexts[0]);
    ::chmod(file.c_str(), 0644);
}

// A TIFF whose parish another program wrote as a list: the toolkit refuses a plain text in
// its place. The message tells of the refusal, not of JPEG's size limit.
TEST_F(EditorTest, ATiffSaveTheToolkitRefusesSpeaksNotOfJpeg)
{
    const fs::path file = folder / "listed.tif";
    makeTiff(file, 40, 30);
    const fs::path packet = folder / "listed.xmp";
    testsupport::writeText(packet,
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:kv=\"http://ns.kavel.se/kavel/1.0/\"><kv:Parish><rdf:Bag>"
        "<rdf:li>Visby</rdf:li></rdf:Bag></kv:Parish></rdf:Description></rdf:RDF></x:xmpmeta>");
    testsupport::runTool(
        {"exiftool", "-q", "-overwrite_original", "-XMP<=" + packet.string(), file.string()});
    fs::remove(packet);
    const auto before = testsupport::readBytes(file);

    CMainFrame& frame = start();
    list(frame, {file});
    doubleClickRow(frame, 0);
    CImageProperty& window = windowOf(file);
    typeInto(window, IDC_BASIC_PARISH, "Klinte", true);
    answerBox("Kavel", IDOK);
    press(window, IDOK);
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_NE(boxTexts[0].find("refused"), std::string::npos) << boxTexts[0];
    EXPECT_EQ(boxTexts[0].find("JPEG"), std::string::npos) << boxTexts[0];
    EXPECT_EQ(testsupport::readBytes(file), before);

    answerBox("Save", IDNO);
    stopApp();
    EXPECT_EQ(boxTexts.size(), 2u) << "asked once at closing";
    EXPECT_EQ(testsupport::readBytes(file), before);
}

// Every answer of a save has a message of its own, in English and in Swedish; only the one
// about a record too large speaks of the size bound, whatever the file's kind.
TEST_F(EditorTest, EverySaveAnswerHasAMessageOfItsOwn)
{
    // Every answer but success, and a number no answer has (a newer peer's), told by its number.
    const auto unknown = static_cast<HandlerResult>(99);
    std::vector<HandlerResult> answers;
    std::copy_if(kAllHandlerResults.begin(), kAllHandlerResults.end(), std::back_inserter(answers),
        [](HandlerResult answer) { return answer != HandlerResult::Success; });
    answers.push_back(unknown);
    using platform::user::Language;
    for (const Language language : {Language::English, Language::Swedish}) {
        SCOPED_TRACE(language == Language::English ? "English" : "Swedish");
        platform::user::setInterfaceLanguage(language);
        std::set<std::string> messages;
        for (const HandlerResult answer : answers) {
            SCOPED_TRACE(answer);
            const std::string message = SaveResultMessage(answer, "/arkiv/scan.tif");
            EXPECT_NE(message.find("/arkiv/scan.tif"), std::string::npos) << message;
            EXPECT_TRUE(messages.insert(message).second) << "told like another answer: " << message;
            EXPECT_EQ(message.find("16 MB") != std::string::npos, answer == HandlerResult::TooLarge)
                << message;
        }
        EXPECT_NE(SaveResultMessage(unknown, "x").find("99"), std::string::npos);
        EXPECT_NE(SaveResultMessage(HandlerResult::NotSynced, "x")
                      .find(language == Language::English ? "may not have reached the disk"
                                                          : "kanske inte nådde disken"),
            std::string::npos);
    }
    platform::user::setInterfaceLanguage(Language::English);
    // The system's reason follows the answer's own, where the save gave one.
    const std::string withReason = SaveResultMessage(HandlerResult::ReadFailed, "x", EIO);
    EXPECT_NE(withReason.find("could not be read"), std::string::npos) << withReason;
    EXPECT_NE(withReason.find(SystemReasonText(EIO)), std::string::npos) << withReason;
}

} // namespace

namespace {

using namespace editortest;

class ReadOnlySaveTest : public EditorTest { };

// Whether the file takes a save is asked of the file at every save, and when a window that
// shows it read-only comes back: a file made writable takes the edits, whether it was
// read-only when the window opened or became so later.
TEST_F(ReadOnlySaveTest, ASaveRefusedAsReadOnlySucceedsOnceTheFileIsWritableAgain)
{
    for (const bool readOnlyAtOpening : {true, false}) {
        SCOPED_TRACE(readOnlyAtOpening ? "read-only when opened" : "made read-only later");
        const fs::path file = folder / "locked.jpg";
        makeJpeg(file, 16, 16);
        writeFields(file, {{FieldCode::Matter, "Karta"}});
        if (readOnlyAtOpening) {
            ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        }
        CMainFrame& frame = start();
        list(frame, {file});
        doubleClickRow(frame, 0);
        CImageProperty& window = windowOf(file);
        if (readOnlyAtOpening) {
            // Shown read-only; made writable while the user is in another window, it takes
            // edits once the window is back.
            EXPECT_TRUE(windowText(window.m_hWnd).ends_with("(read-only)"));
            ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
            window.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
            driver.pump();
            EXPECT_FALSE(windowText(window.m_hWnd).ends_with("(read-only)"));
            typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby");
        } else {
            typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby");
            ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
            const std::vector<uint8_t> before = testsupport::readBytes(file);
            answerBox("Kavel", IDOK);
            press(window, IDOK);
            ASSERT_EQ(boxTexts.size(), 1u);
            EXPECT_NE(boxTexts[0].find("read-only"), std::string::npos) << boxTexts[0];
            EXPECT_EQ(testsupport::readBytes(file), before);
            ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
            boxTexts.clear();
        }

        press(window, IDOK);
        EXPECT_TRUE(boxTexts.empty()) << "no further refusal";
        EXPECT_FALSE(window.m_sheet.IsModified());
        EXPECT_FALSE(enabled(window, IDOK));
        auto saved = readRecord(file);
        EXPECT_EQ(saved->GetField(FieldCode::Headline), "Kyrkby");
        EXPECT_EQ(saved->GetField(FieldCode::Matter), "Karta");

        // Read-only again: refused again, and the file keeps what the last save wrote.
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby by", true);
        answerBox("Kavel", IDOK);
        press(window, IDOK);
        EXPECT_EQ(boxTexts.size(), 1u);
        EXPECT_EQ(readRecord(file)->GetField(FieldCode::Headline), "Kyrkby");

        ::chmod(file.c_str(), 0644);
        answerBox("Save", IDNO);
        window.SendMessage(WM_COMMAND, IDCANCEL);
        driver.pump();
        stopApp();
        boxTexts.clear();
        fs::remove(file);
    }
}

} // namespace
