#pragma once

// The pictures a record page shows of its record: the small one (the folder placeholder for a
// folder, the fitted picture for a JPEG or TIFF, nothing for anything else), and the whole
// picture on a double-click. Both come from the record window's one decode of the picture.

#include "platform/afx.h"

class CImageData;
class CRecordPicture;

// Fits the record's picture into the static control on white and shows it there; `kept` holds
// the bitmap the control shows (the one before is deleted).
void ShowRecordThumbnail(const CImageData& record, CRecordPicture& source, CStatic& control, CBitmap& kept);

// Shows the record's picture in the full-size pop-up over `parent`, shrunk to the screen when
// larger; beeps when there is no picture. A folder shows nothing.
void ShowRecordPicture(const CImageData& record, CRecordPicture& source, CStatic& control, CWnd* parent);
