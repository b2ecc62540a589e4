#pragma once

// The thumbnails kept between runs, in the thumbnail folder that file managers share: under
// $XDG_CACHE_HOME/thumbnails (or ~/.cache/thumbnails), "normal" for 128 pixels and "large" for
// 256, one PNG a picture named by the MD5 digest of the picture's file URI, which carries the
// URI and the picture's modification time. An entry whose time or URI is not the file's, or
// that does not read, counts as missing, and is made again. Entries are written to a private
// temporary file and renamed into place, readable by the user alone; a folder that cannot be
// made or written leaves the picture unkept.

#include "imaging/Picture.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A thumbnail entry's picture and the keys it carries.
struct StoredThumbnail {
    std::string uri;
    std::optional<int64_t> modified; // Thumb::MTime
    CPicture picture; // 24 bits
};

// Reads a PNG thumbnail entry from its bytes: colour or grey, 8 or 16 bits, with or without
// alpha (laid on white) or a palette; at most kMaxStoredSide on a side. False for anything else
// or damaged data.
bool ReadStoredThumbnail(const std::vector<uint8_t>& bytes, StoredThumbnail& entry);

class CThumbnailStore {
public:
    // No entry side is larger than the largest folder's.
    static constexpr int kMaxStoredSide = 256;

    // The store under the user's cache folder, as the environment names it; nothing is read or
    // made yet.
    static CThumbnailStore ForUser();
    explicit CThumbnailStore(std::filesystem::path root)
        : m_root(std::move(root))
    { }

    // Whether thumbnails of this box are kept: a square box of one of the folders' sizes.
    static bool Keeps(int width, int height) { return width == height && (width == 128 || width == 256); }
    // The file URI of a path: "file://" and the absolute path, its bytes escaped but for
    // letters, digits, "-._~/" and the few others a path may keep.
    static std::string UriOf(const std::filesystem::path& path);
    // The entry file of a picture for the box.
    std::filesystem::path EntryOf(const std::string& path, int box) const;

    // The kept picture of the file (fitted into the box, not framed), when there is a valid
    // entry and the user may read the file.
    bool Fetch(const std::string& path, int box, CPicture& fitted) const;
    // Whether the store has an entry for the file that was written since the file last
    // changed: a look at the two files' times, without reading the entry, whose keys Fetch
    // still checks.
    bool Holds(const std::string& path, int box) const;
    // Keeps the fitted picture of the file, when the user may read the file and the folder can
    // be written; the picture is at most box on a side.
    bool Keep(const std::string& path, int box, const CPicture& fitted) const;

    // How many entry files were read in this process, for the benchmarks' report.
    static uint64_t EntriesRead();

private:
    std::filesystem::path m_root; // empty: nothing is kept
};
