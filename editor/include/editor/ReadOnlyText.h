#pragma once

// What the record window says of a record that cannot be saved: its title, and the line under
// the sheet that tells why in words a user can act on.

#include <cstddef>
#include <string>

class CImageData;

// The caption with the read-only mark, or the caption itself when the record can be saved.
std::string ReadOnlyCaption(const CImageData& record, const std::string& caption);
// Why the record cannot be saved; "" when it can.
std::string ReadOnlyReasonText(const CImageData& record);
// A path of more than `most` bytes with folders in its middle left out ("/home/…/Slite/Kyrkan"),
// so that its first folder and its last names show; the last name is kept whole, however long.
std::string ShortenedPath(const std::string& path, size_t most);
