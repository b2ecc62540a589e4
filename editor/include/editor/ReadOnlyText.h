#pragma once

// What the record window says of a record that cannot be saved: its title, and the line under
// the sheet that tells why in words a user can act on.

#include <string>

class CImageData;

// The caption with the read-only mark, or the caption itself when the record can be saved.
std::string ReadOnlyCaption(const CImageData& record, const std::string& caption);
// Why the record cannot be saved; "" when it can.
std::string ReadOnlyReasonText(const CImageData& record);
