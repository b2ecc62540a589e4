/*
 * Keeps finished thumbnails as PNG files in the user's cache folder and gives them back while they
 * still match their picture. Keep and Fetch both turn a path into a file URI and hash that into
 * the entry's name. Keep writes the URI and the picture's modification time into the PNG as texts;
 * Fetch decodes the entry through ReadStoredThumbnail and refuses it unless both texts match.
 * Failures are answered with false, which leaves the caller to make the thumbnail itself. No lock
 * guards the files: entries are replaced by renaming, so several threads may read and write them.
 */
#include "shell/ThumbnailStore.h"

#include "records/Md5.h"

#include <png.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Both keys are written by Keep and compared on reading, so changing one makes the entries already
// stored fail to match.
constexpr char kUriKey[] = "Thumb::URI";
constexpr char kModifiedKey[] = "Thumb::MTime";
// An entry file is never read past this: a 256 x 256 PNG with its keys is well below.
constexpr size_t kMaxEntryBytes = 4u << 20;

// Atomic because thumbnails are fetched on several threads. It counts the entry files opened,
// including those then refused.
std::atomic<uint64_t> g_entriesRead = 0;

const char* folderOf(int box)
{
    // A box other than 256 lands in normal; Fetch, Holds and Keep ask Keeps first, so a size the
    // store does not take never gets here from them.
    return box == 256 ? "large" : "normal";
}

// The file's modification time in whole seconds, when it is a plain file the user may read.
std::optional<int64_t> readableModified(const std::string& path)
{
    struct stat facts { };
    if (::stat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode) || ::access(path.c_str(), R_OK) != 0)
        return std::nullopt;
    return static_cast<int64_t>(facts.st_mtim.tv_sec);
}

std::optional<int64_t> parseSeconds(const char* text)
{
    if (!text || !*text)
        return std::nullopt;
    // strtoll reports overflow only through errno, which a success leaves untouched, so an old
    // error must be cleared.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // Text after the number refuses it, as in "12x"; so does text without digits, where end stays
    // at the start.
    if (errno != 0 || *end != '\0')
        return std::nullopt;
    return static_cast<int64_t>(value);
}

// libpng reports errors by a long jump out of its frames; the reader and writer keep nothing
// there that needs a destructor.
void onPngError(png_structp png, png_const_charp)
{
    // Must not return, since libpng counts on png_error leaving. The jump goes to the setjmp last
    // taken on this png, so each step below takes its own while its frame is live.
    std::longjmp(png_jmpbuf(png), 1);
}

// An empty handler keeps libpng from printing its warnings to stderr.
void onPngWarning(png_structp, png_const_charp)
{ }

// A read position in bytes that the caller owns. It never passes the size, since readFromBytes
// checks before it advances.
struct ByteSource {
    const std::vector<uint8_t>* bytes = nullptr;
    size_t at = 0;
};

void readFromBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<ByteSource*>(png_get_io_ptr(png));
    // Written as a subtraction so that a large count cannot wrap: with 100 bytes and at 90, a
    // count of 12 exceeds the 10 left and ends the decode.
    if (count > source->bytes->size() - source->at)
        png_error(png, "truncated");
    std::memcpy(out, source->bytes->data() + source->at, count);
    source->at += count;
}

void writeToFile(png_structp png, png_bytep data, png_size_t count)
{
    if (std::fwrite(data, 1, count, static_cast<FILE*>(png_get_io_ptr(png))) != count)
        png_error(png, "write failed");
}

void flushFile(png_structp png)
{
    std::fflush(static_cast<FILE*>(png_get_io_ptr(png)));
}

// The decode proper, in two steps around the caller's buffers: the long jump must skip no
// C++ object. The first reads the header and sets every picture up as 8-bit RGB, alpha laid on
// white.
bool readPngHeader(
    png_structp png, png_infop info, ByteSource& source, png_uint_32& width, png_uint_32& height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &source, readFromBytes);
    // Set before the header is read, so a larger picture fails in png_read_info, before the caller
    // sizes its buffers.
    png_set_user_limits(png, CThumbnailStore::kMaxStoredSide, CThumbnailStore::kMaxStoredSide);
    png_set_chunk_malloc_max(png, kMaxEntryBytes);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_color_16 white{};
    // In the output's 8-bit values; no gamma change.
    white.red = white.green = white.blue = white.gray = 255;
    png_set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    png_set_interlace_handling(png);
    // Brings info up to date with the conversions asked for above, which must come first; the
    // sides and format read below are those of the output.
    png_read_update_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    // The caller gives each pixel three bytes, so a wider layout would overrun its rows.
    return png_get_channels(png, info) == 3 && png_get_bit_depth(png, info) == 8;
}

// Reads the rows and the text chunks after them; the texts stay with libpng's structures.
bool readPngBody(png_structp png, png_infop info, png_bytepp rows, png_textp* texts, int* count)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    png_get_text(png, info, texts, count);
    return true;
}

