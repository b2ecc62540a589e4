#include "EditorTestSupport.h"

#include "editor/SystemReasonText.h"

#include <cerrno>
#include <cstring>

namespace {

using namespace editortest;
using platform::user::Language;

// The reasons a user meets are told in the interface language; any other in the C library's
// words.
TEST_F(EditorTest, TheSystemsReasonsAreToldInTheInterfaceLanguage)
{
    struct Case {
        int error;
        const char* english;
        const char* swedish;
    };
    const Case cases[] = {
        {EACCES, "you do not have permission", "du saknar behörighet"},
        {EPERM, "the system does not allow it", "systemet tillåter det inte"},
        {ENOENT, "the file or folder is not there", "filen eller mappen finns inte"},
        {ENOSPC, "the disk is full", "disken är full"},
        {EDQUOT, "your disk quota is used up", "din diskkvot är slut"},
        {EROFS, "the disk is mounted read-only", "disken är monterad som skrivskyddad"},
        {EIO, "the disk could not be read or written", "disken kunde inte läsas eller skrivas"},
        {ENAMETOOLONG, "the name is too long", "namnet är för långt"},
        {EBUSY, "the file is in use by the system", "filen används av systemet"},
        {ETXTBSY, "the file is in use by a running program", "filen används av ett program som körs"},
        {EXDEV, std::strerror(EXDEV), std::strerror(EXDEV)},
    };
    for (const Language language : {Language::English, Language::Swedish}) {
        platform::user::setInterfaceLanguage(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.error);
            const std::string text = SystemReasonText(c.error);
            EXPECT_TRUE(text.starts_with(language == Language::English ? c.english : c.swedish)) << text;
        }
    }
}

// A name that is not UTF-8 is shown as the list shows it, in every message that names the file.
TEST_F(EditorTest, MessagesShowAFileNameThatIsNotUtf8AsTheListDoes)
{
    const fs::path file = folder / "Kyrkg\xE5rd.jpg";
    const std::string shown = (folder / "Kyrkgård.jpg").string();
    makeJpeg(file, 16, 16);
    CMainFrame& frame = start();
    list(frame, {file});
    doubleClickRow(frame, 0);
    CImageProperty& window = windowOf(file);
    EXPECT_EQ(windowText(::GetDlgItem(window.m_hWnd, IDC_RECORD_PATH)), shown);

    typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby");
    fs::remove(file);
    answerBox("Kavel", IDOK);
    press(window, IDOK);
    // Revert first asks whether to give the typing up, which names no file.
    answerBox("Kavel", IDYES);
    answerBox("Kavel", IDOK);
    press(window, IDC_RECORD_REVERT);
    ASSERT_EQ(boxTexts.size(), 3u);
    for (const std::string& text : {boxTexts[0], boxTexts[2]}) {
        EXPECT_NE(text.find(shown), std::string::npos) << text;
        EXPECT_EQ(text.find(file.string()), std::string::npos) << text;
    }
}

} // namespace
