/*
 * Opens folders and files through the menu choosers, the recent list, drops, the command line and
 * direct calls, and checks the rows, labels, title, status and loads that follow. The rows stand
 * as soon as the opening call returns, while a worker reads the records in the background, so a
 * test calls waitForWorker before it looks at what the loads filled in. Some tests let the real
 * loads run, some replace them and count the paths read, and some hold them at a gate to catch the
 * worker in the middle of a run. The answer to a modal dialog is queued before the command that
 * opens the dialog, because that command does not return until the dialog is closed.
 */
#include "OpeningTestSupport.h"

#include "records/FileTypes.h"
#include "shell/ListCells.h"
#include "shell/ShellIds.h"

namespace {

using namespace shelltest;

// Tests that need the shared tree call makeTree, which sets root; the others set root themselves
// or use a path of their own.
class OpenFolderTest : public OpeningTest {
protected:
    // {a.jpg with two texts, notes.txt, S/b.tif, S/c.pdf, .cache/d.jpg}
    void makeTree()
    {
        // The last part of this path comes first in the window title, with the whole path in
        // brackets after it.
        root = (dir / "Parish records").string();
        fs::create_directories(root);
        makeJpeg(fs::path(root) / "a.jpg", 24, 16);
        // The texts go into the file itself, so they reach the Origin and Parish columns only
        // through a real load.
        writeFields(fs::path(root) / "a.jpg", {{FieldCode::Origin, "Ö-by"}, {FieldCode::Parish, "Sandberg"}});
        // Its type is not listed, so it gets no row and counts in no label.
        testsupport::writeText(fs::path(root) / "notes.txt", "notes");
        fs::create_directories(fs::path(root) / "S");
        // The type comes from the extension, so this gets a row and counts as a TIFF whatever it
        // holds.
        testsupport::writeText(fs::path(root) / "S" / "b.tif", "not a picture");
        testsupport::writeText(fs::path(root) / "S" / "c.pdf", "%PDF-1.4\n");
        // The hidden folder gets no row, but the picture in it does. The tree therefore gives five
        // rows: d.jpg, a.jpg, S, b.tif and c.pdf.
        fs::create_directories(fs::path(root) / ".cache");
        makeJpeg(fs::path(root) / ".cache" / "d.jpg", 8, 8);
    }

    // Sends the box's command instead of setting its check mark, so that the frame's own handler
    // runs. The same command ticks an unticked box, hence the check beforehand. A failed ASSERT
    // here leaves this helper only, and the calling test goes on.
    void untick(CButton* box, CMainFrame& frame)
    {
        ASSERT_EQ(box->GetCheck(), BST_CHECKED);
        command(frame, static_cast<UINT>(box->GetDlgCtrlID()));
    }

