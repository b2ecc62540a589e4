/*
 * Carries out what the user does with the link of a list row: follow it, remove it, or give the
 * item a new one by choosing, typing or dropping a path. OnLinkColumnDblClk turns the x of a
 * double click into a zone and acts on it, while SetLinkFromPath and LinkItemToFile take a path
 * they are handed. New paths go through refusedPath first and then MakeLink, and the item gets a
 * link only once both have let the path pass. Links are followed through the main window, reached
 * from the page by way of its sheet and the record window.
 */
#include "editor/LinkRows.h"

#include "controls/DropListCtrl.h"
#include "controls/FolderPicker.h"
#include "editor/EditorMessages.h"
#include "editor/ImageProperty.h"
#include "records/DisplayName.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "records/LinkPaths.h"
#include "records/StringFunctions.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameLinks.h"

#include "platform/codepage.h"
#include "platform/portalchooser.h"

namespace link_rows {

namespace {

// Paths chosen, dropped or typed come as the file system has them, and a record keeps UTF-8
// text only: a name in another encoding (Latin-1, from an old archive) would be stored as
// another name, and its link would lead nowhere. Such a path is refused, and the user told why.
bool refusedPath(CWnd& page, const std::string& path)
{
    // An empty path passes here without a message; MakeLink is what turns it into no link.
    if (path.empty() || CanKeepLinkPath(path))
        return false;
    const std::string shown = DisplayName(path);
    const std::string text
        = FormatString(LoadStringResourceStd(IDS_LINK_NAME_NOT_KEPT).c_str(), shown.c_str());
    page.MessageBox(text.c_str(), LoadStringResource(IDS_PRODUCT), MB_OK | MB_ICONERROR);
    return true;
}

// The message carries the bare addresses of link and record and is handled only after this call
// has returned, so both objects must still exist by then.
void postOpenLink(CWnd& page, CLinkData& link, CImageData& record)
{
    CImageProperty* window = RecordWindowOf(page);
    if (HWND frame = window ? window->GetMainFrame() : nullptr)
        ::PostMessageA(
            frame, WM_OPENKAVELLINK, reinterpret_cast<WPARAM>(&link), reinterpret_cast<LPARAM>(&record));
}

// Opens the target in the record window, or a folder in a further main window.
void openHere(CWnd& page, CImageData& record, CLinkData& link)
{
    CMainFrame* frame = MainFrameOf(page);
    CImageData* target = frame ? frame->GetLinkTarget(&link, &record, true) : nullptr;
    if (!target) {
        ::MessageBeep(MB_ICONHAND);
        page.MessageBox(
            LoadStringResource(IDS_FILE_NOT_FOUND), LoadStringResource(IDS_PRODUCT), MB_OK | MB_ICONERROR);
        return;
    }
    // A folder is looked up first too, so a missing one gets the message above; only the opening
    // is left to the main window.
    if (target->m_type == FileType::Folder) {
        postOpenLink(page, link, record);
        return;
    }
    if (CImageProperty* window = RecordWindowOf(page))
        window->PostMessage(WM_SHOWIMGPROP, reinterpret_cast<WPARAM>(target), 0);
}

bool chooseTarget(CWnd& page, const CImageData& record, CItemData& item)
{
    const std::string folder = RecordFolder(record);
    // The desktop's own folder chooser where a portal offers it, else the built-in picker.
    platform::controls::PortalRequest request;
    request.owner = page.GetSafeHwnd();
    request.folder = true;
    request.startFolder = folder;
    std::string path;
    switch (platform::controls::chooseThroughPortal(request, path)) {
    case platform::controls::PortalAnswer::Cancelled:
        return false;
    case platform::controls::PortalAnswer::Chosen:
        break;
    case platform::controls::PortalAnswer::Unavailable: {
        CFolderPicker picker(folder.c_str(), nullptr, &page);
        if (picker.DoModal() != IDOK)
            return false;
        CString chosen = picker.GetPathName();
        if (chosen.IsEmpty())
            chosen = picker.GetPath();
        path = static_cast<LPCSTR>(chosen);
        break;
    }
    }
    // Reached by the portal's path and the picker's alike, so neither skips the check.
    if (refusedPath(page, path))
        return false;
    std::unique_ptr<CLinkData> link = MakeLink(record, path);
    if (!link)
        return false;
    item.SetLink(std::move(link));
    return true;
}

} // namespace

// The gaps between the zones belong to none: x = 10 is Unlink, x = 18 is None, x = 20 is OpenHere.
Zone ZoneAt(int x)
{
    if (x >= 2 && x <= 16)
        return Zone::Unlink;
    if (x >= 20 && x <= 35)
        return Zone::OpenHere;
    if (x >= 39 && x <= 53)
        return Zone::OpenInOwnWindow;
    return Zone::None;
}

// An index stays -1 when its icon fails to load, and the result is still true; false means that
// the list itself was not made.
bool CreateLinkImages(CImageList& images, int& linkImage, int& noLinkImage)
{
    linkImage = -1;
    noLinkImage = -1;
    if (!images.Create(kPictureWidth, kPictureHeight, ILC_COLOR24 | ILC_MASK, 0, 1))
        return false;
    auto add = [&images](UINT id) {
        auto* icon = static_cast<HICON>(::LoadImageA(
            AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_ICON, kPictureWidth, kPictureHeight, 0));
        if (!icon)
            return -1;
        // The list keeps its own copy of the image, so the icon is destroyed here.
        const int index = images.Add(icon);
        ::DestroyIcon(icon);
        return index;
    };
    linkImage = add(IDI_LINK_ACTIONS);
    noLinkImage = add(IDI_LINK_TARGET);
    return true;
}

std::string RecordFolder(const CImageData& record)
{
    return record.m_type == FileType::Folder ? record.m_path : GetParentPath(record.m_path);
}

std::unique_ptr<CLinkData> MakeLink(const CImageData& record, const std::string& path)
{
    if (path.empty())
        return nullptr;
    // "/photos/" becomes "/photos", while "/" alone stays as it is, since its size is 1.
    std::string target = path;
    // The folder picker gives a folder with its final "/"; the folder's record has none.
    if (target.size() > 1 && target.back() == '/')
        target.pop_back();
    return MakeLinkData(record, target);
}

void SetLinkFromPath(CWnd& page, const CImageData& record, CItemData& item, const std::string& path)
{
    // The same text again leaves the link object in place and skips the check, so a link already
    // held is not refused for its name. An empty path goes on to MakeLink, gets null and ends in
    // RemoveLink.
    if (item.m_pLink && !path.empty() && item.m_pLink->GetURL() == path)
        return;
    if (refusedPath(page, path))
        return;
    if (std::unique_ptr<CLinkData> link = MakeLink(record, path))
        item.SetLink(std::move(link));
    else
        item.RemoveLink();
}

CImageProperty* RecordWindowOf(CWnd& page)
{
    // The page's parent is the sheet, whose parent is the record window.
    CWnd* sheet = page.GetParent();
    CWnd* window = sheet ? sheet->GetParent() : nullptr;
    return window ? dynamic_cast<CImageProperty*>(window) : nullptr;
}

CMainFrame* MainFrameOf(CWnd& page)
{
    CImageProperty* window = RecordWindowOf(page);
    return window ? window->GetMainFrameWnd() : nullptr;
}

// True means that the item's link has changed: removed after a Yes, or newly chosen. Following a
// link gives false.
bool OnLinkColumnDblClk(CWnd& page, CImageData& record, CItemData& item, int x)
{
    CLinkData* link = item.m_pLink.get();
    switch (ZoneAt(x)) {
    case Zone::Unlink:
        // A record that cannot be saved keeps its links; they are only followed.
        if (!link || record.m_readOnly)
            return false;
        if (page.MessageBox(LoadStringResource(IDS_REMOVE_LINK_ASK), LoadStringResource(IDS_REMOVE_LINK),
                MB_YESNO | MB_ICONQUESTION)
            != IDYES)
            return false;
        item.RemoveLink();
        return true;
    case Zone::OpenHere:
        // With no link to follow, this zone offers to choose one, except on a read-only record.
        if (!link)
            return !record.m_readOnly && chooseTarget(page, record, item);
        openHere(page, record, *link);
        return false;
    case Zone::OpenInOwnWindow:
        if (link)
            postOpenLink(page, *link, record);
        return false;
    case Zone::None:
        break;
    }
    return false;
}

CItemData* DroppedOnItem(CDropListCtrl& list, WPARAM wParam, LPARAM lParam)
{
    // wParam names the sending list by the address of its object, not by its window handle.
    if (wParam != reinterpret_cast<WPARAM>(&list) || !list.GetSafeHwnd())
        return nullptr;
    // Taken unsigned, "no row" (-1) is beyond every list.
    const auto row = static_cast<unsigned long>(lParam);
    if (row >= static_cast<unsigned long>(list.GetItemCount()))
        return nullptr;
    return reinterpret_cast<CItemData*>(list.GetItemData(static_cast<int>(row)));
}

bool LinkItemToFile(CWnd& page, const CImageData& record, CItemData& item, const std::string& path)
{
    // The read-only test comes first, so such a record shows neither the refusal nor the question.
    if (record.m_readOnly || path.empty() || refusedPath(page, path))
        return false;
    const std::string question
        = FormatString(LoadStringResourceStd(IDS_CREATE_LINK_ASK).c_str(), path.c_str());
    if (page.MessageBox(question.c_str(), LoadStringResource(IDS_CREATE_LINK), MB_YESNO | MB_ICONQUESTION)
        == IDNO)
        return false;
    std::unique_ptr<CLinkData> link = MakeLink(record, path);
    if (!link)
        return false;
    item.SetLink(std::move(link));
    return true;
}

} // namespace link_rows
