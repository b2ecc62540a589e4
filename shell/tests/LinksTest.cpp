/*
 * Tests how a link stored in a record is resolved to a target and then opened. A link holds an
 * absolute path and a relative one; GetLinkTarget tries them in that order and returns a listed
 * record, an extra record made for the purpose, or null after a message box. WM_OPENKAVELLINK
 * carries raw pointers to a link and its record, and the window must find both among its own
 * records before it uses them. The tests therefore list records first, then resolve or send, and
 * compare results by pointer.
 */
#include "shelltest/ShellTestSupport.h"

#include "records/BioData.h"
#include "records/EventData.h"
#include "records/FileTypes.h"
#include "records/LinkData.h"
#include "records/RelationData.h"
#include "shell/MainFrameLinks.h"
#include "testsupport/Files.h"

#include "platform/codepage.h"

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using namespace shelltest;

// A tree A/F/{x.jpg, y.jpg}, A/Other/z.jpg made by the test; the files hold a few bytes, which
// is all that a record needs to be made and read (read-only) from them.
class LinksTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The temporary folder may be reached through a symbolic link. The canonical form lets the
        // tests compare paths as text.
        a = fs::canonical(dir.path()) / "A";
        fs::create_directories(a / "F");
        fs::create_directories(a / "Other");
        for (const fs::path& file : {a / "F/x.jpg", a / "F/y.jpg", a / "Other/z.jpg"})
            testsupport::writeText(file, "bytes of " + file.filename().string());
    }

    // Answers every message box with OK, keeping its text and the icon it sounded.
    void answerBoxes(int count)
    {
        // The answers are queued before the call that opens the box, because that call does not
        // return until the box is closed.
        for (int i = 0; i < count; ++i)
            driver.display().answerModal(0, "Kavel", [this](HWND box) {
                // Control 0xFFFF of a message box holds its text. It is read here, while the box
                // still exists; the OK is posted, so the box closes after this function has
                // returned.
                boxTexts.push_back(windowText(::GetDlgItem(box, 0xFFFF)));
                ::PostMessageA(box, WM_COMMAND, IDOK, 0);
            });
    }

    // The window's own records of these files, as a listing leaves them.
    void list(CMainFrame& frame, const std::vector<fs::path>& files)
    {
        // Records keep the order of `files`, so the tests can pick them by index from
        // m_allRecords. The window takes ownership of them.
        std::vector<std::unique_ptr<CImageData>> records;
        for (const fs::path& file : files)
            records.push_back(CMainFrame::MakeImageData(file.c_str()));
        frame.TakeRecords(std::move(records));
    }

    // Every regular file under the temporary folder with its text. Two such maps differ when a
    // file was changed, added or removed in between.
    std::map<fs::path, std::string> contents()
    {
        std::map<fs::path, std::string> all;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file())
                all[entry.path()] = testsupport::readText(entry.path());
        return all;
    }

    testsupport::TempDir dir;
    fs::path a;
    std::vector<std::string> boxTexts;
};