    testsupport::TempDir dir;
    std::string root;
};

TEST_F(OpenFolderTest, OpenFolderListsTheWholeTreeAndTheWorkerFillsInTheRecords)
{
    CMainFrame& frame = start();
    makeTree();
    chooseFolder(root);
    command(frame, ID_FILE_OPEN_FOLDER);

    // A folder's row is followed by the rows of what it holds, so S comes before b.tif and c.pdf,
    // and index 3 below is S/b.tif.
    EXPECT_EQ(rowNames(frame), (std::vector<std::string>{"d.jpg", "a.jpg", "S", "b.tif", "c.pdf"}));
    EXPECT_EQ(frame.m_shownRecords[3]->GetPath(), root + "/S/b.tif");
    // Two JPEGs, because the one in the hidden folder counts; one folder, because neither .cache
    // nor the root does.
    EXPECT_EQ(labels(frame), (std::vector<std::string>{"Folders: 1", "TIFF: 1", "JPEG: 2", "PDF: 1"}));
    EXPECT_EQ(windowText(frame), "Kavel - Parish records (" + root + ")");
    // Guards the indexing on the next line; the folder opened last is entry 0.
    ASSERT_GE(app->m_pRecentFileList->GetSize(), 1);
    EXPECT_EQ(std::string((*app->m_pRecentFileList)[0]), root);

    // The cells below are filled by the worker, so they are compared only after it has ended. The
    // size 24 x 16 is the one makeTree gave a.jpg.
    ASSERT_TRUE(waitForWorker(frame));
    const int a = 1;
    EXPECT_EQ(cellText(frame, a, static_cast<int>(ListColumn::Origin)), "Ö-by");
    EXPECT_EQ(cellText(frame, a, static_cast<int>(ListColumn::Parish)), "Sandberg");
    EXPECT_EQ(cellText(frame, a, static_cast<int>(ListColumn::Dimensions)), "24 x 16");
    // The row of the folder S and the TIFF that is no picture get a result too; the test asks that
    // there is one, not that it is a success.
    for (CImageData* record : frame.m_shownRecords)
        EXPECT_NE(record->m_openResult, std::nullopt) << record->GetPath();
    EXPECT_EQ(status(frame), "Ready");
}

// A backslash is a character of a file name here: the list and a record made from the path
// both name the file by all of it.
TEST_F(OpenFolderTest, ABackslashInAFileNameStaysInTheName)
{
    CMainFrame& frame = start();
    root = (dir / "Scans").string();
    fs::create_directories(root);
    // The literal stands for a name of seven characters with one backslash. Split there, it would
    // give the name b.jpg in a folder that does not exist.
    const fs::path file = fs::path(root) / "a\\b.jpg";
    makeJpeg(file, 8, 8);
    chooseFolder(root);
    command(frame, ID_FILE_OPEN_FOLDER);

    EXPECT_EQ(rowNames(frame), (std::vector<std::string>{"a\\b.jpg"}));
    // Made directly from the path, apart from the listing, so both ways of making a record are
    // covered.
    const auto record = CMainFrame::MakeImageData(file.c_str());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetFileName(), "a\\b.jpg");
    EXPECT_EQ(record->GetField(FieldCode::Folder), root);
}

