#include "shell/PreviewBar.h"

#include "controls/ControlText.h"
#include "controls/SplashWnd.h"
#include "imaging/CaptionedPicture.h"
#include "imaging/PictureWorker.h"
#include "records/DisplayName.h"
#include "records/FieldCodes.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"
#include "shell/MainFrame.h"
#include "shell/MetadataWorker.h"
#include "shell/ShellMessages.h"
#include "shell/ThumbnailMaking.h"

#include "platform/gdiscope.h"
#include "platform/shell.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr DWORD kBarStyle = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr RGBQUAD kWhite{255, 255, 255, 0};

bool isGroupBox(HWND control)
{
    char name[16] = {};
    ::GetClassNameA(control, name, sizeof name);
    return std::string(name) == "Button"
        && (::GetWindowLongPtrA(control, GWL_STYLE) & BS_TYPEMASK) == static_cast<LONG_PTR>(BS_GROUPBOX);
}

// Set by tests before a picture is asked for, read when the bar starts its worker.
CPreviewBar::MakePicture& makePictureForTests()
{
    static CPreviewBar::MakePicture make;
    return make;
}

} // namespace

void CPreviewBar::SetMakePictureForTests(MakePicture make)
{
    makePictureForTests() = std::move(make);
}

IMPLEMENT_DYNAMIC(CPreviewBar, CDialogBar)

BEGIN_MESSAGE_MAP(CPreviewBar, CDialogBar)
ON_MESSAGE(WM_INITDIALOG, OnInitBar)
ON_WM_LBUTTONDBLCLK()
ON_STN_DBLCLK(IDC_PREVIEW_PICTURE, OnPicture)
ON_STN_DBLCLK(IDC_PREVIEW_KIND_ICON, OnShowInFolder)
ON_MESSAGE(WM_PREVIEW_PICTURE_READY, OnPictureReady)
ON_MESSAGE(WM_PREVIEW_FULL_VIEW_READY, OnFullViewReady)
ON_WM_SIZE()
END_MESSAGE_MAP()

CPreviewBar::CPreviewBar() = default;

CPreviewBar::~CPreviewBar()
{
    // Stops the decodes before the box they would fill goes.
    m_pictureWorker.reset();
    m_fullViewWorker.reset();
    if (m_stPicture.m_hWnd)
        m_stPicture.SetBitmap(nullptr);
}

BOOL CPreviewBar::Create(LPCSTR caption, CWnd* parent, UINT id)
{
    if (!CDialogBar::Create(parent, IDD_PREVIEW_BAR, kBarStyle, id))
        return FALSE;
    if (caption)
        SetWindowText(caption);
    return TRUE;
}

void CPreviewBar::DoDataExchange(CDataExchange* dx)
{
    CDialogBar::DoDataExchange(dx);
    DDX_Control(dx, IDC_PREVIEW_PICTURE, m_stPicture);
    DDX_Control(dx, IDC_PREVIEW_KIND_ICON, m_stTypeIcon);
    DDX_Text(dx, IDC_PREVIEW_FILENAME, m_strFileName);
    DDX_Text(dx, IDC_PREVIEW_PATH, m_strPath);
    DDX_Text(dx, IDC_PREVIEW_TYPE, m_strType);
    DDX_Text(dx, IDC_PREVIEW_DIMENSIONS, m_strDimensions);
    DDX_Text(dx, IDC_PREVIEW_FILE_SIZE, m_strFileSize);
    DDX_Text(dx, IDC_PREVIEW_LIBRARY, m_strLibrary);
    DDX_Text(dx, IDC_PREVIEW_MATTER, m_strMatter);
    DDX_Text(dx, IDC_PREVIEW_ORIGIN, m_strOrigin);
    DDX_Text(dx, IDC_PREVIEW_COPYRIGHT, m_strCopyright);
    DDX_Text(dx, IDC_PREVIEW_PARISH, m_strParish);
    DDX_Text(dx, IDC_PREVIEW_SCAN, m_strScan);
    DDX_Text(dx, IDC_PREVIEW_KEYWORDS, m_strKeywords);
    DDX_Text(dx, IDC_PREVIEW_INFORMATION, m_strObjectInfo);
}

