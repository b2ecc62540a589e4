#pragma once

// Relative paths between records, and the making of links. Paths are native ("/"-separated);
// relative paths stored by the program on other systems ("..\a\b.jpg") resolve all the same.

#include "records/LinkData.h"

#include <memory>
#include <string>

class CImageData;

// The path of the target relative to the base, counted from the base itself (each remaining
// component of the base, its last included, is one "../"). The target unchanged when the
// two share no leading folder; "" when either path is empty or the base has no component.
std::string MakeRelativePath(const std::string& base, const std::string& target);

// base + "/" + relative with "//", "." and ".." steps resolved ("\" in the relative path read
// as "/"); an absolute relative path stands for itself. "" when the steps climb above the
// root, or for a drive-letter path, which names nothing here.
std::string MakeAbsolutePath(const std::string& base, const std::string& relative);

// Resolves "//", "/./" and "/../" in place; false (path unchanged) when ".." climbs above the
// start of the path.
bool NormalizePath(std::string& path);

// True when a record can keep the path exactly: UTF-8 text without the characters XML does
// not allow. A name in another encoding (a Latin-1 name from an old archive) cannot be kept:
// stored, it would read back as another name and the link would lead nowhere.
bool CanKeepLinkPath(const std::string& path);

// A new link to the target: its path as given, and the path relative to the record (for a
// folder record, relative to a file "dummy" inside the folder). Its UID is empty. Null when the
// record could not keep the link's paths exactly (CanKeepLinkPath).
std::unique_ptr<CLinkData> MakeLinkData(const CImageData& record, const std::string& target);