TEST_F(OpenFolderTest, TheStatusSaysRecordsAreReadOnlyWhileTheWorkerRuns)
{
    CMainFrame& frame = start();
    makeTree();
    // The gate has to be in place before the folder opens, or the worker could finish before the
    // status is looked at.
    gatedLoads(frame);
    frame.OpenFolder(root.c_str());
    // The worker's first word comes once its thread runs, and its first load stays at the gate
    // until the word is seen; only the status messages are taken here, since painting the rows
    // waits for the load.
    bool seen = false;
    // Bounds the loop, so that a message that never comes fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + WorkerGate::kPatience;
    while (frame.IsMetadataWorkerRunning() && !seen && std::chrono::steady_clock::now() < deadline) {
        MSG message;
        if (::PeekMessageA(&message, frame, WM_SETMESSAGESTRING, WM_SETMESSAGESTRING, PM_REMOVE))
            ::DispatchMessageA(&message);
        // The text counts only while the worker is still running, which is the claim under test.
        seen = frame.IsMetadataWorkerRunning() && status(frame) == "Extracting image information...";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(seen);
    gate.open();
    ASSERT_TRUE(waitForWorker(frame));
    EXPECT_EQ(status(frame), "Ready");
    // Four files and the folder S make five loads.
    EXPECT_EQ(loads.paths().size(), 5u) << "each shown record once";
}

TEST_F(OpenFolderTest, TheTypeBoxesDecideWhatIsShownAndRead)
{
    CMainFrame& frame = start();
    makeTree();
    fakeLoads();
    frame.OpenFolder(root.c_str());
    ASSERT_TRUE(waitForWorker(frame));
    untick(frame.m_pTiffButton, frame);
    EXPECT_EQ(rowNames(frame), (std::vector<std::string>{"d.jpg", "a.jpg", "S", "c.pdf"}));
    // The label still counts the TIFF although its row is gone: unticking hides a record and does
    // not drop it.
    EXPECT_EQ(windowText(*frame.m_pTiffButton), "TIFF: 1");

    // Opened with "TIFF:" unticked, the TIFF record is not read; ticked later it shows with
    // its file-system columns only.
    frame.OpenFolder(root.c_str());
    ASSERT_TRUE(waitForWorker(frame));
    CImageData* tiff = nullptr;
    // Looks in m_allRecords, because m_shownRecords leaves out the records of an unticked type.
    for (const auto& record : frame.m_allRecords)
        if (record->m_type == FileType::Tiff)
            tiff = record.get();
    ASSERT_NE(tiff, nullptr);
    // No result at all, as opposed to a failed one, shows that no load was tried.
    EXPECT_EQ(tiff->m_openResult, std::nullopt);
    command(frame, ShellId::TiffBox);
    EXPECT_EQ(rowNames(frame), (std::vector<std::string>{"d.jpg", "a.jpg", "S", "b.tif", "c.pdf"}));
    EXPECT_EQ(cellText(frame, 3, static_cast<int>(ListColumn::Dimensions)), "(None)");

    // Nothing shown: the worker ends at once and never says it is reading.
    for (CButton* box :
        {frame.m_pFoldersButton, frame.m_pJpegButton, frame.m_pPdfButton, frame.m_pTiffButton})
        untick(box, frame);
    // The loads noted so far stay in the list when the gate is set up, so the check at the end
    // compares with this count and not with zero.
    const size_t before = loads.paths().size();
    // A load would stay at the shut gate, and the worker with it, saying that it reads.
    gatedLoads(frame);
    frame.OpenFolder(root.c_str());
    // Each round lets waiting messages through, so a status message from the worker would have its
    // chance to show.
    for (int i = 0; i < 5; ++i) {
        driver.pump();
        EXPECT_NE(status(frame), "Extracting image information...");
    }
    ASSERT_TRUE(waitForWorker(frame));
    EXPECT_EQ(loads.paths().size(), before);
    EXPECT_EQ(frame.m_wndList.GetItemCount(), 0);
}

TEST_F(OpenFolderTest, DuringARunTheOpenersAndDoubleClicksDoNothingAndARecentEntryStopsTheWorker)
{
    CMainFrame& frame = start();
    makeTree();
    testsupport::TempDir other;
    // Forty files leave plenty unread when the run is cut short, which the check against 40
    // further down relies on.
    for (int i = 0; i < 40; ++i)
        testsupport::writeText(other / ("p" + std::to_string(i) + ".jpg"), "x");
    fakeLoads();
    frame.OpenFolder(root.c_str());
    ASSERT_TRUE(waitForWorker(frame));

    // The gate comes only now, so the first folder has been read in full and its five loads are
    // already counted.
    gatedLoads(frame);
    frame.OpenFolder(other.path().c_str());
    // From here on a load is known to be under way, so the commands below do arrive during a run.
    ASSERT_TRUE(gate.waitUntilHeld()) << "the worker in its first load";
    const size_t modals = driver.display().modalLog().size();
    // Nothing is pumped during the run: painting would wait for the slow loads.
    frame.SendMessage(WM_COMMAND, ID_FILE_OPEN_FOLDER);
    frame.SendMessage(WM_COMMAND, ID_FILE_OPEN_FILE);
    EXPECT_EQ(driver.display().modalLog().size(), modals) << "no chooser during a run";
    // The notification is put together by hand as the list control would send it for a double
    // click on the first row.
    NMITEMACTIVATE activate{};
    activate.hdr.hwndFrom = frame.m_wndList.m_hWnd;
    activate.hdr.idFrom = AFX_IDW_PANE_FIRST;
    activate.hdr.code = NM_DBLCLK;
    activate.iItem = 0;
    frame.SendMessage(WM_NOTIFY, AFX_IDW_PANE_FIRST, reinterpret_cast<LPARAM>(&activate));
    EXPECT_TRUE(openedRecords.empty());

    // The second entry of the recent list is the first folder.
    ASSERT_TRUE(frame.IsMetadataWorkerRunning());
    const size_t readBefore = loads.countUnder(other.path().string());
    // The recent list has the newest folder first: entry 0 is the folder being read and entry 1 is
    // root. The gate is still shut, so stopping the old run must not depend on its opening.
    frame.SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1);
    const size_t readAfter = loads.countUnder(other.path().string());
    // A thread may have taken up a record after the count before was made, so one more load for
    // each thread is allowed.
    EXPECT_LE(readAfter, readBefore + CMetadataWorker::ThreadCount())
        << "each of the worker's threads ends after the record it reads";
    EXPECT_LT(readAfter, 40u);
    // Lets the loads of the newly opened folder through.
    gate.open();
    ASSERT_TRUE(waitForWorker(frame));
    EXPECT_EQ(loads.countUnder(other.path().string()), readAfter) << "no old record is touched afterwards";
    // Five loads from the first opening of root and five from opening it again through the recent
    // list.
    EXPECT_EQ(loads.countUnder(root), 10u);
    EXPECT_EQ(windowText(frame), "Kavel - Parish records (" + root + ")");
}

