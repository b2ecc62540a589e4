#include "editor/ImageProperty.h"

#include "editor/EditorMessages.h"
#include "editor/ReadOnlyText.h"
#include "editor/RecordWindows.h"
#include "editor/SaveConflictDlg.h"
#include "editor/SaveResultText.h"
#include "editor/SystemReasonText.h"
#include "editor/UnkeptCharacters.h"
#include "records/DisplayName.h"
#include "records/FileTypes.h"
#include "records/HandlerResult.h"
#include "records/ImageData.h"
#include "records/OwnSchema.h"
#include "records/PathExists.h"
#include "records/RecordMerge.h"
#include "records/StringFunctions.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"
#include "shell/KavelListCtrl.h"
#include "shell/MainFrame.h"

#include "platform/codepage.h"
#include "platform/filefacts.h"
#include "platform/gdiscope.h"
#include "platform/shell.h"

#include <cerrno>
#include <string>

#include <sys/stat.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
// The line that says why a record cannot be saved stands out from the path above it.
constexpr COLORREF kNoticeRed = RGB(160, 0, 0);
// The sheet's top-left corner lies this far left of and above its host's.
constexpr int kSheetInset = 7;
// Posted to the window itself once it is made: the page shown takes the focus.
constexpr UINT kFocusFirstField = WM_APP + 135;
// Posted once a record is shown: a file that could not be read is told at once.
constexpr UINT kTellReadFailure = WM_APP + 136;
// Posted by the file watch when the shown record's file may have changed.
constexpr UINT kFileChanged = WM_APP + 137;
// While a question of this window is open a change of the file is looked at again later.
constexpr UINT_PTR kLookAgainTimer = 137;
constexpr UINT kLookAgainDelay = 500; // ms
constexpr COLORREF kChangedText = RGB(160, 0, 0);
// The header band's places, in dialog units: the path where the template puts it, where it
// goes up to with a line under it, and the two rows of that line.
constexpr RECT kPathPlace{53, 11, 503, 22};
constexpr int kPathRaised = 3;
constexpr RECT kLinesPlace{53, 14, 523, 32};

// Whether the last load could not open the record's file for a reason the user should hear. A
// file that is not there has its own message, and a folder without its folder file is usual.
bool couldNotRead(const CImageData& record)
{
    return record.m_openError != 0 && record.m_openError != ENOENT;
}

// The modes of the record's file and of the folder a save writes in; 0 for one not there.
CImageProperty::FileModes modesOf(const CImageData& record)
{
    const auto modeOf = [](const std::string& path) -> unsigned {
        struct stat facts { };
        return ::stat(path.c_str(), &facts) == 0 ? facts.st_mode : 0;
    };
    const std::string folder
        = record.m_type == FileType::Folder ? record.m_path : GetParentPath(record.m_path);
    return {modeOf(record.m_path), modeOf(folder)};
}

std::string readFailureText(const CImageData& record)
{
    return FormatString(LoadStringResourceStd(IDS_FILE_NOT_READ).c_str(), DisplayName(record.m_path).c_str(),
        SystemReasonText(record.m_openError).c_str());
}

} // namespace

bool ReloadRecord(CImageData& record, CMainFrame* frame)
{
    // A file gone since it was listed has nothing to give: emptied, the record would show as
    // if it had never been described.
    if (!PathExists(record.m_path.c_str()))
        return false;
    std::unique_lock<RecordsLock> hold;
    if (frame)
        hold = frame->LockRecords();
    record.ResetForRead();
    record.Load();
    return true;
}

void ShowFileMissing(CWnd& owner, const CImageData& record)
{
    const std::string text = FormatString(
        LoadStringResourceStd(IDS_CANNOT_FIND_FILE).c_str(), DisplayName(record.m_path).c_str());
    owner.MessageBox(text.c_str(), LoadStringResource(IDS_PRODUCT), MB_OK | MB_ICONERROR);
}