bool encodePng(png_structp png, png_infop info, FILE* file, const std::vector<png_bytep>& rows,
    png_uint_32 width, png_uint_32 height, png_text* texts, int textCount)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, file, writeToFile, flushFile);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Set before png_write_info so that the texts are written ahead of the pixels.
    png_set_text(png, info, texts, textCount);
    // Thumbnails are small and read often: a fast compression is enough.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, info);
    return true;
}

// A folder of the store, made private where it is missing.
bool makeFolder(const fs::path& folder)
{
    std::error_code error;
    fs::path built;
    // Walks down from the root, since mkdir makes one level only: /a/b tries /, then /a, then
    // /a/b.
    for (const fs::path& part : folder) {
        built /= part;
        if (fs::is_directory(built, error))
            continue;
        // EEXIST is no failure: another thread or program may have made the folder since the
        // check. A plain file of that name gives it too, and the check at the end catches that.
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return fs::is_directory(folder, error);
}

// Whether every chunk's length stays within the bytes. The reader allocates a chunk's length
// before it reads the data, so a damaged length of hundreds of megabytes in a small entry would
// cost that much memory and time before the entry is found short.
bool chunksWithinBytes(const std::vector<uint8_t>& bytes)
{
    size_t at = 8;
    while (at + 8 <= bytes.size()) {
        // Lengths are big-endian, and 64 bits keep the sum below from wrapping. The header chunk
        // at 8 with length 13 ends at 8 + 12 + 13 = 33, where the next one begins.
        const uint64_t length = uint64_t{bytes[at]} << 24 | uint64_t{bytes[at + 1]} << 16
            | uint64_t{bytes[at + 2]} << 8 | bytes[at + 3];
        const uint64_t end = at + 12 + length; // length, type, data, check
        if (end > bytes.size())
            return false;
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0)
            return true;
        at = static_cast<size_t>(end);
    }
    // No end chunk was found; the decoder then runs out of bytes and refuses the entry.
    return true;
}

} // namespace