TEST_F(OpenFolderTest, ClosingAWindowDuringARunWaitsForItsWorker)
{
    CMainFrame& first = start();
    testsupport::TempDir other;
    for (int i = 0; i < 20; ++i)
        testsupport::writeText(other / ("p" + std::to_string(i) + ".jpg"), "x");
    first.SendMessage(WM_COMMAND, ID_FILE_NEW_FRAME);
    driver.pump();
    // FromHandlePermanent gives the frame object that belongs to the handle, or null, and never a
    // temporary wrapper, so the cast is to the real window object.
    auto* second = static_cast<CMainFrame*>(CWnd::FromHandlePermanent(app->m_frameWindows[0]));
    ASSERT_NE(second, nullptr);
    gatedLoads(*second);
    second->OpenFolder(other.path().c_str());
    ASSERT_TRUE(second->IsMetadataWorkerRunning());
    ASSERT_TRUE(gate.waitUntilHeld()) << "the worker in its first load";
    // The handle is kept because a frame window deletes its own object when it is destroyed;
    // second must not be used after the close.
    const HWND window = second->m_hWnd;
    ::SendMessageA(window, WM_CLOSE, 0, 0);
    driver.pump();
    // The gate is shut all this time, so the close can only get here if the worker gives up its
    // held load when told to stop.
    EXPECT_FALSE(::IsWindow(window));
    const size_t read = loads.paths().size();
    // Fewer than all twenty, so the close cut the run short and did not wait for the whole folder.
    EXPECT_LT(read, 20u);
    // The worker has ended with its window, so nothing reads afterwards, even with the gate open.
    EXPECT_EQ(liveLoadThreads().load(), 0);
    gate.open();
    EXPECT_EQ(loads.paths().size(), read);
}

