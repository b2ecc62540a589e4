#pragma once

// The small picture a record page shows of its record: the folder placeholder for a folder,
// the fitted picture for a JPEG or TIFF, nothing for anything else.

#include "platform/afx.h"

class CImageData;

// Fits the record's picture into the static control on white and shows it there; `kept` holds
// the bitmap the control shows (the one before is deleted).
void ShowRecordThumbnail(const CImageData& record, CStatic& control, CBitmap& kept);
