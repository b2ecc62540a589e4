/*
 * Drives a path edit control with a browse button through real windows and messages, and checks
 * its text, its parsed paths, its drawing and what its parent is told. The fixture builds a small
 * folder tree and a visible parent that records browse and drop notifications and returns the
 * answer a test has set for them. Dialogs are modal, so a test queues its reply on the driver
 * first and then makes the call that opens the dialog; the reply runs inside that call. Expected
 * paths are built from the tree's two folders, `a` and `b`. The last test runs the file dialog
 * class by itself, without the control.
 */
#include "controls/FilePathEdit.h"

#include "ControlsTestSupport.h"
#include "platform/afx/Exceptions.h"
#include "testsupport/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

using platform::display::TestDriver;

namespace {

// The parent expects this id in the notifications it records, so a control made with another id
// would fail the check if it browsed or took a drop.
constexpr UINT kId = 1042;

// A dialog-like parent that notes the control's notifications and answers them as told.
class NotedParent : public CWnd {
public:
    // Equality is defaulted so that a test can compare a whole sequence of notes, order included,
    // with one expectation.
    struct Note {
        UINT code = 0;
        // Empty when the control passed a null pointer, as after a cancelled browse; that is kept
        // apart from an empty string.
        std::optional<std::string> text;
        bool operator==(const Note&) const = default;
    };
    std::vector<Note> notes;
    // What the parent returns per notification code. A code with no entry answers 0, because the
    // lookup with [] inserts a zero, and 0 lets the control go on.
    std::map<UINT, LRESULT> answers;
    int changes = 0;