TEST_F(OpenFolderTest, OpeningInTheSearchResultsViewListsTheRecordsInTheListView)
{
    CMainFrame& frame = start();
    makeTree();
    fakeLoads();
    frame.m_pViewCombo->SetCurSel(frame.m_nSearchResultsItem);
    // SetCurSel does not notify the parent, so the selection change is sent by hand to make the
    // frame switch its view.
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(ShellId::ViewCombo, CBN_SELCHANGE),
        reinterpret_cast<LPARAM>(frame.m_pViewCombo->m_hWnd));
    ASSERT_EQ(frame.m_wndList.GetViewMode(), static_cast<int>(ViewMode::SearchResults));
    frame.OpenFolder(root.c_str());
    // Checked before the worker is waited for: opening itself switches the view back.
    EXPECT_EQ(frame.m_wndList.GetViewMode(), static_cast<int>(ViewMode::List));
    // The combo box must follow the list; the item's data is compared, as its index need not equal
    // the view mode.
    EXPECT_EQ(static_cast<int>(frame.m_pViewCombo->GetItemData(frame.m_pViewCombo->GetCurSel())),
        static_cast<int>(ViewMode::List));
    EXPECT_EQ(frame.m_wndList.GetItemCount(), 5);
    ASSERT_TRUE(waitForWorker(frame));
    EXPECT_EQ(loads.paths().size(), 5u);

    // The same for a single file.
    frame.m_pViewCombo->SetCurSel(frame.m_nSearchResultsItem);
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(ShellId::ViewCombo, CBN_SELCHANGE),
        reinterpret_cast<LPARAM>(frame.m_pViewCombo->m_hWnd));
    frame.OpenFile((root + "/a.jpg").c_str());
    EXPECT_EQ(frame.m_wndList.GetViewMode(), static_cast<int>(ViewMode::List));
    EXPECT_EQ(frame.m_wndList.GetItemCount(), 1);
}

TEST_F(OpenFolderTest, ADroppedFolderOpensUntilAListingHasRecords)
{
    CMainFrame& frame = start();
    makeTree();
    testsupport::TempDir empty;
    fakeLoads();
    // The list has no rows yet, so it takes the drop, and the empty folder becomes the open one.
    driver.dropFiles(frame.m_wndList, {50, 60}, {empty.path().string()});
    EXPECT_EQ(windowText(frame),
        "Kavel - " + empty.path().filename().string() + " (" + empty.path().string() + ")");
    EXPECT_EQ(frame.m_wndList.GetItemCount(), 0);
    driver.dropFiles(frame.m_wndList, {50, 60}, {root});
    EXPECT_EQ(frame.m_wndList.GetItemCount(), 5) << "an empty listing still takes drops";
    ASSERT_TRUE(waitForWorker(frame));
    // Forgets the openings so far, so that anything found below comes from the third drop.
    openedFolders.clear();
    // The list now has five rows, so this drop must neither open the folder nor clear them.
    driver.dropFiles(frame.m_wndList, {50, 60}, {empty.path().string()});
    EXPECT_TRUE(openedFolders.empty());
    EXPECT_EQ(frame.m_wndList.GetItemCount(), 5);
}

TEST_F(OpenFolderTest, TheChooserTakesALongTypedPathWholeAndStartsAtTheOpenFolder)
{
    std::string deep = (dir / "Scans").string();
    // Each level adds a slash and 50 characters, so six levels add 306. The path is then over 300
    // whatever the temporary directory is called, while each name stays short enough for the file
    // system.
    for (int level = 0; level < 6; ++level)
        deep += "/" + std::string(50, static_cast<char>('k' + level));
    fs::create_directories(deep);
    makeJpeg(fs::path(deep) / "a.jpg", 8, 8);
    ASSERT_GT(deep.size(), 300u);
    CMainFrame& frame = start();
    driver.display().answerModal(0, "Browse for Folder", [this, deep](HWND dialog) {
        ::SetFocus(::GetDlgItem(dialog, 103)); // the path box
        ::SendDlgItemMessageA(dialog, 103, EM_SETSEL, 0, -1);
        // The text box's content was selected whole just before, so the typing replaces the path
        // shown there instead of adding to it.
        driver.typeText(deep);
        driver.key(VK_RETURN);
    });
    command(frame, ID_FILE_OPEN_FOLDER);
    EXPECT_EQ(rowNames(frame), std::vector<std::string>{"a.jpg"});
    // The check for an empty list keeps a failed opening from indexing past its end.
    EXPECT_EQ(frame.m_shownRecords.empty() ? "" : frame.m_shownRecords[0]->GetPath(), deep + "/a.jpg");
    ASSERT_TRUE(waitForWorker(frame));

    std::string startedAt;
    // The second chooser is only asked where it starts, then cancelled.
    driver.display().answerModal(0, "Browse for Folder", [this, &startedAt](HWND dialog) {
        startedAt = windowText(::GetDlgItem(dialog, 103));
        driver.click(::GetDlgItem(dialog, IDCANCEL), POINT{5, 5});
    });
    command(frame, ID_FILE_OPEN_FOLDER);
    // Comparing the lengths first makes a path that was cut short plain to see in the failure.
    EXPECT_EQ(startedAt.size(), deep.size());
    EXPECT_EQ(startedAt, deep) << "the chooser starts in the folder that is open";
    EXPECT_EQ(rowNames(frame), std::vector<std::string>{"a.jpg"}) << "Cancel changes nothing";
}

