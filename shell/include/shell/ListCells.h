#pragma once

// The texts of the browser list's cells, drawn from a record when the list asks for them.

#include "platform/userresources.h"

#include <cstdint>
#include <string>

class CImageData;

// The list's columns, in their order.
enum class ListColumn : int {
    FileName = 0,
    FileType = 1,
    Date = 2,
    Dimensions = 3,
    Size = 4,
    Origin = 5,
    Parish = 6,
    Information = 7,
};
constexpr int kListColumnCount = 8;

// A modification time as the interface language writes it, in local time: English
// "M/D/YYYY h:mm:ss AM", Swedish "YYYY-MM-DD HH:MM:SS", the date alone at midnight;
// "Invalid DateTime" when the time has no calendar date.
std::string FormatListDate(int64_t time, platform::user::Language language);

// The text of one cell; "" for a column beyond the last.
std::string GetListCellText(const CImageData& record, int column);
