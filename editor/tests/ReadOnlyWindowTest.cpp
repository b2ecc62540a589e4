// A record that cannot be saved says so as its window opens: the title is marked, a line under
// the sheet says why, no field takes typing and Save stays grey.

#include "EditorTestSupport.h"

#include "testsupport/FileModesHold.h"

#include <sys/stat.h>

namespace {

using namespace editortest;
using platform::user::Language;

// One file and the reason its window must give. The two texts are empty together, and that
// emptiness decides every expectation in the test: marked title, visible line, locked fields and
// grey Save.
struct Cause {
    const char* name; // the file's path below the test folder
    const char* english; // a part of the line under the sheet, "" for a record that can be saved
    const char* swedish;
};

// The folder that takes no new file: a save writes the new copy of a JPEG beside it.
constexpr const char* kLockedFolder = "Lowered";

// plain.jpg is the counterpart that can be saved. Without it, a window that locked everything
// would pass. The texts are fragments, found anywhere in the line under the sheet, so rewording a
// message there means changing them here too.
const Cause kCauses[] = {
    {"plain.jpg", "", ""},
    {"locked.jpg", "This file is read-only", "Filen är skrivskyddad"},
    {"Lowered/church.jpg", "allow yourself to create files in its folder",
        "Ge dig rätt att skapa filer i postens mapp"},
    {"letter.pdf", "reads the records of PDF files but never writes them",
        "läser posterna i PDF-filer men skriver aldrig i dem"},
    {"long.jpg", "restore the file from a backup copy", "återställ filen från en säkerhetskopia"},
    {"empty.jpg", "not a JPEG or TIFF picture", "inte en JPEG- eller TIFF-bild"},
};

class ReadOnlyWindowTest : public EditorTest {
protected:
    // Modes are lowered only after the files exist, since a folder of mode 555 would refuse
    // church.jpg. A failed assertion leaves this function alone, not the test that called it.
    void makeFiles()
    {
        makeJpeg(folder / "plain.jpg", 40, 30);
        makeJpeg(folder / "locked.jpg", 40, 30);
        ASSERT_EQ(::chmod((folder / "locked.jpg").c_str(), 0444), 0);
        fs::create_directory(folder / kLockedFolder);
        makeJpeg(folder / "Lowered/church.jpg", 40, 30);
        ASSERT_EQ(::chmod((folder / kLockedFolder).c_str(), 0555), 0);
        testsupport::writeText(folder / "letter.pdf",
            "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
        makeJpeg(folder / "long.jpg", 40, 30);
        damageExtension(folder / "long.jpg");
        testsupport::writeText(folder / "empty.jpg", "");
    }

    void TearDown() override
    {
        // Write permission comes back after the base class has finished, so that the folder's
        // contents can be deleted later. The results are ignored, because a skipped test has made
        // neither the file nor the folder.
        EditorTest::TearDown();
        ::chmod((folder / "locked.jpg").c_str(), 0644);
        ::chmod((folder / kLockedFolder).c_str(), 0755);
    }

    // The page's control, and whether it takes typing.
    static bool takesTyping(HWND control)
    {
        // A field can refuse typing in two ways: disabled, or enabled with the read-only style,
        // which still lets its text be selected. Both count as refusing.
        const auto style = static_cast<DWORD>(::GetWindowLongPtrA(control, GWL_STYLE));
        return ::IsWindowEnabled(control) && !(style & ES_READONLY);
    }
};

TEST_F(ReadOnlyWindowTest, AtOpeningTheWindowSaysWhyNothingCanBeSaved)
{
    // As for any user, the superuser included: the locked folder takes no new file.
    const testsupport::FileModesHold modes;
    // Asked before any file is made. Where mode bits do not bind the user, church.jpg could be
    // saved and its row would fail for no fault of the window.
    if (!modes.Holds())
        GTEST_SKIP() << "this superuser writes in a folder of mode 555";
    makeFiles();
    std::vector<fs::path> files;
    for (const Cause& cause : kCauses)
        files.push_back(folder / cause.name);

    for (const Language language : {Language::English, Language::Swedish}) {
        const bool english = language == Language::English;
        SCOPED_TRACE(english ? "English" : "Swedish");
        // Set before the start, so that the windows are built in this language from the beginning.
        platform::user::setInterfaceLanguage(language);
        CMainFrame& frame = start();
        list(frame, files);
        for (size_t i = 0; i < std::size(kCauses); ++i) {
            const Cause& cause = kCauses[i];
            SCOPED_TRACE(cause.name);
            const std::string why = english ? cause.english : cause.swedish;
            // Read before the window opens, for the comparison after it closes. The files are made
            // once and serve both languages, so a changed one would also spoil the second round.
            const std::vector<uint8_t> before = testsupport::readBytes(files[i]);
            const std::vector<std::string> rows = shelltest::rowNames(frame);
            // The row is looked up by name, because the list need not keep the order of kCauses.
            // The iterator's distance from the beginning is the row number.
            const auto row = std::find(rows.begin(), rows.end(), files[i].filename().string());
            ASSERT_NE(row, rows.end());
            doubleClickRow(frame, static_cast<int>(row - rows.begin()));
            CImageProperty& window = windowOf(files[i]);
            EXPECT_TRUE(boxTexts.empty()) << "nothing asks: the window itself says it";

            const std::string title = windowText(window.m_hWnd);
            const std::string mark = english ? " (read-only)" : " (skrivskyddad)";
            // The title must be longer than the mark, so a title made of the mark alone does not
            // count.
            const bool marked = title.size() > mark.size() && title.ends_with(mark);
            EXPECT_EQ(marked, !why.empty()) << title;
            const HWND line = ::GetDlgItem(window.m_hWnd, IDC_RECORD_READ_ONLY_LINE);
            // The line's control must exist for plain.jpg too, where it is merely hidden.
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(::IsWindowVisible(line) != FALSE, !why.empty());
            if (!why.empty()) {
                EXPECT_NE(windowText(line).find(why), std::string::npos) << windowText(line);
            }
            // Only church.jpg lies below this folder. Its message has to name the folder in full,
            // since that is where the user must change the permission.
            if (std::string(cause.name).starts_with(kLockedFolder)) {
                EXPECT_NE(windowText(line).find((folder / kLockedFolder).string()), std::string::npos)
                    << "names the folder: " << windowText(line);
            }

            // Typed into a field of each kind, on the first two pages.
            typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby");
            typeInto(window, IDC_BASIC_OBJECT_INFORMATION, "Dopfunt");
            const HWND basic = window.m_sheet.m_page1.m_hWnd;
            const HWND information = ::GetDlgItem(basic, IDC_BASIC_OBJECT_INFORMATION);
            // The typing is tried on locked records as well: the text must arrive for plain.jpg
            // and leave no trace in the others.
            EXPECT_EQ(windowText(information).find("Dopfunt") != std::string::npos, why.empty());
            EXPECT_EQ(takesTyping(information), why.empty());
            EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(basic, IDC_BASIC_KEYWORD_ADD)) != FALSE, why.empty());
            window.m_sheet.SetActivePage(&window.m_sheet.m_page2);
            driver.pump();
            const HWND bio = window.m_sheet.m_page2.m_hWnd;
            EXPECT_EQ(takesTyping(::GetDlgItem(bio, IDC_BIO_FIRST_NAME)), why.empty());
            EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(bio, IDC_BIO_EVENT_ADD)) != FALSE, why.empty());

            EXPECT_EQ(enabled(window, IDOK), why.empty()) << "Save is grey for a record that cannot be saved";
            // Typing that was refused must not mark the record as changed, or closing would raise
            // a question about saving.
            EXPECT_EQ(window.m_sheet.IsModified(), why.empty());
            if (why.empty()) {
                // Only plain.jpg has taken edits, so only its closing asks. "No" keeps the file's
                // bytes as they were, which lets the comparison below hold for this row too.
                answerBox("Save", IDNO);
            }
            window.SendMessage(WM_COMMAND, IDCANCEL);
            driver.pump();
            EXPECT_EQ(testsupport::readBytes(files[i]), before);
            // Removes the question asked for plain.jpg, as the next row expects that nothing has
            // been asked.
            boxTexts.clear();
        }
        stopApp();
    }
}

} // namespace