TEST_F(OpenFolderTest, ANameThatIsNotUtf8IsShownAsWindows1252AndOpenedByItsBytes)
{
    root = (dir / "Old archive").string();
    fs::create_directories(root);
    // Three bytes that are å, ä and ö in Windows-1252 but do not form valid UTF-8.
    const std::string latin1 = root + "/latin1_\xE5\xE4\xF6.jpg";
    makeJpeg(latin1, 8, 8);
    writeFields(latin1, {{FieldCode::Origin, "Gammelby"}});
    CMainFrame& frame = start();
    frame.OpenFolder(root.c_str());
    // For display each of the three bytes becomes two in UTF-8: E5 turns into C3 A5, E4 into C3 A4
    // and F6 into C3 B6.
    EXPECT_EQ(rowNames(frame), std::vector<std::string>{"latin1_\xC3\xA5\xC3\xA4\xC3\xB6.jpg"});
    ASSERT_EQ(frame.m_shownRecords.size(), 1u);
    EXPECT_EQ(frame.m_shownRecords[0]->GetPath(), latin1) << "the path keeps its bytes";
    ASSERT_TRUE(waitForWorker(frame));
    EXPECT_EQ(cellText(frame, 0, static_cast<int>(ListColumn::Origin)), "Gammelby")
        << "read through its bytes";

    // The same file opened on its own: the call gets the raw bytes, while the row and the title
    // show the converted text.
    frame.OpenFile(latin1.c_str());
    ASSERT_TRUE(waitForWorker(frame));
    EXPECT_EQ(rowNames(frame), std::vector<std::string>{"latin1_\xC3\xA5\xC3\xA4\xC3\xB6.jpg"});
    EXPECT_EQ(windowText(frame), "Kavel - " + root + "/latin1_\xC3\xA5\xC3\xA4\xC3\xB6.jpg");
}

TEST_F(OpenFolderTest, AFolderThatCannotBeReadGivesAnEmptyTitledWindow)
{
    CMainFrame& frame = start();
    // Never created, so there is nothing to walk; the title is still made from the path alone.
    const std::string missing = (dir / "gone").string();
    frame.OpenFolder(missing.c_str());
    ASSERT_TRUE(waitForWorker(frame));
    EXPECT_EQ(frame.m_wndList.GetItemCount(), 0);
    EXPECT_EQ(windowText(frame), "Kavel - gone (" + missing + ")");
    EXPECT_EQ(labels(frame), (std::vector<std::string>{"Folders: 0", "TIFF: 0", "JPEG: 0", "PDF: 0"}));
}

// Has only a directory; each test writes the files it needs into it.
class OpenFileTest : public OpeningTest {
protected:
    testsupport::TempDir dir;
};

