/*
 * Turns the bytes of a Windows shortcut into a ShellLink with UTF-8 strings. readShellLink moves
 * one Reader cursor forward through the data, so the sections must be consumed in their stored
 * order; a wrong length in one would shift those after it. Counted strings come through the
 * cursor, while the link information block is cut out whole and read by offsets from its own
 * start. A failed check in a helper comes back as nullopt and ends the read without a partial
 * result.
 */
#include "ShellLinkReader.h"

#include "platform/codepage.h"

#include <array>

namespace platform::controls {

namespace {

constexpr uint32_t kHeaderSize = 0x4C;
// The link's class id {00021401-0000-0000-C000-000000000046} as stored (little-endian fields).
constexpr std::array<uint8_t, 16> kLinkClassId
    = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Bits of the header's flags word. The optional sections carry no tag of their own, so these bits
// alone tell what the next bytes are.
enum class LinkFlag : uint32_t {
    HasLinkTargetIdList = 0x001,
    HasLinkInfo = 0x002,
    HasName = 0x004,
    HasRelativePath = 0x008,
    HasWorkingDir = 0x010,
    HasArguments = 0x020,
    HasIconLocation = 0x040,
    IsUnicode = 0x080,
    ForceNoLinkInfo = 0x100,
};

enum class LinkInfoFlag : uint32_t {
    VolumeIdAndLocalBasePath = 0x1,
};

// Little-endian reads that refuse to go past the end.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes)
        : m_bytes(bytes)
    { }
    // Compares count with the bytes left instead of computing m_at + count, which could wrap for a
    // huge count and pass. The first test keeps the subtraction from going below zero.
    bool has(size_t count) const { return m_at <= m_bytes.size() && count <= m_bytes.size() - m_at; }
    size_t position() const { return m_at; }
    bool skip(size_t count)
    {
        if (!has(count))
            return false;
        m_at += count;
        return true;
    }
    std::optional<uint16_t> u16()
    {
        if (!has(2))
            return std::nullopt;
        const uint16_t v = static_cast<uint16_t>(m_bytes[m_at] | (m_bytes[m_at + 1] << 8));
        m_at += 2;
        return v;
    }
    std::optional<uint32_t> u32()
    {
        if (!has(4))
            return std::nullopt;
        // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more
        // shifted by 24 would reach the sign bit.
        const uint32_t v = static_cast<uint32_t>(m_bytes[m_at])
            | (static_cast<uint32_t>(m_bytes[m_at + 1]) << 8)
            | (static_cast<uint32_t>(m_bytes[m_at + 2]) << 16)
            | (static_cast<uint32_t>(m_bytes[m_at + 3]) << 24);
        m_at += 4;
        return v;
    }
    // Makes no check itself: the caller must have asked has(count), since a subspan past the end
    // is undefined. The result is a view into the data, not a copy.
    std::span<const uint8_t> take(size_t count)
    {
        const auto part = m_bytes.subspan(m_at, count);
        m_at += count;
        return part;
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_at = 0;
};

bool has(uint32_t flags, LinkFlag flag)
{
    return (flags & static_cast<uint32_t>(flag)) != 0;
}

// Reads at a fixed offset without moving a cursor. The caller makes sure that at + 4 does not
// exceed the size of b.
uint32_t le32(std::span<const uint8_t> b, size_t at)
{
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8)
        | (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// A zero-terminated string of single bytes (Windows-1252) inside `block`, from `offset`.
std::optional<std::string> ansiStringAt(std::span<const uint8_t> block, uint32_t offset)
{
    if (offset >= block.size())
        return std::nullopt;
    std::string text;
    for (size_t i = offset; i < block.size(); ++i) {
        if (block[i] == 0)
            return Cp1252ToUtf8(text);
        text += static_cast<char>(block[i]);
    }
    // A text that reaches the end of the block without a terminator counts as bad data, not as a
    // shorter string.
    return std::nullopt;
}

std::optional<std::string> wideStringAt(std::span<const uint8_t> block, uint32_t offset)
{
    if (offset >= block.size())
        return std::nullopt;
    std::u16string text;
    for (size_t i = offset; i + 1 < block.size(); i += 2) {
        const auto c = static_cast<char16_t>(block[i] | (block[i + 1] << 8));
        if (c == 0)
            return Utf16ToUtf8(text, false);
        text += c;
    }
    return std::nullopt;
}

// The block begins with its own size, so the offsets in it count from that size field. nullopt
// means inconsistent data, while an empty string means that the block holds no local path, which
// does not fail the link.
std::optional<std::string> readLocalPath(std::span<const uint8_t> info)
{
    if (info.size() < 0x1C)
        return std::nullopt;
    const uint32_t headerSize = le32(info, 4);
    const uint32_t flags = le32(info, 8);
    // Keeping headerSize within the block is what makes the two extra offsets at 0x1C and 0x20
    // readable once headerSize is at least 0x24.
    if (headerSize < 0x1C || headerSize > info.size())
        return std::nullopt;
    if (!(flags & static_cast<uint32_t>(LinkInfoFlag::VolumeIdAndLocalBasePath)))
        return std::string();
    const uint32_t baseOffset = le32(info, 0x10);
    const uint32_t suffixOffset = le32(info, 0x18);
    // Newer links also carry both parts in UTF-16.
    if (headerSize >= 0x24) {
        auto base = wideStringAt(info, le32(info, 0x1C));
        auto suffix = wideStringAt(info, le32(info, 0x20));
        if (!base || !suffix)
            return std::nullopt;
        return *base + *suffix;
    }
    auto base = ansiStringAt(info, baseOffset);
    auto suffix = ansiStringAt(info, suffixOffset);
    if (!base || !suffix)
        return std::nullopt;
    // Joined without adding a separator: "C:\Archive\" and "a.jpg" give "C:\Archive\a.jpg". Either
    // part may be empty, but both must be readable.
    return *base + *suffix;
}

std::optional<std::string> readCountedString(Reader& reader, bool unicode)
{
    const auto count = reader.u16();
    if (!count)
        return std::nullopt;
    // The count is in characters, not bytes: 5 means 10 bytes when unicode is set. No terminator
    // is expected.
    const size_t bytes = static_cast<size_t>(*count) * (unicode ? 2 : 1);
    if (!reader.has(bytes))
        return std::nullopt;
    const auto raw = reader.take(bytes);
    if (!unicode)
        return Cp1252ToUtf8(std::string(raw.begin(), raw.end()));
    std::u16string text;
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        text += static_cast<char16_t>(raw[i] | (raw[i + 1] << 8));
    return Utf16ToUtf8(text, false);
}

} // namespace

std::optional<ShellLink> readShellLink(std::span<const uint8_t> bytes)
{
    Reader reader(bytes);
    const auto headerSize = reader.u32();
    // Checked once for the whole header: 4 bytes are read and 72 must remain. That is why the
    // class id comparison and the two u32 reads below go without tests of their own.
    if (!headerSize || *headerSize != kHeaderSize || !reader.has(kHeaderSize - 4))
        return std::nullopt;
    if (!std::equal(kLinkClassId.begin(), kLinkClassId.end(), bytes.begin() + 4))
        return std::nullopt;
    reader.skip(16);
    const uint32_t flags = *reader.u32();
    ShellLink link;
    link.targetAttributes = *reader.u32();
    // The cursor stands at 28 here, so this passes the remaining 48 bytes and lands at 76, where
    // the optional sections begin.
    reader.skip(kHeaderSize - reader.position());

    if (has(flags, LinkFlag::HasLinkTargetIdList)) {
        const auto size = reader.u16();
        if (!size || !reader.skip(*size))
            return std::nullopt;
    }
    if (has(flags, LinkFlag::HasLinkInfo) && !has(flags, LinkFlag::ForceNoLinkInfo)) {
        if (!reader.has(4))
            return std::nullopt;
        // Peeked with le32 because this size includes its own four bytes: the cursor stays put and
        // take() hands over the block from its size field on. The item list size above does not
        // count itself.
        const uint32_t size = le32(bytes, reader.position());
        if (size < 0x1C || !reader.has(size))
            return std::nullopt;
        auto path = readLocalPath(reader.take(size));
        if (!path)
            return std::nullopt;
        link.localPath = *path;
    }
    const bool unicode = has(flags, LinkFlag::IsUnicode);
    // The order of this array must match the stored order. A string whose flag is clear takes no
    // bytes, and its field stays empty.
    const std::pair<LinkFlag, std::string*> strings[]
        = {{LinkFlag::HasName, &link.name}, {LinkFlag::HasRelativePath, &link.relativePath},
            {LinkFlag::HasWorkingDir, &link.workingDirectory}, {LinkFlag::HasArguments, &link.arguments}};
    for (const auto& [flag, target] : strings) {
        if (!has(flags, flag))
            continue;
        auto text = readCountedString(reader, unicode);
        if (!text)
            return std::nullopt;
        *target = *text;
    }
    return link;
}

// "C:\Archive\a.jpg" becomes "/Archive/a.jpg", and the drive-relative "C:a.jpg" becomes "a.jpg".
// Replacing single bytes keeps UTF-8 intact, because the bytes of multi-byte characters are 0x80
// or above.
std::string nativeFromDesktopPath(const std::string& path)
{
    std::string out = path;
    if (out.size() >= 2 && out[1] == ':'
        && ((out[0] >= 'A' && out[0] <= 'Z') || (out[0] >= 'a' && out[0] <= 'z')))
        out.erase(0, 2);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

} // namespace platform::controls