    BOOL create()
    {
        ::InitCommonControls();
        return CreateEx(0, nullptr, "Event", WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            // Other senders of WM_NOTIFY pass other structures that share just the header, so
            // nothing beyond `hdr` is read until the code is known to be in the control's range.
            const auto* note = reinterpret_cast<const FileEditNotify*>(lParam);
            if (note->hdr.code >= FILEPATH_NOTIFY_BROWSING && note->hdr.code <= FILEPATH_NOTIFY_DROPPED) {
                EXPECT_EQ(note->hdr.idFrom, kId);
                EXPECT_EQ(note->hdr.hwndFrom, note->pFilePathEdit->m_hWnd);
                // The text is copied into the note, so later checks do not depend on how long the
                // control keeps its buffer.
                notes.push_back({note->hdr.code,
                    note->pszText ? std::optional<std::string>(note->pszText) : std::nullopt});
                // Returned without going to the base class, since this value is the parent's
                // decision: non-zero vetoes a browse, or leaves the control's text alone after a
                // browse or drop.
                return answers[note->hdr.code];
            }
        }
        // The change is counted and then still passed on to the base class, unlike the
        // notifications above.
        if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE)
            ++changes;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Writes a shell link to `target` by its published layout: header and a local base path.
void writeLink(const std::filesystem::path& link, const std::string& target)
{
    std::vector<uint8_t> out;
    // Appends the low byte first: 0x1234ABCD is written as CD AB 34 12.
    const auto u32 = [](std::vector<uint8_t>& to, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            to.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    u32(out, 0x4C);
    for (uint8_t b :
        {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46})
        out.push_back(b);
    u32(out, 0x02); // link information follows
    u32(out, 0x20);
    // 28 bytes are written so far (4 + 16 + 4 + 4). The rest of the 76-byte header stays zero, and
    // the link information then starts at offset 0x4C.
    out.resize(0x4C, 0);
    // Links hold Windows paths, so a target such as /data/a/x.txt is stored as C:\data\a\x.txt.
    // The control is expected to lead back to the form without the drive.
    std::string base = "C:" + target;
    std::replace(base.begin(), base.end(), '/', '\\');
    std::vector<uint8_t> info;
    // Holds the place of the block's total size, which is filled in below once the length is
    // known.
    u32(info, 0);
    u32(info, 0x1C);
    u32(info, 1);
    u32(info, 0x1C); // the volume id right after the header
    // The block's own header is seven 4-byte fields, 0x1C bytes, and the volume id takes 0x11, so
    // the base path starts at offset 45.
    u32(info, 0x1C + 0x11); // then the base path
    u32(info, 0);
    // With a base path of 10 characters this offset is 28 + 17 + 10 + 1 = 56, the last byte of a
    // 57-byte block.
    u32(info, static_cast<uint32_t>(0x1C + 0x11 + base.size() + 1)); // an empty suffix
    // The volume id's own size: four 4-byte fields and the single zero byte after them make 17. A
    // change to those fields must be carried into the offsets above.
    u32(info, 0x11);
    u32(info, 3);
    u32(info, 0x1234ABCD);
    u32(info, 0x10);
    info.push_back(0);
    info.insert(info.end(), base.begin(), base.end());
    // The first zero ends the base path; the second is the whole of the empty suffix.
    info.push_back(0);
    info.push_back(0);
    const auto size = static_cast<uint32_t>(info.size());
    // Writes the real size over the four placeholder bytes, in the same low-byte-first order.
    for (int i = 0; i < 4; ++i)
        info[static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
    out.insert(out.end(), info.begin(), info.end());
    testsupport::writeBytes(link, out);
}

// Reads a window's text through the plain API, so it also serves for dialog controls that have no
// wrapper object. Text beyond 1023 bytes is cut.
std::string textOf(HWND window)
{
    char text[1024] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

class FilePathEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder whose name ends in .txt: it matches the pattern *.txt, so the wildcard cases
        // can show that folders are left out.
        std::filesystem::create_directories(dir / "a/dir.txt");
        std::filesystem::create_directories(dir / "a/sub");
        std::filesystem::create_directories(dir / "b");
        for (const char* name : {"a/x.txt", "a/y.txt", "a/z.doc", "a/g\xC3\xA5rd \xC3\xB6.txt", "b/w.txt"})
            testsupport::writeText(dir / name, "record");
        // Made absolute and free of symbolic links, so comparisons do not depend on how the
        // temporary folder is reached.
        a = std::filesystem::canonical(dir / "a").string();
        b = std::filesystem::canonical(dir / "b").string();
        // The extension is in capitals, so following this link also shows that its letter case
        // does not matter. The link needs `a`, so it is written after the canonical path is known.
        writeLink(a + "/shortcut.LNK", a + "/x.txt");
        ASSERT_TRUE(parent.create());
    }
    // Controls that are locals of a test are destroyed before this runs, so the parent window goes
    // after its children.
    void TearDown() override { parent.DestroyWindow(); }

    // The default place is 300 by 24 pixels. The client edge takes 2 on each side, which leaves 20
    // pixels of height, the number from which the button's default width follows.
    BOOL make(CFilePathEdit& edit, UINT flags, const std::string& text, RECT place = {10, 10, 310, 34})
    {
        return edit.Create(
            flags, WS_EX_CLIENTEDGE, text.c_str(), WS_VISIBLE | ES_AUTOHSCROLL, place, &parent, kId);
    }
    static std::vector<std::string> paths(CFilePathEdit& edit)
    {
        std::vector<std::string> out;
        // The cap of 20 makes a walk that does not end show up as a failed comparison instead of a
        // hanging test. A null start position gives an empty list.
        for (POSITION p = edit.GetStartPosition(); p && out.size() < 20;)
            out.emplace_back(edit.GetNextPath(p).GetString());
        return out;
    }
    // The file dialog of a browse: `name` typed and OK pressed, or Cancel when null.
    void answerFileDialog(const char* name)
    {
        // The button click is posted, not sent, so this callback returns to the dialog's message
        // loop before the dialog ends. `name` is captured as a pointer and must still be valid
        // when the dialog opens.
        driver.display().answerModal(0, "Browse for File", [name](HWND dialog) {
            if (name)
                ::SetDlgItemTextA(dialog, edt1, name);
            ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(name ? IDOK : IDCANCEL, BN_CLICKED), 0);
        });
    }
    // The log grows throughout a test, so callers compare the count before and after a step.
    size_t modals() { return driver.display().modalLog().size(); }
    // A point of the button in screen coordinates.
    static POINT buttonPoint(CFilePathEdit& edit)
    {
        // The button lies outside the client area and its rectangle counts from the window's top
        // left corner, so the window's origin is added and not the client's. With the window at x
        // 10 and a button from 283 to 298, x is 10 + 290 = 300.
        CRect window;
        edit.GetWindowRect(&window);
        const CRect button = edit.GetButtonRect();
        return POINT{
            window.left + (button.left + button.right) / 2, window.top + (button.top + button.bottom) / 2};
    }

    // Members are built in this order and destroyed in reverse, so the parent object goes first
    // and the driver last.
    TestDriver driver;
    controls_test::TestApp app;
    testsupport::TempDir dir;
    std::string a, b;
    NotedParent parent;
};

TEST_F(FilePathEditTest, OneModeMustBeChosenAndRefusedFlagsLeaveNoWindow)
{
    struct Case {
        UINT flags;
        bool accepted;
    };
    // Exactly one of open, save and folder must be given; multiple selection is an addition to a
    // mode and does not count as one.
    const Case cases[]
        = {{FILEPATH_OPEN, true}, {FILEPATH_OPEN | FILEPATH_MULTISELECT, true}, {FILEPATH_FOLDER, true},
            {0, false}, {FILEPATH_OPEN | FILEPATH_SAVE, false}, {FILEPATH_FOLDER | FILEPATH_OPEN, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        CFilePathEdit edit;
        EXPECT_EQ(make(edit, c.flags, ""), c.accepted);
        // A refusal must leave neither a handle in the object nor a child window under the parent.
        // The file dialog's structure exists in the file modes alone, so an accepted folder
        // control returns null for it.
        EXPECT_EQ(edit.GetSafeHwnd() != nullptr, c.accepted);
        EXPECT_EQ(::GetDlgItem(parent, kId) != nullptr, c.accepted);
        EXPECT_EQ(edit.GetOpenFileName() != nullptr, c.accepted && !(c.flags & FILEPATH_FOLDER));
        if (edit.GetSafeHwnd())
            edit.DestroyWindow();
    }

    // A dialog's edit with refused flags cannot be attached.
    ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 50, 200, 24, parent,
        reinterpret_cast<HMENU>(1043), nullptr, nullptr);
    // The edit already exists here, as in a dialog template, so the refusal cannot come back as a
    // failed create and is reported by an exception.
    CFilePathEdit refused;
    CDataExchange exchange(&parent, FALSE);
    bool threw = false;
    try {
        DDX_FilePathEdit(&exchange, 1043, refused, FILEPATH_OPEN | FILEPATH_SAVE);
    } catch (CNotSupportedException* e) {
        threw = true;
        // MFC exceptions are thrown as pointers, and whoever catches one has to release it with
        // Delete.
        e->Delete();
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(refused.GetSafeHwnd(), nullptr);

    // With good flags it attaches, and a later saving exchange parses the text.
    CFilePathEdit attached;
    // The exchange was made with FALSE, so this call loads; it attaches the object to the window
    // that already has id 1043.
    DDX_FilePathEdit(&exchange, 1043, attached, FILEPATH_OPEN);
    ASSERT_EQ(attached.GetSafeHwnd(), ::GetDlgItem(parent, 1043));
    attached.SetWindowText((a + "/x.txt").c_str());
    CDataExchange saving(&parent, TRUE);
    DDX_FilePathEdit(&saving, 1043, attached, FILEPATH_OPEN);
    // A cleared mark is the sign that the saving exchange has parsed the text set just before.
    EXPECT_FALSE(attached.m_bTextChanged);
}

TEST_F(FilePathEditTest, AnAutoDeletingControlGoesWithItsWindowButNotWithARefusedCreate)
{
    auto* edit = new CFilePathEdit(TRUE);
    ASSERT_TRUE(make(*edit, FILEPATH_OPEN, ""));
    // Kept aside because `edit` points to a deleted object once the window is destroyed.
    const HWND window = edit->m_hWnd;
    ::DestroyWindow(window); // the object goes too; the leak check finds it otherwise
    EXPECT_FALSE(::IsWindow(window));

    auto* refused = new CFilePathEdit(TRUE);
    // Flags without a mode are refused before a window exists, so there is no window destruction
    // that could delete the object.
    EXPECT_FALSE(make(*refused, 0, ""));
    EXPECT_EQ(refused->GetSafeHwnd(), nullptr);
    delete refused; // still the caller's
}

TEST_F(FilePathEditTest, EachFileModeAsksOnlyItsOwnQuestion)
{
    CFilePathEdit edit;
    ASSERT_TRUE(make(edit, FILEPATH_OPEN, ""));
    // Both bits are masked, so the comparison shows that one is set and the other is clear. After
    // the change to saving the two must have swapped, not added up.
    EXPECT_EQ(edit.GetOpenFileName()->Flags & (OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT), OFN_FILEMUSTEXIST);
    ASSERT_TRUE(edit.SetFlags(FILEPATH_SAVE));
    EXPECT_EQ(edit.GetOpenFileName()->Flags & (OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT), OFN_OVERWRITEPROMPT);

    // So saving under a new name after an open is not refused as a missing file.
    edit.SetWindowText((a + "/x.txt").c_str());
    driver.display().answerModal(0, "Kavel", [](HWND box) { ::PostMessageA(box, WM_COMMAND, IDOK, 0); });
    answerFileDialog("new.txt");
    edit.ButtonClicked();
    // new.txt is not on the disk, and its name was typed without a folder. The full path in the
    // second note shows that it was accepted and completed with the folder of the text before it.
    const std::vector<NotedParent::Note> expected{
        {FILEPATH_NOTIFY_BROWSING, std::nullopt}, {FILEPATH_NOTIFY_BROWSED, a + "/new.txt"}};
    EXPECT_EQ(parent.notes, expected);
    EXPECT_EQ(textOf(edit), a + "/new.txt");

    // The caller may change the dialog's flags, and the control follows them.
    edit.GetOpenFileName()->Flags |= OFN_ALLOWMULTISELECT | OFN_NODEREFERENCELINKS;
    // The flags are read back from the dialog's structure: the bit for several files returns as
    // multiple selection, and the one against following links returns as keeping shortcuts.
    EXPECT_EQ(edit.GetFlags(), FILEPATH_SAVE | FILEPATH_MULTISELECT | FILEPATH_KEEP_SHORTCUTS);
}

TEST_F(FilePathEditTest, TheTextIsParsedIntoFullPaths)
{
    struct Case {
        const char* name;
        UINT flags;
        std::string text;
        std::vector<std::string> paths;
    };
    const std::string garden = a + "/g\xC3\xA5rd \xC3\xB6.txt";
    // A bare name after the first entry belongs to the first entry's folder: "a/x.txt; y.txt"
    // gives a/y.txt, and "b" gives a/b, not the sibling folder. No a/b exists, so plain entries
    // are not checked against the disk. Patterns are matched against it: *.txt gives three files
    // in name order and leaves out the folder dir.txt, while ?.txt matches x and y, of which
    // single selection keeps x.
    const Case cases[] = {
        {"single selection takes the first", FILEPATH_OPEN, a + "/x.txt; y.txt", {a + "/x.txt"}},
        {"multiple selection", FILEPATH_OPEN | FILEPATH_MULTISELECT, a + "/x.txt; y.txt",
            {a + "/x.txt", a + "/y.txt"}},
        {"separators and blanks around entries", FILEPATH_OPEN | FILEPATH_MULTISELECT,
            " ;; " + a + "/x.txt  ;;y.txt \t; b ;", {a + "/x.txt", a + "/y.txt", a + "/b"}},
        {"a complete further entry", FILEPATH_OPEN | FILEPATH_MULTISELECT, a + "/x.txt; " + b + "/w.txt",
            {a + "/x.txt", b + "/w.txt"}},
        {"only separators", FILEPATH_OPEN | FILEPATH_MULTISELECT, " ; ;  ", {}},
        {"empty", FILEPATH_OPEN, "", {}},
        {"a name beyond ASCII", FILEPATH_OPEN, garden, {garden}},
        {"the root keeps its slash", FILEPATH_FOLDER, "/", {"/"}},
        {"a folder loses it", FILEPATH_FOLDER, a + "/", {a}},
        {"only the first folder", FILEPATH_FOLDER, a + "; " + b, {a}},
        {"or gets it", FILEPATH_FOLDER | FILEPATH_FOLDER_SLASH, a, {a + "/"}},
        {"wildcards: files only", FILEPATH_OPEN | FILEPATH_MULTISELECT | FILEPATH_WILDCARDS, a + "/*.txt",
            {garden, a + "/x.txt", a + "/y.txt"}},
        {"wildcards: the first without multiple selection", FILEPATH_OPEN | FILEPATH_WILDCARDS, a + "/?.txt",
            {a + "/x.txt"}},
        {"wildcards matching nothing", FILEPATH_OPEN | FILEPATH_WILDCARDS, a + "/*.pdf", {}},
        {"a link is followed when opening", FILEPATH_OPEN, a + "/shortcut.LNK", {a + "/x.txt"}},
        {"kept when asked", FILEPATH_OPEN | FILEPATH_KEEP_SHORTCUTS, a + "/shortcut.LNK",
            {a + "/shortcut.LNK"}},
        {"kept when saving", FILEPATH_SAVE, a + "/shortcut.LNK", {a + "/shortcut.LNK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFilePathEdit edit;
        ASSERT_TRUE(make(edit, c.flags, c.text));
        EXPECT_EQ(paths(edit), c.paths);
        // The start position must be null exactly when there are no paths, since callers use it as
        // the test for an empty list.
        EXPECT_EQ(edit.GetStartPosition() == nullptr, c.paths.empty());
        edit.DestroyWindow();
    }

    CFilePathEdit edit;
    ASSERT_TRUE(make(edit, FILEPATH_OPEN, a + "/x.txt"));
    // Asking for the next path from a null position is a caller's error that throws, so loops have
    // to test the position before the call.
    POSITION none = nullptr;
    bool threw = false;
    try {
        edit.GetNextPath(none);
    } catch (CInvalidArgException* e) {
        threw = true;
        e->Delete();
    }
    EXPECT_TRUE(threw);
}

TEST_F(FilePathEditTest, TypingMarksTheTextForParsingAndTheParentStillHearsOfIt)
{
    CFilePathEdit edit;
    ASSERT_TRUE(make(edit, FILEPATH_OPEN | FILEPATH_MULTISELECT, a + "/x.txt"));
    // This first walk parses the text, so the second one below can be right only if typing marks
    // it for parsing again.
    EXPECT_EQ(paths(edit), (std::vector<std::string>{a + "/x.txt"}));
    const int changesBefore = parent.changes;
    const int end = edit.GetWindowTextLength();
    // An empty selection at the end makes the typed characters append instead of replacing text.
    edit.SetSel(end, end);
    for (char c : std::string("; y.txt"))
        edit.SendMessage(WM_CHAR, static_cast<unsigned char>(c));
    EXPECT_EQ(paths(edit), (std::vector<std::string>{a + "/x.txt", a + "/y.txt"}));
    // The control needs the change message itself, yet must let it through to the parent. More
    // than one change may be counted, as the characters arrive singly.
    EXPECT_GT(parent.changes, changesBefore);
}

TEST_F(FilePathEditTest, TheButtonTakesItsWidthFromTheClientArea)
{
    CFilePathEdit edit;
    ASSERT_TRUE(make(edit, FILEPATH_OPEN, ""));
    // An ordinary edit of the same size and edge, whose client area shows what the control's would
    // be without a button.
    HWND plain = ::CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 50, 300, 24,
        parent, nullptr, nullptr, nullptr);
    CRect reference;
    ::GetClientRect(plain, &reference);
    CRect client;
    edit.GetClientRect(&client);
    // The first flags already carved the button: eight tenths of the client height.
    EXPECT_EQ(edit.GetButtonRect().Width(), reference.Height() * 8 / 10);
    EXPECT_EQ(client.Width(), reference.Width() - reference.Height() * 8 / 10);

    // The setter returns the width it replaces, here still the default one.
    EXPECT_EQ(edit.SetButtonWidth(15), reference.Height() * 8 / 10);
    edit.GetClientRect(&client);
    EXPECT_EQ(edit.GetButtonRect().Width(), 15);
    EXPECT_EQ(edit.GetButtonRect().Height(), reference.Height());
    EXPECT_EQ(client.Width(), reference.Width() - 15);
    CRect window;
    edit.GetWindowRect(&window);
    // For a window 300 wide the right side is at 298, since the client edge takes the last 2
    // pixels.
    EXPECT_EQ(edit.GetButtonRect().right, window.Width() - 2) << "inside the client edge, at the right";

    // A width of -1 brings back the default computed from the height; the return value is the 15
    // set before.
    EXPECT_EQ(edit.SetButtonWidth(-1), 15);
    EXPECT_EQ(edit.GetButtonRect().Width(), reference.Height() * 8 / 10);

    ASSERT_TRUE(edit.SetFlags(FILEPATH_OPEN | FILEPATH_BUTTON_LEFT));
    EXPECT_EQ(edit.GetButtonRect().left, 2);
    POINT origin{0, 0};
    edit.ClientToScreen(&origin);
    // With the button on the left the client area starts after the edge and the button: 2 + 16 =
    // 18 pixels from the window's side. `window` is still valid here because changing the flags
    // does not move the window.
    EXPECT_EQ(origin.x - window.left, 2 + edit.GetButtonRect().Width());
    // The button must answer as border on this side too, because its clicks are expected as
    // non-client messages.
    EXPECT_EQ(
        edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(buttonPoint(edit).x, buttonPoint(edit).y)), HTBORDER);
}

TEST_F(FilePathEditTest, TheButtonIsPressedByTheMouseAndBrowsesOnlyWhenReleasedOverIt)
{
    CFilePathEdit edit;
    ASSERT_TRUE(make(edit, FILEPATH_OPEN, a + "/x.txt"));
    edit.SetButtonWidth(15);
    // Lets waiting paint messages run before pixels are read.
    driver.pump();
    const POINT button = buttonPoint(edit);
    EXPECT_EQ(edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(button.x, button.y)), HTBORDER);
    CRect window;
    edit.GetWindowRect(&window);
    EXPECT_EQ(edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + 20, button.y)), HTCLIENT);