LRESULT CPreviewBar::OnInitBar(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = HandleInitDialog(wParam, lParam);
    m_templatePlaces.clear();
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        CRect place;
        ::GetWindowRect(child, &place);
        ScreenToClient(&place);
        m_templatePlaces.emplace_back(child, place);
    }
    return result;
}

void CPreviewBar::OnSize(UINT type, int cx, int cy)
{
    CDialogBar::OnSize(type, cx, cy);
    layOut(cx);
}

// The bar spans its window, which is mostly wider than the template. The room beyond the
// template goes to the texts: the "File information" and "Annotations" boxes and the texts in
// them grow by it, so that a long path or name shows whole or with less left out, and the
// object information keeps its width at the bar's right end. A bar narrower than its template
// keeps the template's places.
void CPreviewBar::layOut(int width)
{
    const int room = std::max(0, width - static_cast<int>(m_sizeDefault.cx));
    static constexpr UINT kGrowing[]
        = {IDC_PREVIEW_FILENAME, IDC_PREVIEW_PATH, IDC_PREVIEW_TYPE, IDC_PREVIEW_DIMENSIONS,
            IDC_PREVIEW_FILE_SIZE, IDC_PREVIEW_LIBRARY, IDC_PREVIEW_MATTER, IDC_PREVIEW_ORIGIN,
            IDC_PREVIEW_COPYRIGHT, IDC_PREVIEW_PARISH, IDC_PREVIEW_SCAN, IDC_PREVIEW_KEYWORDS};
    for (const auto& [child, place] : m_templatePlaces) {
        if (!::IsWindow(child))
            continue;
        const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        const bool box = isGroupBox(child);
        CRect now = place;
        if (id == IDC_PREVIEW_INFORMATION)
            now.OffsetRect(room, 0);
        else if (box || std::find(std::begin(kGrowing), std::end(kGrowing), id) != std::end(kGrowing))
            now.right += room;
        else
            continue;
        CRect shown;
        ::GetWindowRect(child, &shown);
        ScreenToClient(&shown);
        if (shown != now)
            ::SetWindowPos(
                child, nullptr, now.left, now.top, now.Width(), now.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

bool CPreviewBar::ShowImageData(CImageData* record)
{
    if (!record)
        return false;
    if (record == m_pRecord)
        return true;
    m_pRecord = record;
    {
        // The metadata worker may be filling this very record.
        std::unique_lock<RecordsLock> hold;
        if (m_pFrame)
            hold = m_pFrame->LockRecords();
        m_strFileName = control_text::ToControl(record->GetFileName());
        m_strPath = DisplayName(record->GetPath()).c_str();
        CString* const texts[] = {&m_strType, &m_strDimensions, &m_strFileSize, &m_strLibrary, &m_strMatter,
            &m_strOrigin, &m_strCopyright, &m_strParish, &m_strScan};
        const uint32_t codes[] = {FieldCode::FileType, FieldCode::Dimensions, FieldCode::FileSize,
            FieldCode::Library, FieldCode::Matter, FieldCode::Origin, FieldCode::Copyright, FieldCode::Parish,
            FieldCode::Scan};
        for (size_t i = 0; i < std::size(codes); ++i)
            *texts[i] = control_text::ToControl(record->GetField(codes[i]));
        m_strObjectInfo = control_text::ToEditLines(record->GetField(FieldCode::ObjectInfo));
        std::string keywords;
        if (const std::vector<std::string>* list = record->GetKeywords(false))
            for (const std::string& keyword : *list) {
                if (!keywords.empty())
                    keywords += " , ";
                keywords += keyword;
            }
        m_strKeywords = keywords.c_str();
    }
    if (m_hWnd)
        UpdateData(FALSE);
    ShowThumbnail();
    SetTypeIcon();
    return true;
}

bool CPreviewBar::ShowThumbnail()
{
    if (m_pictureWorker)
        m_pictureWorker->Cancel();
    if (m_fullViewWorker)
        m_fullViewWorker->Cancel(); // the full view asked for belongs to the record before
    if (!m_stPicture.m_hWnd)
        return true;
    CRect box;
    m_stPicture.GetClientRect(&box);
    if (m_pRecord && (m_pRecord->m_type == FileType::Jpeg || m_pRecord->m_type == FileType::Tiff)) {
        // A picture may take long to decode (a large scan, a damaged or hostile file): the bar
        // answers at once with the placeholder, and the worker's picture replaces it. The
        // decode goes through the thumbnails' path: the pixel cap, a JPEG shrunk as it is
        // decoded, and a stop flag that a newer record sets.
        showPlaceholder(nullptr);
        if (!m_pictureWorker) {
            const HWND bar = GetSafeHwnd();
            m_pictureWorker = std::make_unique<CPictureWorker>(
                [bar] { ::PostMessageA(bar, WM_PREVIEW_PICTURE_READY, 0, 0); });
        }
        m_pictureWorker->Start(
            [path = m_pRecord->m_path, width = box.Width(), height = box.Height(),
                make = makePictureForTests()](CPicture& picture, const std::atomic<bool>& stop) {
                if (make)
                    return make(picture, path.c_str(), width, height, stop);
                return MakeThumbnail(picture, path.c_str(), width, height, &stop);
            });
        return true;
    }
    CPicture picture(0);
    if (m_pRecord && m_pRecord->m_type == FileType::Folder) {
        if (HRSRC resource
            = ::FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_PLACEHOLDER_FOLDER), "DEFAULT_IMG"))
            if (picture.LoadResource(resource, 3) && !picture.Thumbnail(box.Width(), box.Height(), kWhite))
                picture.Destroy();
    }
    // A PDF shows no picture.
    HBITMAP bitmap = nullptr;
    if (picture.IsValid()) {
        const gdiscope::WindowDC dc(m_stPicture.GetSafeHwnd());
        bitmap = picture.MakeBitmap(dc.get());
    }
    setPicture(bitmap);
    return true;
}

LRESULT CPreviewBar::OnPictureReady(WPARAM, LPARAM)
{
    if (!m_pictureWorker || !m_stPicture.m_hWnd)
        return 0;
    std::optional<CPictureWorker::Result> result = m_pictureWorker->Take();
    if (!result)
        return 0; // a request since: its own notice follows
    if (!result->made || !result->picture->IsValid()) {
        const std::string reason = LoadStringResourceStd(IDS_PICTURE_NOT_SHOWN);
        showPlaceholder(reason.c_str());
        return 0;
    }
    const gdiscope::WindowDC dc(m_stPicture.GetSafeHwnd());
    setPicture(result->picture->MakeBitmap(dc.get()));
    return 0;
}

void CPreviewBar::showPlaceholder(const char* reason)
{
    CRect box;
    m_stPicture.GetClientRect(&box);
    CPicture placeholder(0);
    if (HRSRC resource = ::FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_PLACEHOLDER_FILE), "DEFAULT_IMG"))
        placeholder.LoadResource(resource, 3);
    const gdiscope::WindowDC dc(m_stPicture.GetSafeHwnd());
    setPicture(MakeCaptionedBitmap(placeholder, dc.get(), box.Width(), box.Height(), reason));
}

