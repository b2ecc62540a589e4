// The main window's side of links between records: finding a link's target among the
// window's records (or reading it as an extra record), and opening it: a folder in a further
// main window, anything else in a record window.

#include "shell/MainFrameLinks.h"
#include "records/DisplayName.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "records/LinkPaths.h"
#include "records/PathExists.h"
#include "records/StringFunctions.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"
#include "shell/KavelApp.h"
#include "shell/MainFrame.h"

#include "platform/codepage.h"

#include <strings.h>

const UINT WM_OPENKAVELLINK = ::RegisterWindowMessageA("WM_OPENKAVELLINK_312");

namespace {

// A link's paths are UTF-8 text; one that is not names no file.
std::string linkPath(const std::string& text)
{
    return platform::IsValidUtf8(text) ? text : std::string();
}

bool itemsHoldLink(const ItemList* items, const void* link)
{
    if (!items)
        return false;
    for (const auto& item : *items)
        if (item && item->m_pLink && item->m_pLink.get() == link)
            return true;
    return false;
}

} // namespace

CImageData* CMainFrame::GetLinkTarget(const CLinkData* link, const CImageData* record, bool create)
{
    if (!link || !record)
        return nullptr;
    const std::string relative = linkPath(link->GetURRL());
    const std::string absolute = linkPath(link->GetURL());
    // A folder's relative links count from a file inside it, as a picture's count from the
    // picture beside its folder's other files.
    const std::string base = record->m_type == FileType::Folder ? record->m_path + "/DUMMY" : record->m_path;
    std::string resolved = relative.empty() ? std::string() : MakeAbsolutePath(base, relative);
    if (resolved.size() > 1 && resolved.back() == '/')
        resolved.pop_back();
    // An empty path names nothing, so an empty URL never hides a URRL that resolves.
    const bool absoluteExists = PathExists(absolute.c_str());
    if (!absoluteExists && !PathExists(resolved.c_str())) {
        // Say which file was looked for, even when the relative path led nowhere.
        const std::string shown = !resolved.empty() ? resolved : !relative.empty() ? relative : absolute;
        const std::string text
            = FormatString(LoadStringResourceStd(IDS_CANNOT_FIND_FILE).c_str(), DisplayName(shown).c_str());
        MessageBox(text.c_str(), LoadStringResource(IDS_PRODUCT), MB_OK | MB_ICONERROR);
        return nullptr;
    }
    return FindOrCreateImageData(absoluteExists ? absolute : resolved, create);
}

CImageData* CMainFrame::FindOrCreateImageData(const std::string& path, bool create)
{
    // File names differ by case here: a record of exactly this path comes before one that
    // differs only in case.
    for (auto* records : {&m_allRecords, &m_extraRecords})
        for (const auto& record : *records)
            if (record && record->m_path == path)
                return record.get();
    for (auto* records : {&m_allRecords, &m_extraRecords})
        for (const auto& record : *records)
            if (record && ::strcasecmp(record->m_path.c_str(), path.c_str()) == 0)
                return record.get();
    if (!create)
        return nullptr;
    std::unique_ptr<CImageData> made = MakeImageData(path.c_str());
    if (!made)
        return nullptr;
    {
        auto hold = LockRecords();
        LoadRecordMetadata(*made);
    }
    m_extraRecords.push_back(std::move(made));
    return m_extraRecords.back().get();
}

bool CMainFrame::HoldsLink(const void* link, const void* record)
{
    if (!link || !record)
        return false;
    for (auto* records : {&m_allRecords, &m_extraRecords})
        for (const auto& held : *records) {
            if (held.get() != record)
                continue;
            // The worker may be reading this record's items now.
            auto hold = LockRecords();
            if (held->m_pBio
                && (itemsHoldLink(held->m_pBio->m_pEvents.get(), link)
                    || itemsHoldLink(held->m_pBio->m_pRelations.get(), link)))
                return true;
            for (const CMapData* regions : {held->m_pMultiData.get(), held->m_pMapData.get()})
                if (regions && itemsHoldLink(regions->m_pItems.get(), link))
                    return true;
            return false;
        }
    return false;
}

LRESULT CMainFrame::OnOpenLink(WPARAM linkParam, LPARAM recordParam)
{
    // The message was posted: the window may have opened another folder since, or the user
    // removed the link. What no longer belongs to this window is not followed.
    const auto* link = reinterpret_cast<const CLinkData*>(linkParam);
    const auto* record = reinterpret_cast<const CImageData*>(recordParam);
    if (!HoldsLink(link, record))
        return 1;
    std::unique_ptr<CLinkData> copy;
    {
        auto hold = LockRecords();
        copy = link->Clone();
    }
    CImageData* target = GetLinkTarget(copy.get(), record, true);
    if (!target)
        return 1;
    if (target->m_type == FileType::Folder)
        OpenFolderInNewWindow(*target);
    else
        OpenImageProperty(*target);
    return 1;
}

void CMainFrame::OpenFolderInNewWindow(const CImageData& record)
{
    CKavelApp* app = GetKavelApp();
    if (!app)
        return;
    const std::string path = record.m_path;
    if (CMainFrame* frame = app->CreateFurtherFrame())
        frame->OpenFolder(path.c_str());
}