    // Fifteen pixels wide: one-pixel dots three apart, the first at x 4, in the middle row.
    const CRect r = edit.GetButtonRect();
    // In window coordinates: a button at left 283, top 2, and 20 high puts the first dot at x 287,
    // y 12.
    const int dotX = r.left + 4, dotY = r.top + r.Height() / 2;
    const COLORREF ink = ::GetSysColor(COLOR_BTNTEXT);
    EXPECT_EQ(driver.windowPixel(edit, dotX, dotY), ink);
    EXPECT_EQ(driver.windowPixel(edit, dotX + 3, dotY), ink);
    // One pixel right and down of a dot is blank in the normal state, so this same point can show
    // the shift when the button is pressed.
    EXPECT_NE(driver.windowPixel(edit, dotX + 1, dotY + 1), ink);

    // The press is sent by hand and does not move the pointer, so the pointer is brought to the
    // same place first.
    driver.moveTo(nullptr, button);
    edit.SendMessage(WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(button.x, button.y));
    // The low three bits hold how the button is drawn, 1 for normal and 2 for pressed. The bit of
    // value 8 is the flat look and is masked off.
    EXPECT_EQ(edit.GetButtonState() & 7, 2u);
    EXPECT_EQ(::GetCapture(), edit.m_hWnd);
    EXPECT_EQ(::GetFocus(), edit.m_hWnd);
    EXPECT_EQ(driver.windowPixel(edit, dotX + 1, dotY + 1), ink) << "pressed, the dots move by one pixel";
    EXPECT_NE(driver.windowPixel(edit, dotX, dotY), ink);