void CPreviewBar::setPicture(HBITMAP bitmap)
{
    m_stPicture.SetBitmap(bitmap);
    m_picture.DeleteObject();
    if (bitmap)
        m_picture.Attach(bitmap);
}

void CPreviewBar::SetTypeIcon()
{
    if (!m_stTypeIcon.m_hWnd)
        return;
    HICON icon = nullptr;
    if (m_pRecord) {
        const UINT id = m_pRecord->m_type == FileType::Folder ? IDI_FOLDER : IDI_FILE;
        icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    }
    m_stTypeIcon.SetIcon(icon);
}

void CPreviewBar::Clear()
{
    if (m_pictureWorker)
        m_pictureWorker->Cancel();
    if (m_fullViewWorker)
        m_fullViewWorker->Cancel();
    m_pRecord = nullptr;
    for (CString* text : {&m_strFileName, &m_strPath, &m_strType, &m_strDimensions, &m_strFileSize,
             &m_strLibrary, &m_strMatter, &m_strOrigin, &m_strCopyright, &m_strParish, &m_strScan,
             &m_strKeywords, &m_strObjectInfo})
        text->Empty();
    if (!m_hWnd)
        return;
    UpdateData(FALSE);
    if (m_stPicture.m_hWnd)
        setPicture(nullptr);
    SetTypeIcon();
}