TEST_F(OpenFileTest, AFileIsListedAloneAndReadOnceBeforeItsWindowOpens)
{
    testsupport::writeText(dir / "x.JPG", "x");
    const std::string path = (dir / "x.JPG").string();
    size_t loadsWhenWindowOpened = 0;
    // The same file is opened through the chooser and then from the command line, and both must
    // end in the same state.
    for (const bool fromCommandLine : {false, true}) {
        SCOPED_TRACE(fromCommandLine ? "command line" : "Open File");
        fakeLoads();
        // Notes which record's window was asked for and how many loads had been made by then. A
        // count of 1 shows that the file was read before its window opened.
        GetShellHooks().openImageProperty = [&](CMainFrame& frame, CImageData& record) {
            openedRecords.emplace_back(&frame, &record);
            loadsWhenWindowOpened = loads.paths().size();
        };
        CMainFrame* frame = nullptr;
        if (fromCommandLine) {
            // The application of the first pass has to end before another can start with the path
            // as its argument.
            stopApp();
            frame = &start({path});
        } else {
            frame = &start();
            driver.display().answerModal(0, "Open", [&](HWND window) {
                ::SetDlgItemTextA(window, edt1, path.c_str());
                ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(::GetDlgItem(window, IDOK)));
            });
            command(*frame, ID_FILE_OPEN_FILE);
        }
        ASSERT_TRUE(waitForWorker(*frame));
        EXPECT_EQ(rowNames(*frame), std::vector<std::string>{"x.JPG"});
        EXPECT_EQ(loads.paths(), std::vector<std::string>{path}) << "read once, by one thread";
        ASSERT_EQ(openedRecords.size(), 1u);
        EXPECT_EQ(loadsWhenWindowOpened, 1u);
        // A file opened on its own does not enter the recent list, so its newest entry, if there
        // is one, is empty.
        EXPECT_EQ(app->m_pRecentFileList->GetSize() > 0 ? std::string((*app->m_pRecentFileList)[0]) : "", "");
        EXPECT_EQ(windowText(*frame), "Kavel - " + path);
        // The next pass expects exactly one opening and one load of its own.
        openedRecords.clear();
        loads.clear();
    }
}

