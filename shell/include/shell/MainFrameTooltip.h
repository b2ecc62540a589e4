#pragma once

// The HTML text of the tip the browser list shows over a row: the record's file name and path,
// its fifteen archive fields in a table, and its object information.

#include <string>
#include <string_view>

class CImageData;

// "<", ">" and "&" written as entities, so that a record's text shows as it is and never
// changes the tip's layout.
std::string EscapeTooltipText(std::string_view text);

// The tip's text for the record; "" without one.
std::string MakeItemTooltip(const CImageData* record);