// Decodes an entry into a picture and its two texts. The entry is cleared first, but after false
// its fields must not be used, since the texts may be set without a picture.
bool ReadStoredThumbnail(const std::vector<uint8_t>& bytes, StoredThumbnail& entry)
{
    entry.uri.clear();
    entry.modified.reset();
    entry.picture.Destroy();
    if (bytes.size() < 8 || bytes.size() > kMaxEntryBytes || png_sig_cmp(bytes.data(), 0, 8) != 0
        || !chunksWithinBytes(bytes))
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    ByteSource source{&bytes, 0};
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<uint8_t> rgb;
    std::vector<png_bytep> rows;
    bool ok = readPngHeader(png, info, source, width, height) && width > 0 && height > 0;
    if (ok) {
        // The cast makes the product size_t wide instead of 32 bits. rgb must keep its size from
        // here on, as rows points into it.
        rgb.resize(static_cast<size_t>(width) * height * 3);
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = rgb.data() + static_cast<size_t>(y) * width * 3;
        png_textp texts = nullptr;
        int count = 0;
        ok = readPngBody(png, info, rows.data(), &texts, &count);
        std::string modified;
        // The texts are copied because png_destroy_read_struct frees them. When a key appears
        // twice, the last one counts.
        for (int i = 0; ok && i < count; ++i) {
            if (!texts[i].key || !texts[i].text)
                continue;
            if (std::strcmp(texts[i].key, kUriKey) == 0)
                entry.uri.assign(texts[i].text, texts[i].text_length);
            else if (std::strcmp(texts[i].key, kModifiedKey) == 0)
                modified.assign(texts[i].text, texts[i].text_length);
        }
        // Without the key the string is empty and modified stays unset, which Fetch refuses.
        entry.modified = parseSeconds(modified.c_str());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
        return false;
    if (!entry.picture.Create(width, height, 24))
        return false;
    for (png_uint_32 y = 0; y < height; ++y) {
        const uint8_t* src = rgb.data() + static_cast<size_t>(y) * width * 3;
        // CPicture counts rows from the bottom and stores blue first, PNG from the top and red
        // first: with height 3, PNG row 0 goes to row 2.
        BYTE* dst = entry.picture.GetBits(height - 1 - y);
        for (png_uint_32 x = 0; x < width; ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return true;
}

// Both variables count only as absolute paths. With neither, the root is empty, and Fetch, Holds
// and Keep answer false.
CThumbnailStore CThumbnailStore::ForUser()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        return CThumbnailStore(fs::path(cache) / "thumbnails");
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return CThumbnailStore(fs::path(home) / ".cache" / "thumbnails");
    return CThumbnailStore(fs::path());
}

std::string CThumbnailStore::UriOf(const fs::path& path)
{
    std::error_code error;
    const std::string absolute = fs::absolute(path, error).lexically_normal().string();
    std::string uri = "file://";
    static const char kHex[] = "0123456789ABCDEF";
    for (const unsigned char c : absolute) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || std::strchr("-._~/!$&'()*+,;=:@", c) != nullptr;
        // strchr also finds the terminating null, so a zero byte needs its own test.
        if (keep && c != '\0') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// The name is the MD5 of the URI in 32 lower-case hex digits; a byte 0x0A adds "0a".
fs::path CThumbnailStore::EntryOf(const std::string& path, int box) const
{
    std::string name;
    static const char kHex[] = "0123456789abcdef";
    for (const uint8_t byte : Md5(UriOf(path))) {
        name += kHex[byte >> 4];
        name += kHex[byte & 15];
    }
    return m_root / folderOf(box) / (name + ".png");
}

bool CThumbnailStore::Fetch(const std::string& path, int box, CPicture& fitted) const
{
    fitted.Destroy();
    if (m_root.empty() || !Keeps(box, box))
        return false;
    const std::optional<int64_t> modified = readableModified(path);
    if (!modified)
        return false;
    const fs::path entryPath = EntryOf(path, box);
    std::vector<uint8_t> bytes;
    {
        FILE* file = std::fopen(entryPath.c_str(), "rb");
        if (!file)
            return false;
        ++g_entriesRead;
        // One byte more than allowed, so that a file over the limit is seen as too large and
        // refused, not cut to a size that passes.
        bytes.resize(kMaxEntryBytes + 1);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
    StoredThumbnail entry;
    // The URI guards against another file's entry under the same name. An entry without a time is
    // unequal to a set one, and a change of the picture's time in either direction refuses it.
    if (!ReadStoredThumbnail(bytes, entry) || entry.uri != UriOf(path) || entry.modified != modified
        || static_cast<int>(entry.picture.GetWidth()) > box
        || static_cast<int>(entry.picture.GetHeight()) > box)
        return false;
    return fitted.Transfer(entry.picture);
}

// A cheaper question than Fetch: it compares the entry file's own time with the picture's and
// opens nothing. True therefore does not promise that Fetch will accept the entry.
bool CThumbnailStore::Holds(const std::string& path, int box) const
{
    if (m_root.empty() || !Keeps(box, box))
        return false;
    const std::optional<int64_t> modified = readableModified(path);
    struct stat entry { };
    return modified && ::stat(EntryOf(path, box).c_str(), &entry) == 0 && S_ISREG(entry.st_mode)
        && static_cast<int64_t>(entry.st_mtim.tv_sec) >= *modified;
}

uint64_t CThumbnailStore::EntriesRead()
{
    return g_entriesRead.load();
}

bool CThumbnailStore::Keep(const std::string& path, int box, const CPicture& fitted) const
{
    if (m_root.empty() || !Keeps(box, box) || !fitted.IsValid())
        return false;
    const png_uint_32 width = fitted.GetWidth();
    const png_uint_32 height = fitted.GetHeight();
    // Fetch refuses an entry larger than its box, so storing one would be of no use.
    if (width > static_cast<png_uint_32>(box) || height > static_cast<png_uint_32>(box))
        return false;
    const std::optional<int64_t> modified = readableModified(path);
    if (!modified)
        return false;
    const fs::path entryPath = EntryOf(path, box);
    if (!makeFolder(entryPath.parent_path()))
        return false;

    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        uint8_t* out = rgb.data() + static_cast<size_t>(y) * width * 3;
        rows[y] = out;
        for (png_uint_32 x = 0; x < width; ++x) {
            // Rows are turned over as in reading, so the PNG's first row is the picture's top.
            const RGBQUAD c = fitted.GetPixelColor(static_cast<LONG>(x), static_cast<LONG>(height - 1 - y));
            out[3 * x] = c.rgbRed;
            out[3 * x + 1] = c.rgbGreen;
            out[3 * x + 2] = c.rgbBlue;
        }
    }
    // png_text holds plain pointers, so both strings must outlive encodePng.
    std::string uri = UriOf(path);
    std::string seconds = std::to_string(*modified);
    png_text texts[2] = {};
    texts[0].compression = PNG_TEXT_COMPRESSION_NONE;
    texts[0].key = const_cast<char*>(kUriKey);
    texts[0].text = uri.data();
    texts[1].compression = PNG_TEXT_COMPRESSION_NONE;
    texts[1].key = const_cast<char*>(kModifiedKey);
    texts[1].text = seconds.data();

    // A private temporary file beside the entry, renamed over it once complete: a reader sees
    // the old entry or the new one, never half of one.
    std::string temporary = (entryPath.parent_path() / ".kavel-XXXXXX").string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    // From here fclose closes the descriptor too; only when fdopen fails must it be closed by
    // hand.
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    bool ok = false;
    if (png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning)) {
        png_infop info = png_create_info_struct(png);
        ok = info && encodePng(png, info, file, rows, width, height, texts, 2);
        png_destroy_write_struct(&png, &info);
    }
    // The calls stand before ok so that they run after a failed encode as well: the file must be
    // closed either way, and a full disk may show only here.
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), entryPath.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