bool CPreviewBar::readRecord()
{
    if (!m_pFrame || !m_pRecord)
        return false;
    // As in the list: while the worker runs, the record stays where it is.
    if (m_pFrame->IsMetadataWorkerRunning())
        return false;
    if (m_pRecord->m_openResult == std::nullopt) {
        auto hold = m_pFrame->LockRecords();
        LoadRecordMetadata(*m_pRecord);
    }
    return true;
}

void CPreviewBar::OnLButtonDblClk(UINT, CPoint)
{
    if (readRecord())
        m_pFrame->OpenImageProperty(*m_pRecord);
}

void CPreviewBar::OnPicture()
{
    if (!m_pRecord || m_pRecord->m_type == FileType::Folder)
        return;
    if (m_pRecord->m_type != FileType::Jpeg && m_pRecord->m_type != FileType::Tiff) {
        ::MessageBeep(MB_ICONASTERISK); // no picture to show (a PDF)
        return;
    }
    // As the small picture: made off this thread, and shown when it is ready unless another
    // record is shown by then. The pop-up shrinks a picture to the screen, so the decode
    // shrinks it as far already.
    if (!m_fullViewWorker) {
        const HWND bar = GetSafeHwnd();
        m_fullViewWorker = std::make_unique<CPictureWorker>(
            [bar] { ::PostMessageA(bar, WM_PREVIEW_FULL_VIEW_READY, 0, 0); });
    }
    const CSize room = CSplashWnd::Room();
    m_fullViewWorker->Start(
        [path = m_pRecord->m_path, room](CPicture& picture, const std::atomic<bool>& stop) {
            return MakeFittedPicture(picture, path.c_str(), room.cx, room.cy, &stop);
        });
}

LRESULT CPreviewBar::OnFullViewReady(WPARAM, LPARAM)
{
    if (!m_fullViewWorker)
        return 0;
    std::optional<CPictureWorker::Result> result = m_fullViewWorker->Take();
    if (!result)
        return 0; // asked for again since, or another record shown
    HBITMAP bitmap = nullptr;
    if (result->made && result->picture->IsValid()) {
        const gdiscope::WindowDC dc(m_stPicture.GetSafeHwnd());
        bitmap = result->picture->MakeBitmap(dc.get());
    }
    if (!bitmap) {
        ::MessageBeep(MB_ICONASTERISK);
        return 0;
    }
    CSplashWnd::SetShowEnabled(true);
    CSplashWnd::SetCloseOnEscape(true);
    if (!CSplashWnd::ShowBitmap(0, bitmap, this))
        ::DeleteObject(bitmap); // refused: the bitmap is still ours
    return 0;
}

void CPreviewBar::OnShowInFolder()
{
    if (!m_pRecord)
        return;
    const std::string parameters
        = m_pRecord->m_type == FileType::Folder ? m_pRecord->m_path : "/select," + m_pRecord->m_path;
    ::ShellExecuteA(nullptr, nullptr, "explorer.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL);
}
