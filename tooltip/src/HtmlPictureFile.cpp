/*
 * Turns the picture sources of tooltip text into bitmap handles that the caller then owns. A file
 * takes two steps: readPictureFile loads its bytes under limits on type and size, and
 * bitmapFromFileBytes checks the headers against those bytes before it hands pixels to GDI.
 * Program resources go through programBitmap instead. Failures come back as an empty optional or a
 * null handle, and no state is kept between calls.
 */
#include "HtmlPictureFile.h"

#include "platform/afx/GdiObjects.h"
#include "tooltip/HtmlLimits.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tooltip {

namespace {

// With both sides at this limit and 32 bits per pixel, stride times height is 2^30 bytes, which
// fits even a 32-bit size_t.
constexpr LONG kMaxSide = 16384;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd = -1;
};

} // namespace

std::optional<std::vector<unsigned char>> readPictureFile(const std::string& path)
{
    // An embedded zero would cut the path short in c_str(), and a name other than the one given
    // would be opened.
    if (path.empty() || path.find('\0') != std::string::npos)
        return std::nullopt;
    // Opened without waiting, so a FIFO never blocks; what it is is checked on the open file.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return std::nullopt;
    struct stat facts { };
    if (::fstat(file.get(), &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_size < 0
        || facts.st_size > kMaxPictureFile)
        return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<size_t>(facts.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0)
            return std::nullopt;
        // The file shrank after fstat: the loop stops, and the resize below drops the unread tail.
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

HBITMAP programBitmap(int id)
{
    if (id <= 0 || id > 0xFFFF)
        return nullptr;
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(static_cast<UINT>(id)))
        return nullptr;
    // Detach keeps the CBitmap destructor from deleting the handle being returned.
    return static_cast<HBITMAP>(bitmap.Detach());
}

HBITMAP bitmapFromFileBytes(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) || bytes[0] != 'B'
        || bytes[1] != 'M')
        return nullptr;
    BITMAPFILEHEADER file;
    std::memcpy(&file, bytes.data(), sizeof file);
    const unsigned char* info = bytes.data() + sizeof file;
    const size_t size = bytes.size() - sizeof file;
    BITMAPINFOHEADER header;
    std::memcpy(&header, info, sizeof header);
    // Widened first: the most negative height has no positive counterpart in a LONG.
    const long long height = header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
    const WORD bits = header.biBitCount;
    if (header.biSize < sizeof header || header.biSize > size || header.biWidth <= 0
        || header.biWidth > kMaxSide || height <= 0 || height > kMaxSide || header.biPlanes != 1
        || header.biCompression != BI_RGB
        || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return nullptr;
    // A biClrUsed of 0 means a full table: 4 bits per pixel give 16 entries, 64 bytes.
    const size_t colours = bits <= 8 ? (header.biClrUsed ? header.biClrUsed : size_t{1} << bits) : 0;
    if (bits <= 8 && colours > (size_t{1} << bits))
        return nullptr;
    const size_t table = colours * sizeof(RGBQUAD);
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32 = 4 units,
    // 16 bytes.
    const size_t stride = ((static_cast<size_t>(header.biWidth) * bits + 31) / 32) * 4;
    const size_t pixelBytes = stride * static_cast<size_t>(height);
    // The pixels start where the file header says, or right after the colour table.
    size_t offset = header.biSize + table;
    // offset counts from the info header but bfOffBits from the start of the file, hence the
    // subtraction. A value that points into the headers or the table is ignored.
    if (file.bfOffBits >= sizeof file + offset)
        offset = file.bfOffBits - sizeof file;
    // offset is compared with size first, so size - offset cannot wrap around.
    if (header.biSize + table > size || offset > size || pixelBytes > size - offset)
        return nullptr;
    std::vector<unsigned char> infoBlock(sizeof(BITMAPINFOHEADER) + table);
    BITMAPINFOHEADER copy = header;
    // Extra fields of a longer header are dropped, so the copy states the short size and the
    // colour table follows it directly.
    copy.biSize = sizeof copy;
    std::memcpy(infoBlock.data(), &copy, sizeof copy);
    if (table)
        std::memcpy(infoBlock.data() + sizeof copy, info + header.biSize, table);
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateDIBitmap(screen, &copy, CBM_INIT, info + offset,
        reinterpret_cast<const BITMAPINFO*>(infoBlock.data()), DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

} // namespace tooltip
