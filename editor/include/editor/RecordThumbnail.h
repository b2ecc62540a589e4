#pragma once

// The pictures a record page shows of its record: the small one (the folder placeholder for a
// folder, the fitted picture for a JPEG or TIFF, nothing for anything else), and the whole
// picture on a double-click. Both come from the record window's one decode of the picture,
// which runs on a worker: until it is ready the small one is the file placeholder.

#include "platform/afx.h"

class CImageData;
class CRecordPicture;

// Fits the record's picture into the static control on white and shows it there; `kept` holds
// the bitmap the control shows (the one before is deleted). While the picture is being decoded
// the control shows the file placeholder, and where the file gives none, the placeholder with
// the reason under it. Without a source a file shows nothing.
void ShowRecordThumbnail(const CImageData& record, CRecordPicture* source, CStatic& control, CBitmap& kept);

// Shows the record's picture in the full-size pop-up over `parent`, shrunk to the screen when
// larger; beeps when there is no picture. A folder shows nothing. While the picture is being
// decoded the pop-up waits for it: the record window shows it once the picture is ready.
void ShowRecordPicture(const CImageData& record, CRecordPicture& source, CStatic& control, CWnd* parent);