BEGIN_MESSAGE_MAP(CImageProperty, CDialog)
ON_COMMAND(IDOK, OnSave)
ON_COMMAND(IDC_RECORD_PREVIOUS, OnPrevious)
ON_COMMAND(IDC_RECORD_NEXT, OnNext)
ON_COMMAND(IDC_RECORD_REVERT, OnRevert)
ON_STN_DBLCLK(IDC_RECORD_KIND_ICON, OnShowInFolder)
ON_REGISTERED_MESSAGE(WM_IMAGEDATA_CHANGED, OnDataChanged)
ON_REGISTERED_MESSAGE(WM_SHOWIMGPROP, OnShowImageData)
ON_REGISTERED_MESSAGE(WM_LINKLABEL_CLICKED, OnLinkClicked)
ON_MESSAGE(kFocusFirstField, OnFocusFirstField)
ON_MESSAGE(kTellReadFailure, OnTellReadFailure)
ON_MESSAGE(kFileChanged, OnFileChanged)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CImageProperty::CImageProperty(CWnd* parent)
    : CDialog(IDD_RECORD_WINDOW, parent)
{ }

CImageProperty::~CImageProperty() = default;

void CImageProperty::SetImageData(CImageData* record)
{
    m_pImageData = record;
    m_sheet.m_pImageData = record;
    if (record)
        m_sheet.m_page1.m_pImageData = record;
}

CKavelListCtrl* CImageProperty::GetBrowserList() const
{
    if (!m_hBrowserList || !::IsWindow(m_hBrowserList))
        return nullptr;
    return dynamic_cast<CKavelListCtrl*>(CWnd::FromHandlePermanent(m_hBrowserList));
}

CMainFrame* CImageProperty::GetMainFrameWnd() const
{
    if (!m_hMainFrame || !::IsWindow(m_hMainFrame))
        return nullptr;
    return dynamic_cast<CMainFrame*>(CWnd::FromHandlePermanent(m_hMainFrame));
}

void CImageProperty::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_RECORD_PATH, m_strPath);
    DDX_Control(dx, IDC_RECORD_KIND_ICON, m_iconStatic);
    DDX_Control(dx, IDC_RECORD_PREVIOUS, m_btnPrevious);
    DDX_Control(dx, IDC_RECORD_NEXT, m_btnNext);
    DDX_Control(dx, IDOK, m_btnSave);
    DDX_Control(dx, IDC_RECORD_PATH, m_pathLink);
    DDX_Control(dx, IDC_RECORD_HEADER, m_headerStatic);
    DDX_Control(dx, IDC_RECORD_FILE_CHANGED, m_changedLine);
    DDX_Control(dx, IDC_RECORD_READ_ONLY_LINE, m_readOnlyLine);
}

