#pragma once

// What the record window's pages share whose list rows carry links (events and relations on
// the Bio page, regions on the Multi and Map pages): the link pictures of a row's first
// column, the click zones on them, links made from a chosen or dropped path, the question
// before a dropped path becomes a link, and the two roads by which a link is followed.
//
// A page keeps its rows and refills them; these functions act on one row's item and answer
// whether the item's link changed, so that the page refills its list and marks itself
// modified.

#include "platform/afx.h"

#include <memory>
#include <string>

class CDropListCtrl;
class CImageData;
class CImageProperty;
class CItemData;
class CLinkData;
class CMainFrame;

namespace link_rows {

// The link pictures: three symbols side by side for an item with a link, one in the middle
// for an item without.
constexpr int kPictureWidth = 54;
constexpr int kPictureHeight = 16;

// What a double click does at an x of the link column (pixels from the list's left edge).
enum class Zone {
    None,
    Unlink, // 2 to 16
    OpenHere, // 20 to 35: in the record window, or a folder in a further main window; without
              // a link, choose a target
    OpenInOwnWindow, // 39 to 53
};
Zone ZoneAt(int x);

// Makes the image list of the two link pictures and puts their indices in the two ints
// (-1 for a picture that could not be added). False when the list could not be made.
bool CreateLinkImages(CImageList& images, int& linkImage, int& noLinkImage);

// The folder where choosing a target starts: a folder record's own path, else the folder of
// the record's file.
std::string RecordFolder(const CImageData& record);

// A new link from the record to the path (UTF-8), or null for an empty path or one the record
// could not keep. A folder path is kept without its final "/".
std::unique_ptr<CLinkData> MakeLink(const CImageData& record, const std::string& path);

// Sets the item's link from a path typed or kept in a dialog: the present link, its target's
// UID included, stays when it already points at that path; an empty path removes it. A path
// the record could not keep (a name that is not UTF-8) is refused with a message, and the
// present link stays.
void SetLinkFromPath(CWnd& page, const CImageData& record, CItemData& item, const std::string& path);

// The record window that shows a page, and the main window that opened it; null when gone.
CImageProperty* RecordWindowOf(CWnd& page);
CMainFrame* MainFrameOf(CWnd& page);

// A double click at `x` in the link column of a row that holds `item` of `record`.
bool OnLinkColumnDblClk(CWnd& page, CImageData& record, CItemData& item, int x);

// The item of the row a path was dropped on, when the drop message (WM_LINKDROPPED_231)
// comes from `list` and names one of its rows that holds an item; else null.
CItemData* DroppedOnItem(CDropListCtrl& list, WPARAM wParam, LPARAM lParam);

// Asks whether to link the item to the dropped path and, on Yes, links it. A path the record
// could not keep is refused with a message instead.
bool LinkItemToFile(CWnd& page, const CImageData& record, CItemData& item, const std::string& path);

} // namespace link_rows