TEST_F(LinksTest, TheTargetIsTheAbsolutePathWhenItExistsElseTheRelativeOne)
{
    CMainFrame& frame = start();
    list(frame, {a / "F", a / "F/x.jpg", a / "F/y.jpg", a / "Other"});
    CImageData* folder = frame.m_allRecords[0].get();
    CImageData* x = frame.m_allRecords[1].get();
    CImageData* y = frame.m_allRecords[2].get();
    CImageData* other = frame.m_allRecords[3].get();
    const std::string missing = (a / "gone/x.jpg").string();
    struct Case {
        const char* name;
        CImageData* holder;
        std::string url;
        std::string urrl;
        CImageData* target;
    };
    // The relative path counts from one level below the folder concerned: for y.jpg that level is
    // the file name, so "../x.jpg" gives A/F/x.jpg. A folder record is treated as if something
    // inside it held the link, so the same text gives the same file from A/F, and "../../Other"
    // gives A/Other. Backslashes and a closing separator are accepted.
    const Case cases[] = {
        {"both exist: the URL wins", y, (a / "F/x.jpg").string(), "../../Other", x},
        {"a missing URL gives way", y, missing, "../x.jpg", x},
        {"an empty URL gives way", y, "", "../x.jpg", x},
        {"a folder counts from inside", folder, "", "../x.jpg", x},
        {"a folder's sibling", folder, "", "../../Other", other},
        {"written elsewhere", y, "", "..\\..\\Other\\", other},
        {"the URL alone", y, (a / "Other").string(), "", other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CLinkData link(c.url, c.urrl);
        EXPECT_EQ(frame.GetLinkTarget(&link, c.holder, true), c.target);
    }
    // All the targets above were listed, so no record had to be made for them.
    EXPECT_TRUE(frame.m_extraRecords.empty()) << "targets in the folder reuse its records";
    EXPECT_TRUE(driver.display().beeps().empty()) << "nothing to tell";
    EXPECT_EQ(frame.GetLinkTarget(nullptr, y, true), nullptr);
    const CLinkData link("", "../x.jpg");
    EXPECT_EQ(frame.GetLinkTarget(&link, nullptr, true), nullptr);
}

TEST_F(LinksTest, NeitherPathExistingIsToldWithTheResolvedPathAndOpensNothing)
{
    CMainFrame& frame = start();
    list(frame, {a / "F/y.jpg"});
    const auto before = contents();
    struct Case {
        const char* name;
        std::string url;
        std::string urrl;
        // Left empty where the exact path is not checked, only the start of the message.
        std::string told; // the path in the message
    };
    // In the first row "../w.jpg" from A/F/y.jpg becomes A/F/w.jpg, and the message names that
    // resolved path, not the missing absolute one.
    const Case cases[] = {
        {"moved away", (a / "gone/x.jpg").string(), "../w.jpg", (a / "F/w.jpg").string()},
        {"a very long URL", std::string(5000, 'u'), "", ""},
        {"invalid UTF-8", "/tmp/\xff\xfe.jpg", "\xc3(.jpg", "\xc3(.jpg"},
        {"above the root", "", "..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxTexts.clear();
        // One answer for each case, queued before GetLinkTarget, which waits in the box until it
        // is answered.
        answerBoxes(1);
        const CLinkData link(c.url, c.urrl);
        EXPECT_EQ(frame.GetLinkTarget(&link, frame.m_allRecords[0].get(), true), nullptr);
        ASSERT_EQ(boxTexts.size(), 1u);
        // "\xc3(" is not valid UTF-8, as the byte after C3 does not continue it, so that row too
        // is checked by its opening words alone.
        if (!c.told.empty() && platform::IsValidUtf8(c.told))
            EXPECT_EQ(boxTexts[0], "Cannot find the file '" + c.told + "'");
        else
            EXPECT_EQ(boxTexts[0].rfind("Cannot find the file '", 0), 0u) << boxTexts[0];
        ASSERT_FALSE(driver.display().beeps().empty());
        EXPECT_EQ(driver.display().beeps().back(), static_cast<UINT>(MB_ICONERROR));
    }
    EXPECT_TRUE(frame.m_extraRecords.empty());
    EXPECT_EQ(contents(), before) << "no file changed";
}

TEST_F(LinksTest, ATargetOutsideTheFolderBecomesOneExtraRecordReadOnce)
{
    CMainFrame& frame = start();
    list(frame, {a / "F/y.jpg"});
    int loads = 0;
    // Stands in for reading the file: it counts the call and marks the record as read. It refers
    // to the local `loads`, so it must not be called after this test has returned.
    GetShellHooks().loadRecord = [&loads](CImageData& record) {
        ++loads;
        record.m_openResult = HandlerResult::Success;
    };
    const CLinkData link("", "../../Other/z.jpg");
    CImageData* first = frame.GetLinkTarget(&link, frame.m_allRecords[0].get(), true);
    // The second call must find the extra record made by the first: same pointer, one entry in
    // m_extraRecords and no second read.
    CImageData* second = frame.GetLinkTarget(&link, frame.m_allRecords[0].get(), true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    ASSERT_EQ(frame.m_extraRecords.size(), 1u);
    EXPECT_EQ(frame.m_extraRecords[0].get(), first);
    EXPECT_EQ(first->GetPath(), (a / "Other/z.jpg").string());
    EXPECT_EQ(loads, 1) << "read when made, on this thread";
    // Without the create flag nothing is made.
    EXPECT_EQ(frame.FindOrCreateImageData((a / "Other/none.jpg").string(), false), nullptr);
    // The file exists and creation is allowed, so its type alone is what keeps a record from being
    // made.
    testsupport::writeText(a / "F/notes.txt", "notes");
    EXPECT_EQ(frame.FindOrCreateImageData((a / "F/notes.txt").string(), true), nullptr) << "no listed type";
    EXPECT_EQ(frame.m_extraRecords.size(), 1u);
}

// The test needs a file system that tells A.jpg from a.jpg, otherwise the second write would
// replace the first file. A search that ignored case from the start would return the first listed
// record for both names.
TEST_F(LinksTest, AnExactNameWinsOverOneThatDiffersOnlyInCase)
{
    testsupport::writeText(a / "F/A.jpg", "upper");
    testsupport::writeText(a / "F/a.jpg", "lower");
    CMainFrame& frame = start();
    list(frame, {a / "F/A.jpg", a / "F/a.jpg", a / "F/y.jpg"});
    CImageData* upper = frame.m_allRecords[0].get();
    CImageData* lower = frame.m_allRecords[1].get();
    EXPECT_EQ(frame.FindOrCreateImageData((a / "F/a.jpg").string(), true), lower);
    EXPECT_EQ(frame.FindOrCreateImageData((a / "F/A.jpg").string(), true), upper);
    // A record listed under another case of the name is still found.
    EXPECT_EQ(frame.FindOrCreateImageData((a / "F/Y.JPG").string(), false), frame.m_allRecords[2].get());
}

TEST_F(LinksTest, FollowingAFolderLinkOpensAFurtherWindowAndAFileLinkItsRecordWindow)
{
    CMainFrame& frame = start();
    list(frame, {a / "F/x.jpg", a / "F/y.jpg"});
    auto y = frame.m_allRecords[1].get();
    y->m_pBio = std::make_unique<CBioData>();
    y->m_pBio->m_pEvents = std::make_unique<ItemList>();
    auto event = std::make_unique<CEventData>();
    event->SetLink(std::make_unique<CLinkData>("", "../../Other"));
    auto relation = std::make_unique<CRelationData>();
    relation->SetLink(std::make_unique<CLinkData>((a / "F/x.jpg").string(), ""));
    // The plain pointers are taken before the owners move into the lists. Moving a unique_ptr
    // leaves the object where it is, so they stay valid while the record keeps its lists.
    CLinkData* toFolder = event->m_pLink.get();
    CLinkData* toFile = relation->m_pLink.get();
    y->m_pBio->m_pEvents->push_back(std::move(event));
    y->m_pBio->m_pRelations = std::make_unique<ItemList>();
    y->m_pBio->m_pRelations->push_back(std::move(relation));

    ::PostMessageA(
        frame.m_hWnd, WM_OPENKAVELLINK, reinterpret_cast<WPARAM>(toFolder), reinterpret_cast<LPARAM>(y));
    // The folder link was posted, so nothing happens until the queue is pumped.
    driver.pump();
    ASSERT_EQ(app->m_frameWindows.GetSize(), 1);
    HWND further = app->m_frameWindows[0];
    const std::string other = (a / "Other").string();
    EXPECT_EQ(windowText(further), "1: Kavel - Other (" + other + ")");
    // Looks the handle up among the window objects that already exist. The cast then proves that
    // the new window is a main frame.
    auto* opened = dynamic_cast<CMainFrame*>(CWnd::FromHandlePermanent(further));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(rowNames(*opened), (std::vector<std::string>{"z.jpg"}));
    EXPECT_TRUE(openedRecords.empty());

    // This link is sent, not posted, so the record window has been asked for by the time
    // SendMessage returns. The answer is 1, as it also is for links that are refused.
    EXPECT_EQ(
        frame.SendMessage(WM_OPENKAVELLINK, reinterpret_cast<WPARAM>(toFile), reinterpret_cast<LPARAM>(y)),
        1);
    ASSERT_EQ(openedRecords.size(), 1u);
    EXPECT_EQ(openedRecords[0].first, &frame);
    EXPECT_EQ(openedRecords[0].second, frame.m_allRecords[0].get()) << "the listed record of x.jpg";
}

TEST_F(LinksTest, APostedLinkThatOutlivedItsRecordsIsDropped)
{
    CMainFrame& frame = start();
    list(frame, {a / "F/x.jpg", a / "F/y.jpg"});
    CImageData* y = frame.m_allRecords[1].get();
    y->m_pBio = std::make_unique<CBioData>();
    y->m_pBio->m_pEvents = std::make_unique<ItemList>();
    auto event = std::make_unique<CEventData>();
    event->SetLink(std::make_unique<CLinkData>((a / "F/x.jpg").string(), ""));
    CLinkData* link = event->m_pLink.get();
    y->m_pBio->m_pEvents->push_back(std::move(event));

    // A link that is not the record's, and a record that is not the window's, open nothing.
    const CLinkData stranger((a / "F/x.jpg").string(), "");
    EXPECT_EQ(
        frame.SendMessage(WM_OPENKAVELLINK, reinterpret_cast<WPARAM>(&stranger), reinterpret_cast<LPARAM>(y)),
        1);
    // The address passed as the record is really that of a link. The window has to compare it with
    // its records' addresses before reading anything through it.
    EXPECT_EQ(frame.SendMessage(
                  WM_OPENKAVELLINK, reinterpret_cast<WPARAM>(link), reinterpret_cast<LPARAM>(&stranger)),
        1);
    EXPECT_TRUE(openedRecords.empty());

    // Queued, then the window opens another folder: the link and its record are gone when the
    // message arrives, and it is dropped unread (the address checker sees any read).
    ::PostMessageA(
        frame.m_hWnd, WM_OPENKAVELLINK, reinterpret_cast<WPARAM>(link), reinterpret_cast<LPARAM>(y));
    // The order matters: the message is already queued when the folder changes, and it is
    // delivered by the pump that follows, when `link` and `y` point to freed objects.
    frame.OpenFolder((a / "Other").string().c_str());
    driver.pump();
    EXPECT_TRUE(openedRecords.empty());
    EXPECT_EQ(rowNames(frame), (std::vector<std::string>{"z.jpg"}));
}

} // namespace