BOOL CImageProperty::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_hTracked = m_hWnd;
    TrackRecordWindow(m_hTracked);
    m_headerStatic.SetBackgroundColor(kWhite);
    m_headerStatic.SetTextColor(kWhite);
    m_pathLink.SetBackgroundColor(kWhite);
    m_pathLink.m_bNotifyParent = TRUE;
    m_pathLink.m_bURLEnabled = FALSE;
    m_iconStatic.SetBackgroundColor(kWhite);
    m_changedLine.SetBackgroundColor(kWhite);
    m_changedLine.SetTextColor(kChangedText);
    m_readOnlyLine.SetBackgroundColor(kWhite);
    m_readOnlyLine.SetTextColor(kNoticeRed);
    if (HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME))) {
        SetIcon(icon, TRUE);
        SetIcon(icon, FALSE);
    }
    LoadImageData(m_pImageData);

    m_sheet.Create(this, WS_CHILD | WS_VISIBLE, 0);
    m_sheet.ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    m_sheet.ModifyStyle(0, WS_TABSTOP);
    if (CWnd* host = GetDlgItem(IDC_RECORD_SHEET_HOST)) {
        CRect place;
        host->GetWindowRect(&place);
        ScreenToClient(&place);
        m_sheet.SetWindowPos(nullptr, place.left - kSheetInset, place.top - kSheetInset, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Over the main window that opened it, and on the screen.
    CenterWindow(GetMainFrameWnd());
    // The focus starts on the first field of the page shown rather than on the window's first
    // button, so that typing goes into the record and Enter is Save. The fields can take it once
    // the window is shown and active, which would otherwise put it on that button.
    PostMessage(kFocusFirstField);
    return TRUE;
}

BOOL CImageProperty::PreTranslateMessage(MSG* msg)
{
    if (CImageProp::IsSheetKey(msg) && m_sheet.m_hWnd && m_sheet.PreTranslateMessage(msg))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

int CImageProperty::LoadImageData(CImageData* record)
{
    if (!record)
        return 0;
    const UINT iconId = record->m_type == FileType::Folder ? IDI_FOLDER : IDI_FILE;
    if (HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(iconId)))
        m_iconStatic.SetIcon(icon);

    m_strPath = DisplayName(record->m_path).c_str();
    m_pathLink.SetLinkText(m_strPath);
    UpdateData(FALSE);

    m_nPosition = -1;
    m_nCount = -1;
    if (CKavelListCtrl* list = GetBrowserList())
        list->GetRecordPosition(record, m_nPosition, m_nCount);

    showCaption(*record);
    showReadOnlyReason(*record);

    setSaveEnabled(false);
    bool previous = true;
    bool next = true;
    if (m_nPosition == -1 || m_nCount == 1) {
        previous = next = false;
    } else if (m_nPosition == m_nCount) {
        next = false;
    } else if (m_nPosition == 1) {
        previous = false;
    }
    m_btnPrevious.EnableWindow(previous);
    m_btnNext.EnableWindow(next);
    if (couldNotRead(*record))
        PostMessage(kTellReadFailure);
    // What the window shows is what later edits are changes of; the file is watched from now.
    m_base = CopyRecordContent(*record);
    showFileChanged(false);
    const std::string watched = record->m_type == FileType::Folder
        ? record->m_path + "/" + OwnSchema::FolderFileName
        : record->m_path;
    if (m_watch.File() != watched)
        m_watch.Watch(m_hWnd, kFileChanged, watched);
    m_modes = modesOf(*record);

    if (!m_sheet.LoadPages(record))
        return 0;
    m_pImageData = record;
    return 1;
}

void CImageProperty::showCaption(const CImageData& record)
{
    const std::string name = platform::IsValidUtf8(record.m_fileName) ? record.m_fileName : std::string();
    const std::string caption = m_nPosition >= 1
        ? FormatString(LoadStringResourceStd(IDS_RECORD_TITLE).c_str(), m_nPosition, m_nCount, name.c_str())
        : name;
    SetWindowText(ReadOnlyCaption(record, caption).c_str());
}

void CImageProperty::showReadOnlyReason(const CImageData& record)
{
    m_bShownReadOnly = record.GetReadOnlyReason() != ReadOnlyReason::None;
    if (m_readOnlyLine.GetSafeHwnd())
        m_readOnlyLine.SetWindowText(ReadOnlyReasonText(record).c_str());
    placeHeaderLines();
}

void CImageProperty::showReadOnlyState()
{
    showCaption(*m_pImageData);
    showReadOnlyReason(*m_pImageData);
    m_sheet.ShowReadOnly(m_bShownReadOnly);
    // What was typed stays; Save takes it once the file takes a save again.
    setSaveEnabled(!m_bShownReadOnly && m_sheet.IsModified());
}

void CImageProperty::placeHeaderLines()
{
    if (!m_pathLink.GetSafeHwnd() || !m_changedLine.GetSafeHwnd() || !m_readOnlyLine.GetSafeHwnd())
        return;
    // One line at a time under the path: what became of the file outranks why it cannot be
    // saved, which the title says too. A line takes two rows, so that a long path in it shows
    // its end; the path moves up to make room.
    const bool fileLine = m_fileLine != 0;
    const bool anyLine = fileLine || m_bShownReadOnly;
    CRect path(kPathPlace);
    if (anyLine)
        path.OffsetRect(0, kPathRaised - path.top);
    MapDialogRect(&path);
    m_pathLink.SetWindowPos(
        nullptr, path.left, path.top, path.Width(), path.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    CRect lines(kLinesPlace);
    MapDialogRect(&lines);
    for (CColorStatic* line : {&m_changedLine, &m_readOnlyLine}) {
        const bool shown = line == &m_changedLine ? fileLine : m_bShownReadOnly && !fileLine;
        line->SetWindowPos(
            nullptr, lines.left, lines.top, lines.Width(), lines.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        line->ShowWindow(shown ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
    // The band where the path was.
    if (m_headerStatic.GetSafeHwnd()) {
        CRect band;
        m_headerStatic.GetWindowRect(&band);
        ScreenToClient(&band);
        InvalidateRect(&band, TRUE);
    }
}

void CImageProperty::setSaveEnabled(bool enabled)
{
    m_btnSave.EnableWindow(enabled);
    if (CWnd* revert = GetDlgItem(IDC_RECORD_REVERT))
        revert->EnableWindow(enabled);
}

bool CImageProperty::SaveRecord()
{
    if (!m_pImageData)
        return true;
    if (!m_sheet.m_page1.CheckCoordinate())
        return false; // the user was told; the edits stay
    // Whether the file and its folder take a save is theirs to say at each save: a file made
    // writable after a refusal takes the edits at the next Save, without reading the record
    // again.
    if (const HandlerResult checked = m_pImageData->RefreshReadOnly(); checked == HandlerResult::Unexpected) {
        showSaveFailure(checked);
        setSaveEnabled(true);
        return false;
    }
    KeepOnlyStorableCharactersAndTell(*this);
    if (!m_sheet.SavePages(m_pImageData))
        return true;
    const HandlerResult result = m_pImageData->Save();
    if (result == HandlerResult::FileChanged && m_base) {
        if (!saveOverChange())
            return false;
    } else if (result != HandlerResult::Success) {
        // The edits stay in the pages, the record stays modified, Save and Revert enabled.
        showSaveFailure(result);
        setSaveEnabled(true);
        // Refused as read-only by a change the window has not shown yet: shown now.
        if ((m_pImageData->GetReadOnlyReason() != ReadOnlyReason::None) != m_bShownReadOnly)
            showReadOnlyState();
        return false;
    }
    m_sheet.m_page1.SaveHistories();
    m_sheet.ClearModified();
    setSaveEnabled(false);
    if (result == HandlerResult::Success)
        takeFileAsSaved(nullptr);
    m_base = CopyRecordContent(*m_pImageData);
    showFileChanged(false);
    showSavedFile();
    return true;
}

void CImageProperty::takeFileAsSaved(std::unique_ptr<CImageData> written)
{
    // The file may keep a value otherwise than it was typed (a region's corner to six
    // decimals, a keyword without the characters it cannot hold): what the next save's
    // changes are changes of is what the file holds, or a change seen there would be taken
    // for the user's own.
    // A merged save wrote another record than the window's: it is always taken, with the
    // file's new identity.
    const bool merged = written != nullptr;
    std::unique_ptr<CImageData> again = ReadRecordAgain(*m_pImageData);
    const std::unique_ptr<CImageData> now = again->WasReadWhole() ? std::move(again) : std::move(written);
    if (!now || (!merged && SameRecordContent(*now, *m_pImageData)))
        return;
    {
        std::unique_lock<RecordsLock> hold;
        if (CMainFrame* frame = GetMainFrameWnd())
            hold = frame->LockRecords();
        m_pImageData->TakeLoadedFrom(*now);
    }
    // The pages show it, and let go of the items they showed before, which `now` holds; the
    // page the user saved from stays in front.
    const int page = m_sheet.GetActiveIndex();
    LoadImageData(m_pImageData);
    if (page >= 0)
        m_sheet.SetActivePage(page);
}

bool CImageProperty::saveOverChange()
{
    const std::unique_ptr<CImageData> mine = CopyRecordContent(*m_pImageData);
    const std::string name = DisplayName(m_pImageData->m_fileName);
    MergedSave saved = SaveMerged(*m_base, *mine, [this, &name](const std::vector<PartConflict>& conflicts) {
        return CSaveConflictDlg(this, name, conflicts).Ask();
    });
    if (saved.cancelled)
        return false; // nothing written: the edits stay, and so does Save
    if (!saved.saved) {
        // Nothing written (another picture's record there now, a file that could not be read
        // whole, a refusal): the edits stay, and so does Save.
        m_pImageData->m_saveError = saved.saveError;
        showSaveFailure(saved.result);
        setSaveEnabled(true);
        return false;
    }
    // The window shows what the file now holds: the edits and the other program's changes.
    takeFileAsSaved(std::move(saved.saved));
    if (saved.newRecord) {
        const std::string text = FormatString(LoadStringResourceStd(IDS_SAVED_AS_NEW_RECORD).c_str(),
            DisplayName(m_pImageData->m_path).c_str());
        MessageBox(text.c_str(), LoadStringResource(IDS_PRODUCT), MB_OK | MB_ICONINFORMATION);
    }
    if (saved.result != HandlerResult::Success) {
        // In the file, but not confirmed on the disk: Save again before relying on it.
        m_pImageData->m_saveError = saved.saveError;
        showSaveFailure(saved.result);
        setSaveEnabled(true);
        return false;
    }
    return true;
}

void CImageProperty::showSavedFile()
{
    // The save wrote a new copy of the file: its size and time are the copy's. The creation
    // time stays the one the file was listed with, as the picture is no newer for it.
    if (const auto facts = platform::GetFileFacts(m_pImageData->m_path)) {
        if (m_pImageData->m_type != FileType::Folder)
            m_pImageData->m_size = facts->size;
        m_pImageData->m_modificationTime = facts->modificationTime;
    }
    m_sheet.m_page1.ShowFileInformation();
    if (CKavelListCtrl* list = GetBrowserList())
        list->Invalidate(FALSE);
}

void CImageProperty::showSaveFailure(HandlerResult result)
{
    // The line under the path would still promise that Save keeps both sides.
    if (result == HandlerResult::OtherRecord) {
        m_otherRecordFile = IdentityOfPath(m_watch.File());
        showFileLine(IDS_OTHER_RECORD_LINE);
    }
    const std::string& path = m_pImageData->m_path;
    const std::string shownPath = DisplayName(path);
    // Refused because the file could not be read: that, and its reason, is what the user needs.
    if (couldNotRead(*m_pImageData) && result == HandlerResult::ReadOnly) {
        MessageBox(
            readFailureText(*m_pImageData).c_str(), LoadStringResource(IDS_PRODUCT), MB_OK | MB_ICONERROR);
        return;
    }
    // A file that is gone cannot be opened for writing either; say what the user can act on.
    if (result == HandlerResult::ReadOnly && ::GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        result = HandlerResult::CannotOpen;
    // Refused as read-only: why, as the window's line says it.
    const std::string readOnlyReason
        = result == HandlerResult::ReadOnly ? ReadOnlyReasonText(*m_pImageData) : std::string();
    // A file whose record lies partly in a damaged extension can be mended from a backup.
    const bool extensionMissing = result == HandlerResult::BadFile && m_pImageData->IsExtensionMissing();
    const std::string specialReason = !readOnlyReason.empty() ? readOnlyReason
        : extensionMissing ? LoadStringResourceStd(IDS_SAVE_FAILED_EXTENSION_MISSING)
                           : std::string();
    const std::string text = !specialReason.empty()
        ? FormatString(
            LoadStringResourceStd(IDS_SAVE_FAILED).c_str(), shownPath.c_str(), specialReason.c_str())
        : SaveResultMessage(result, shownPath, m_pImageData->m_saveError);
    const UINT icon = SavedIntoFile(result) ? MB_ICONWARNING : MB_ICONERROR;
    MessageBox(text.c_str(), LoadStringResource(IDS_PRODUCT), MB_OK | icon);
}

CImageProperty::Leave CImageProperty::AskSave()
{
    if (!m_pImageData || !m_sheet.IsModified())
        return Leave::Saved;
    const int answer = MessageBox(
        LoadStringResource(IDS_SAVE_CHANGES_ASK), LoadStringResource(IDS_SAVE), MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES)
        return SaveRecord() ? Leave::Saved : Leave::Stay;
    // Declined: what the record took in memory is read again from the file, so that no later
    // save writes it.
    ReloadRecord(*m_pImageData, GetMainFrameWnd());
    return Leave::Discarded;
}

void CImageProperty::OnSave()
{
    SaveRecord();
}

void CImageProperty::moveTo(CImageData* record)
{
    // A file has one record window, whichever way this one would go to it: two would share
    // one record, or each save its own stale copy over the other's. The one that shows the
    // file comes forward and this one stays.
    const auto shownElsewhere = [this, record] {
        return record && record != m_pImageData && ActivateRecordWindow(record->m_path, this);
    };
    if (shownElsewhere())
        return;
    const Leave left = AskSave();
    if (left == Leave::Stay)
        return;
    // Another window may have gone to the file while the question was open.
    if (record && record != m_pImageData && !shownElsewhere()) {
        const bool read = ReloadRecord(*record, GetMainFrameWnd());
        LoadImageData(record);
        if (!read)
            ShowFileMissing(*this, *record); // shown as it was listed, so that Next goes on past it
    } else if (left == Leave::Discarded) {
        LoadImageData(m_pImageData); // staying: show the record as its file has it
    }
}

void CImageProperty::step(int direction)
{
    CKavelListCtrl* list = GetBrowserList();
    if (!list || !m_pImageData)
        return;
    int position = -1;
    int count = -1;
    CImageData* target = direction < 0 ? list->GetPreviousRecord(m_pImageData, position, count)
                                       : list->GetNextRecord(m_pImageData, position, count);
    moveTo(target);
}

void CImageProperty::OnPrevious()
{
    step(-1);
}

void CImageProperty::OnNext()
{
    step(+1);
}

LRESULT CImageProperty::OnShowImageData(WPARAM record, LPARAM)
{
    auto* target = reinterpret_cast<CImageData*>(record);
    if (target)
        moveTo(target);
    return 1;
}

void CImageProperty::OnRevert()
{
    CWaitCursor wait;
    if (!m_pImageData)
        return;
    // Typed work is thrown away only when the user says so; a stray Enter keeps it.
    if (m_sheet.IsModified()
        && MessageBox(LoadStringResource(IDS_REVERT_DISCARD_ASK), LoadStringResource(IDS_PRODUCT),
               MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2)
            != IDYES)
        return;
    if (!ReloadRecord(*m_pImageData, GetMainFrameWnd())) {
        ShowFileMissing(*this, *m_pImageData); // the edits stay: there is nothing to go back to
        return;
    }
    LoadImageData(m_pImageData);
}

void CImageProperty::OnShowInFolder()
{
    if (!m_pImageData)
        return;
    const std::string parameters
        = m_pImageData->m_type == FileType::Folder ? m_pImageData->m_path : "/select," + m_pImageData->m_path;
    ::ShellExecuteA(m_hWnd, nullptr, "explorer.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

LRESULT CImageProperty::OnDataChanged(WPARAM, LPARAM)
{
    // A record shown as one that cannot be saved keeps Save grey.
    if (!m_bShownReadOnly)
        setSaveEnabled(true);
    return 1;
}

LRESULT CImageProperty::OnFocusFirstField(WPARAM, LPARAM)
{
    if (CPropertyPage* page = m_sheet.GetActivePage(); page && page->m_hWnd)
        if (HWND first = ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE))
            page->GotoDlgCtrl(CWnd::FromHandle(first));
    return 0;
}

LRESULT CImageProperty::OnTellReadFailure(WPARAM, LPARAM)
{
    if (m_pImageData && couldNotRead(*m_pImageData))
        MessageBox(
            readFailureText(*m_pImageData).c_str(), LoadStringResource(IDS_PRODUCT), MB_OK | MB_ICONERROR);
    return 0;
}

LRESULT CImageProperty::OnFileChanged(WPARAM, LPARAM)
{
    m_watch.Taken();
    noticeFileChange();
    return 0;
}

void CImageProperty::OnTimer(UINT_PTR id)
{
    if (id != kLookAgainTimer) {
        CDialog::OnTimer(id);
        return;
    }
    KillTimer(kLookAgainTimer);
    noticeFileChange();
}

void CImageProperty::noticeFileChange()
{
    if (!m_pImageData)
        return;
    // Deleted or renamed: the record and the typing stay on screen, and a line says so.
    if (!PathExists(m_pImageData->m_path.c_str())) {
        showFileLine(IDS_FILE_GONE_LINE);
        return;
    }
    if (m_fileLine == IDS_FILE_GONE_LINE)
        showFileLine(0); // back under its name
    noticeModeChange();
    if (!m_pImageData->IsFileChangedSinceRead()) {
        if (m_fileLine == IDS_OTHER_RECORD_LINE)
            showFileLine(0); // the picture's own file is back as it was read
        return;
    }
    if (m_fileLine == IDS_OTHER_RECORD_LINE && IdentityOfPath(m_watch.File()) == m_otherRecordFile)
        return; // still the other picture's record the last save found
    if (m_sheet.IsModified()) {
        showFileChanged(true); // Save brings both together
        return;
    }
    // A question or dialog of this window is open: the record is not read under it.
    if (!IsWindowEnabled()) {
        SetTimer(kLookAgainTimer, kLookAgainDelay, nullptr);
        return;
    }
    // A file that is gone keeps its record on screen; Save says what became of it.
    if (!ReloadRecord(*m_pImageData, GetMainFrameWnd()))
        return;
    LoadImageData(m_pImageData);
    if (CKavelListCtrl* list = GetBrowserList())
        list->Invalidate(FALSE);
}

void CImageProperty::noticeModeChange()
{
    // Only the file's and its folder's permissions can change under a record read whole. They
    // are asked of the file only when its or its folder's mode changed: asking opens the file
    // for writing, which the watch sees in turn.
    const ReadOnlyReason shown = m_pImageData->GetReadOnlyReason();
    if (shown != ReadOnlyReason::None && shown != ReadOnlyReason::FileReadOnly
        && shown != ReadOnlyReason::FolderTakesNoFile)
        return;
    const FileModes modes = modesOf(*m_pImageData);
    if (modes == m_modes)
        return;
    m_modes = modes;
    if (m_pImageData->RefreshReadOnly() != HandlerResult::Success)
        return;
    // A save may have learnt of the change first: what the window shows counts too.
    const ReadOnlyReason now = m_pImageData->GetReadOnlyReason();
    if (now != shown || (now != ReadOnlyReason::None) != m_bShownReadOnly)
        showReadOnlyState();
}

void CImageProperty::showFileChanged(bool changed)
{
    showFileLine(changed ? IDS_FILE_CHANGED_LINE : 0);
}

void CImageProperty::showFileLine(UINT text)
{
    m_fileLine = text;
    if (!m_changedLine.GetSafeHwnd())
        return;
    m_changedLine.SetWindowText(text != 0 ? LoadStringResource(text) : CString());
    placeHeaderLines();
}

LRESULT CImageProperty::OnLinkClicked(WPARAM, LPARAM)
{
    OnShowInFolder();
    return 0;
}

void CImageProperty::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CDialog::OnActivate(state, other, minimized);
    // Back from making the file or its folder writable: the record takes edits at once.
    if (state == WA_INACTIVE || !m_bShownReadOnly || !m_pImageData)
        return;
    const ReadOnlyReason shown = m_pImageData->GetReadOnlyReason();
    if (shown != ReadOnlyReason::FileReadOnly && shown != ReadOnlyReason::FolderTakesNoFile
        && shown != ReadOnlyReason::OwnerOnlyFolder)
        return;
    // What was typed before the file turned read-only stays.
    if (m_pImageData->RefreshReadOnly() == HandlerResult::Success
        && m_pImageData->GetReadOnlyReason() == ReadOnlyReason::None)
        showReadOnlyState();
}

void CImageProperty::OnPaint()
{
    CPaintDC dc(this);
    if (m_headerStatic.GetSafeHwnd()) {
        CRect band;
        m_headerStatic.GetWindowRect(&band);
        ScreenToClient(&band);
        // The window is painted again whenever its caption changes its active look, without its
        // children: the band must not cover the icon and the path that lie on it.
        for (CWnd* child : {static_cast<CWnd*>(&m_iconStatic), static_cast<CWnd*>(&m_pathLink),
                 static_cast<CWnd*>(&m_changedLine), static_cast<CWnd*>(&m_readOnlyLine)})
            if (child->GetSafeHwnd() && child->IsWindowVisible()) {
                CRect place;
                child->GetWindowRect(&place);
                ScreenToClient(&place);
                dc.ExcludeClipRect(&place);
            }
        const gdiscope::Selection white(dc.GetSafeHdc(), ::GetStockObject(WHITE_BRUSH));
        dc.Rectangle(&band);
    }
}

void CImageProperty::OnCancel()
{
    if (AskSave() == Leave::Stay)
        return; // the save failed: the window keeps the edits
    CDialog::OnCancel();
    if (m_bAutoDelete)
        DestroyWindow();
}

void CImageProperty::OnOK()
{
    CDialog::OnOK();
    if (m_bAutoDelete)
        DestroyWindow();
}

void CImageProperty::PostNcDestroy()
{
    m_watch.Stop();
    UntrackRecordWindow(m_hTracked);
    CDialog::PostNcDestroy();
    if (m_bAutoDelete)
        delete this;
}