    // Let go elsewhere: nothing opens.
    driver.moveTo(nullptr, POINT{window.left + 20, button.y});
    EXPECT_EQ(edit.GetButtonState() & 7, 1u) << "drawn normal while the mouse is off it";
    // While the control holds the capture the release comes as a client message, even though the
    // button is outside the client area. Letting go must free the capture whether or not a browse
    // follows.
    edit.SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_TRUE(parent.notes.empty());

    // Let go over it: the browse runs.
    driver.moveTo(nullptr, button);
    edit.SendMessage(WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(button.x, button.y));
    answerFileDialog(nullptr);
    edit.SendMessage(WM_LBUTTONUP, 0, 0);
    // A cancelled dialog still gives the second notification, with a null text, and the control's
    // text stays as it was.
    const std::vector<NotedParent::Note> expected{
        {FILEPATH_NOTIFY_BROWSING, std::nullopt}, {FILEPATH_NOTIFY_BROWSED, std::nullopt}};
    EXPECT_EQ(parent.notes, expected);
    EXPECT_EQ(textOf(edit), a + "/x.txt");

    // A quick click whose release was routed before the press took the capture arrives as a
    // frame message, and counts the same.
    parent.notes.clear();
    edit.SendMessage(WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(button.x, button.y));
    answerFileDialog(nullptr);
    edit.SendMessage(WM_NCLBUTTONUP, HTBORDER, MAKELPARAM(button.x, button.y));
    EXPECT_EQ(parent.notes, expected);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(FilePathEditTest, CtrlAndFullStopBrowseWhileFullStopAloneTypesIt)
{
    CFilePathEdit edit;
    ASSERT_TRUE(make(edit, FILEPATH_OPEN, "scan"));
    edit.SetFocus();
    // Puts the caret after the four letters of "scan", so the typed full stop lands at the end.
    edit.SetSel(4, 4);
    driver.key(0xBE);
    EXPECT_EQ(textOf(edit), "scan.");
    EXPECT_TRUE(parent.notes.empty());
    // The count is taken after the plain key, so the one new dialog can come only from the key
    // with Ctrl.
    const size_t before = modals();
    answerFileDialog(nullptr);
    driver.key(0xBE, platform::display::Ctrl);
    EXPECT_EQ(modals(), before + 1);
    ASSERT_EQ(parent.notes.size(), 2u);
    // The text still has a single full stop: with Ctrl the key opens the browse and its character
    // is not typed as well.
    EXPECT_EQ(textOf(edit), "scan.");
}

TEST_F(FilePathEditTest, NothingIsDrawnOnAButtonUnderThreePixelsHigh)
{
    CFilePathEdit edit;
    ASSERT_TRUE(make(edit, FILEPATH_OPEN, "", {10, 10, 310, 16})); // two pixels of client height
    edit.SetButtonWidth(15);
    driver.pump();
    const CRect r = edit.GetButtonRect();
    // Makes sure that the short window really gives such a button; otherwise the pixel checks
    // below would test the wrong case.
    ASSERT_LT(r.Height(), 3);
    const POINT button = buttonPoint(edit);
    driver.moveTo(nullptr, button);
    edit.SendMessage(WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(button.x, button.y));
    // The press has been sent by now, so the scan covers the moment at which a pressed look would
    // be drawn.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            EXPECT_NE(driver.windowPixel(edit, x, y), ::GetSysColor(COLOR_BTNSHADOW)) << x << "," << y;
    // The whole value is compared: the state stays normal although the press hit the button's
    // middle.
    EXPECT_EQ(edit.GetButtonState(), 1u);
    edit.SendMessage(WM_LBUTTONUP, 0, 0);
}

TEST_F(FilePathEditTest, BrowsingIsToldBeforeAndAfterAndTheParentMayTakeOver)
{
    struct Case {
        const char* name;
        // The parent's answers to the two notifications. Non-zero to the first stops the dialog
        // from opening; non-zero to the second keeps the chosen name out of the text.
        LRESULT browsing, browsed;
        const char* chosen; // typed in the dialog, or null to cancel
        bool dialog;
        std::vector<NotedParent::Note> notes;
        std::string text;
    };
    const std::string first = a + "/x.txt";
    // In the notes, 1 is the code told before browsing and 2 the one told after. The vetoed case
    // has just the first, and its "y.txt" is not typed anywhere.
    const Case cases[] = {
        {"vetoed", 1, 0, "y.txt", false, {{1, std::nullopt}}, first},
        {"chosen", 0, 0, "y.txt", true, {{1, std::nullopt}, {2, a + "/y.txt"}}, a + "/y.txt"},
        {"taken over", 0, 1, "y.txt", true, {{1, std::nullopt}, {2, a + "/y.txt"}}, first},
        {"cancelled", 0, 0, nullptr, true, {{1, std::nullopt}, {2, std::nullopt}}, first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent.notes.clear();
        parent.answers = {{FILEPATH_NOTIFY_BROWSING, c.browsing}, {FILEPATH_NOTIFY_BROWSED, c.browsed}};
        CFilePathEdit edit;
        ASSERT_TRUE(make(edit, FILEPATH_OPEN, first));
        std::string startName;
        // A reply is queued only where a dialog is due, so the vetoed case leaves none behind for
        // the next one.
        if (c.dialog)
            driver.display().answerModal(0, "Browse for File", [&](HWND dialog) {
                startName = textOf(::GetDlgItem(dialog, edt1));
                if (c.chosen)
                    ::SetDlgItemTextA(dialog, edt1, c.chosen);
                ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(c.chosen ? IDOK : IDCANCEL, BN_CLICKED), 0);
            });
        const size_t before = modals();
        edit.ButtonClicked();
        EXPECT_EQ(modals() - before, c.dialog ? 1u : 0u);
        EXPECT_EQ(parent.notes, c.notes);
        EXPECT_EQ(textOf(edit), c.text);
        if (c.dialog) {
            EXPECT_EQ(startName, "x.txt") << "the dialog starts at the file of the text";
            // The starting folder is set for the length of one browse and must be null again
            // afterwards.
            EXPECT_EQ(edit.GetOpenFileName()->lpstrInitialDir, nullptr) << "only for that browse";
        }
        edit.DestroyWindow();
    }
}

TEST_F(FilePathEditTest, DroppedFilesAreTakenByTheSelectionMode)
{
    struct Case {
        const char* name;
        UINT flags;
        LRESULT answer;
        std::string text;
    };
    // Single selection takes the first of three files. Multiple selection writes the first in
    // full, a file of the same folder by its name, and one of another folder in full again:
    // "a/x.txt; y.txt; b/w.txt".
    const Case cases[] = {
        {"single selection", FILEPATH_OPEN, 0, a + "/x.txt"},
        {"multiple selection", FILEPATH_OPEN | FILEPATH_MULTISELECT, 0, a + "/x.txt; y.txt; " + b + "/w.txt"},
        {"a link dropped is followed", FILEPATH_OPEN, 0, a + "/x.txt"},
        {"taken over", FILEPATH_OPEN, 1, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent.notes.clear();
        parent.answers = {{FILEPATH_NOTIFY_DROPPED, c.answer}};
        CFilePathEdit edit;
        ASSERT_TRUE(make(edit, c.flags, "before"));
        ::DragAcceptFiles(edit, TRUE);
        // The word "link" in the case's name decides what is dropped, so renaming a case can
        // change what it tests.
        const std::string firstDropped
            = std::string(c.name).find("link") != std::string::npos ? a + "/shortcut.LNK" : a + "/x.txt";
        driver.dropFiles(edit, POINT{20, 10}, {firstDropped, a + "/y.txt", b + "/w.txt"});
        driver.pump();
        // A parent that takes over still gets the dropped path, a/x.txt, while the text stays
        // "before"; so the note's text cannot be taken from `c.text` there. For the link the note
        // holds its target.
        const std::string dropped = c.answer ? (c.flags & FILEPATH_MULTISELECT ? "" : a + "/x.txt") : c.text;
        EXPECT_EQ(parent.notes, (std::vector<NotedParent::Note>{{FILEPATH_NOTIFY_DROPPED, dropped}}));
        EXPECT_EQ(textOf(edit), c.text);
        edit.DestroyWindow();
    }
}

TEST_F(FilePathEditTest, FolderModeBrowsesFromTheTextAndTakesTheChoice)
{
    struct Case {
        const char* name;
        UINT flags;
        const char* choose; // a folder chosen in the chooser before OK, or "" for none; null cancels
        std::string text;
    };
    const std::string other = b;
    // The text starts as a/sub/ with a slash. Accepting rewrites it by the flags, so even the
    // unchanged folder comes back as a/sub; cancelling leaves it alone, slash included.
    const Case cases[] = {
        {"the text's folder is chosen", FILEPATH_FOLDER, "", a + "/sub"},
        {"another folder", FILEPATH_FOLDER, "b", b},
        {"with its slash", FILEPATH_FOLDER | FILEPATH_FOLDER_SLASH, "b", b + "/"},
        {"cancelled", FILEPATH_FOLDER, nullptr, a + "/sub/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent.notes.clear();
        CFilePathEdit edit;
        ASSERT_TRUE(make(edit, c.flags, a + "/sub/"));
        driver.display().answerModal(0, "Browse for Folder", [&](HWND dialog) {
            // A non-empty `choose` only says that a selection is made; the folder selected is `b`.
            if (c.choose && *c.choose)
                ::SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(b.c_str()));
            ::PostMessageA(dialog, WM_COMMAND, c.choose ? IDOK : IDCANCEL, 0);
        });
        edit.ButtonClicked();
        EXPECT_EQ(textOf(edit), c.text);
        ASSERT_EQ(parent.notes.size(), 2u);
        // The parent is told the same string that ends up as the text, with the slash if the flags
        // ask for it.
        EXPECT_EQ(parent.notes[1].text, c.choose ? std::optional<std::string>(c.text) : std::nullopt);
        edit.DestroyWindow();
    }
}

TEST_F(FilePathEditTest, TheFlatLookShowsTheRaisedButtonOnlyUnderTheMouseOrWithTheFocus)
{
    CFilePathEdit edit;
    ASSERT_TRUE(make(edit, FILEPATH_OPEN | FILEPATH_FLAT | FILEPATH_GREY_DOTS, ""));
    edit.SetButtonWidth(15);
    driver.pump();
    const CRect r = edit.GetButtonRect();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // If the colour scheme gave both the same value, the checks for a missing or present raised
    // edge would prove nothing.
    ASSERT_NE(face, highlight);
    EXPECT_NE(edit.GetButtonState() & 8, 0u);
    EXPECT_EQ(driver.windowPixel(edit, r.left + 3, r.top), face) << "no raised edge";
    EXPECT_EQ(driver.windowPixel(edit, r.left, r.top + 3), ::GetSysColor(COLOR_WINDOW)) << "the thin edge";
    CRect client;
    edit.GetClientRect(&client);
    EXPECT_EQ(driver.windowPixel(edit, 1, 5), ::GetSysColor(COLOR_WINDOW)) << "the thin frame";

    // Grey dots: the text colour made grey.
    const int level
        = (30 * GetRValue(::GetSysColor(COLOR_BTNTEXT)) + 59 * GetGValue(::GetSysColor(COLOR_BTNTEXT))
              + 11 * GetBValue(::GetSysColor(COLOR_BTNTEXT)))
        / 100;
    EXPECT_EQ(driver.windowPixel(edit, r.left + 4, r.top + r.Height() / 2), RGB(level, level, level));

    // The mouse over the frame raises it.
    const POINT button = buttonPoint(edit);
    // The frame's mouse message is sent directly, with the button's screen point, and must clear
    // the flat bit and redraw at once.
    edit.SendMessage(WM_NCMOUSEMOVE, HTBORDER, MAKELPARAM(button.x, button.y));
    EXPECT_EQ(edit.GetButtonState() & 8, 0u);
    EXPECT_NE(driver.windowPixel(edit, r.left + 3, r.top), face) << "the raised edge";
    ::ReleaseCapture();

    // The capture has been released, so what follows is about the focus: gaining it raises the
    // button, and giving it to the parent makes it flat again.
    edit.SetFocus();
    EXPECT_EQ(edit.GetButtonState() & 8, 0u);
    parent.SetFocus();
    EXPECT_NE(edit.GetButtonState() & 8, 0u) << "flat again without the focus";
}

TEST_F(FilePathEditTest, TipsAnswerForTheButtonAndTheText)
{
    CFilePathEdit edit;
    ASSERT_TRUE(make(edit, FILEPATH_OPEN | FILEPATH_BUTTON_TIP | FILEPATH_TEXT_TIP, ""));
    edit.SetTextTip("The picture's source");
    // A message loop would normally pass mouse moves through PreTranslateMessage; here one is
    // built by hand, and the tip window must exist after it.
    MSG move{};
    move.hwnd = edit.m_hWnd;
    move.message = WM_MOUSEMOVE;
    move.lParam = MAKELPARAM(5, 5);
    edit.PreTranslateMessage(&move);
    ASSERT_NE(edit.GetToolTip().GetSafeHwnd(), nullptr);
    EXPECT_EQ(edit.GetToolTip().SendMessage(TTM_GETTOOLCOUNT), 2);
    // Plays the tip window's request for text. Tool 1 is the button and tool 2 the text area; the
    // answer is copied before `info` goes out of scope.
    const auto ask = [&](UINT_PTR tool) {
        NMTTDISPINFOA info;
        info.hdr.hwndFrom = edit.GetToolTip().m_hWnd;
        info.hdr.idFrom = tool;
        info.hdr.code = TTN_NEEDTEXTA;
        edit.SendMessage(WM_NOTIFY, tool, reinterpret_cast<LPARAM>(&info));
        return std::string(info.lpszText ? info.lpszText : "");
    };
    EXPECT_EQ(ask(1), "Browse");
    EXPECT_EQ(ask(2), "The picture's source");

    CFilePathEdit plain;
    // This control gets an id of its own because the first still exists when it is created.
    ASSERT_TRUE(plain.Create(FILEPATH_OPEN, 0, "", WS_VISIBLE, {10, 60, 310, 84}, &parent, kId + 1));
    edit.DestroyWindow();
    MSG again{};
    again.hwnd = plain.m_hWnd;
    again.message = WM_MOUSEMOVE;
    again.lParam = MAKELPARAM(5, 5);
    plain.PreTranslateMessage(&again);
    EXPECT_EQ(plain.GetToolTip().GetSafeHwnd(), nullptr) << "no tips asked for";
}

TEST_F(FilePathEditTest, TheDialogKeepsNamesThatOverflowItsBufferAndWalksThem)
{
    CFilePathDialog dialog(TRUE, nullptr, nullptr,
        OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT, nullptr, &parent);
    // Too small on purpose: the three names with their closing zeros alone take 18 bytes, before
    // the folder is counted.
    dialog.m_ofn.nMaxFile = 16;
    // Points into the fixture's string, which outlives the dialog.
    dialog.m_ofn.lpstrInitialDir = a.c_str();
    std::string okText;
    driver.display().answerModal(0, "Open", [&](HWND window) {
        okText = textOf(::GetDlgItem(window, IDOK));
        ::SetDlgItemTextA(window, edt1, "\"x.txt\" \"y.txt\" \"z.doc\"");
        // A folder row chosen tells the selection without touching the typed names.
        ::SendDlgItemMessageA(window, lst1, LB_SETCURSEL, 0, 0);
        ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(lst1, LBN_SELCHANGE),
            reinterpret_cast<LPARAM>(::GetDlgItem(window, lst1)));
        ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK) << "too small a buffer still gives the names";
    EXPECT_EQ(okText, "OK");
    ASSERT_TRUE(dialog.HasOwnBuffers());
    std::vector<std::string> names;
    // The cap of 10 ends a walk that would otherwise not stop, and the comparison then fails.
    for (POSITION p = dialog.GetStartPosition(); p && names.size() < 10;)
        names.emplace_back(dialog.GetNextPathName(p).GetString());
    EXPECT_EQ(names, (std::vector<std::string>{a + "/x.txt", a + "/y.txt", a + "/z.doc"}));
}

} // namespace