TEST_F(OpenFileTest, TheChooserOffersPicturesAndDocumentsAndRefusesAMissingName)
{
    for (const char* name : {"x.JPG", "y.tif", "z.Pdf", "notes.txt"})
        testsupport::writeText(dir / name, "x");
    fs::create_directories(dir / "open");
    testsupport::writeText(dir / "open" / "kept.jpg", "x");
    CMainFrame& frame = start();
    // Opened before its parent folder, so that the chooser has an earlier folder it could wrongly
    // start in.
    frame.OpenFolder((dir / "open").string().c_str());
    ASSERT_TRUE(waitForWorker(frame));
    frame.OpenFolder(dir.path().string().c_str());
    ASSERT_TRUE(waitForWorker(frame));
    const std::vector<std::string> before = rowNames(frame);

    std::vector<std::string> types, listed;
    std::string shownFolder, refusal;
    bool stayedOpen = false;
    driver.display().answerModal(0, "Open", [&](HWND dialog) {
        HWND typeBox = ::GetDlgItem(dialog, cmb1);
        for (LRESULT i = 0; i < ::SendMessageA(typeBox, CB_GETCOUNT, 0, 0); ++i) {
            char text[256] = {};
            ::SendMessageA(typeBox, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            types.push_back(text);
        }
        HWND list = ::GetDlgItem(dialog, lst1);
        for (LRESULT i = 0; i < ::SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
            char text[256] = {};
            ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            listed.push_back(text);
        }
        shownFolder = windowText(::GetDlgItem(dialog, stc4));
        // Queued before OK is sent, because the refusal is a modal box of its own that runs inside
        // that call.
        driver.display().answerModal(0, "Open", [&](HWND box) {
            refusal = windowText(::GetDlgItem(box, 0xFFFF));
            driver.key(VK_RETURN);
        });
        ::SetDlgItemTextA(dialog, edt1, "x.jgp");
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
            reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
        // After the refusal is dismissed the chooser must still be there, so that the user can
        // correct the name; the test then cancels it.
        driver.pump();
        stayedOpen = ::IsWindow(dialog) && ::IsWindowVisible(dialog);
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    command(frame, ID_FILE_OPEN_FILE);
    EXPECT_EQ(types, (std::vector<std::string>{"Pictures and documents", "All files"}));
    // The first type is in force, so notes.txt is missing; folders are shown with a slash after
    // the name.
    EXPECT_EQ(listed, (std::vector<std::string>{"../", "open/", "x.JPG", "y.tif", "z.Pdf"}))
        << "any letter case";
    EXPECT_EQ(shownFolder, dir.path().string()) << "it starts in the open folder";
    EXPECT_NE(refusal.find("x.jgp"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("File not found"), std::string::npos) << refusal;
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(rowNames(frame), before) << "the window stays as it was";
}

TEST_F(OpenFileTest, ANewWindowsChooserStartsInTheFolderUsedLast)
{
    for (const char* name : {"Byar/a.jpg", "Gårdar/b.jpg"}) {
        fs::create_directories((dir / name).parent_path());
        testsupport::writeText(dir / name, "x");
    }
    const std::string villages = (dir / "Byar").string(), farms = (dir / "Gårdar").string();
    CMainFrame& first = start();
    // Makes a new window on each call, opens its file chooser, notes the folder shown there and
    // cancels.
    const auto newWindowStartsIn = [&] {
        first.SendMessage(WM_COMMAND, ID_FILE_NEW_FRAME);
        driver.pump();
        auto* window = static_cast<CMainFrame*>(
            CWnd::FromHandlePermanent(app->m_frameWindows[app->m_frameWindows.GetSize() - 1]));
        std::string shown;
        // The empty string fails the caller's comparison, where going on would use a null window.
        if (!window)
            return shown;
        driver.display().answerModal(0, "Open", [&](HWND dialog) {
            shown = windowText(::GetDlgItem(dialog, stc4));
            ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        command(*window, ID_FILE_OPEN_FILE);
        return shown;
    };
    // A file chosen in Open File.
    driver.display().answerModal(0, "Open", [&](HWND dialog) {
        ::SetDlgItemTextA(dialog, edt1, (villages + "/a.jpg").c_str());
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    command(first, ID_FILE_OPEN_FILE);
    ASSERT_TRUE(waitForWorker(first));
    EXPECT_EQ(newWindowStartsIn(), villages);
    // A folder opened by another road (the command line, the recent list, a drop).
    first.OpenFolder(farms.c_str());
    // The farms folder was opened without a chooser, so the next check shows that the starting
    // folder follows any opening and not just a chosen file.
    ASSERT_TRUE(waitForWorker(first));
    EXPECT_EQ(newWindowStartsIn(), farms);
    // A folder that could not be opened is not one to start in.
    first.OpenFolder((dir / "gone").string().c_str());
    ASSERT_TRUE(waitForWorker(first));
    EXPECT_EQ(newWindowStartsIn(), farms);
}

TEST_F(OpenFileTest, AFileOfNoListedTypeLeavesAnEmptyWindowTitledWithIt)
{
    testsupport::writeText(dir / "x.txt", "x");
    const std::string path = (dir / "x.txt").string();
    CMainFrame& frame = start();
    // Gives the window an earlier record, so that the empty list below shows it was cleared. The
    // vector is filled in a lambda because a braced list would have to copy the unique_ptr.
    frame.TakeRecords([] {
        std::vector<std::unique_ptr<CImageData>> records;
        records.push_back(makeRecord("old.jpg", FileType::Jpeg));
        return records;
    }());
    fakeLoads();
    frame.OpenFile(path.c_str());
    ASSERT_TRUE(waitForWorker(frame));
    EXPECT_EQ(frame.m_wndList.GetItemCount(), 0);
    EXPECT_TRUE(frame.m_allRecords.empty());
    EXPECT_EQ(windowText(frame), "Kavel - " + path);
    // With no record made there is nothing to read and no image window to open.
    EXPECT_TRUE(loads.paths().empty());
    EXPECT_TRUE(openedRecords.empty());
}

} // namespace
