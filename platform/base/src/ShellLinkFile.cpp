/*
 * Reads a Windows shell link from a span of bytes and gives back its flags, attributes, target
 * path and text fields. ReadShellLink checks the header, passes over the item list, lets
 * readLinkInfo work out the local path and then reads the counted strings, each part starting
 * where the one before it ended. Reads go through LinkBytes, whose failure mark stays set, so
 * several fields can be read in a row and checked once. A failed check returns a result whose link
 * was not filled in.
 */
#include "platform/ShellLinkFile.h"

#include "platform/codepage.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

// Both the value the first field must hold and the place where the parts after the header begin.
constexpr uint32_t kHeaderSize = 0x4C;
// 00021401-0000-0000-C000-000000000046 as the header stores it.
constexpr std::array<uint8_t, 16> kLinkClassId
    = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// Link information headers this long or longer carry offsets of UTF-16 paths as well.
constexpr uint32_t kLinkInfoHeaderWithUnicode = 0x24;

// Little-endian reads within a span; any read past its end makes the reader fail for good.
class LinkBytes {
public:
    explicit LinkBytes(std::span<const uint8_t> bytes)
        : m_bytes(bytes)
    { }

    bool failed() const { return m_failed; }
    size_t position() const { return m_position; }
    size_t size() const { return m_bytes.size(); }
    // The end itself is a valid position. A refused seek leaves the position as it was, so it
    // stays within the span.
    void seek(size_t position)
    {
        if (position > m_bytes.size())
            fail();
        else
            m_position = position;
    }
    void skip(size_t count) { seek(m_position + count); }

    uint16_t u16()
    {
        if (!available(2))
            return 0;
        const uint16_t value = static_cast<uint16_t>(m_bytes[m_position] | m_bytes[m_position + 1] << 8);
        m_position += 2;
        return value;
    }

    // Two statements fix the order, low half first; inside one expression the reads could happen
    // either way round.
    uint32_t u32()
    {
        const uint32_t low = u16();
        const uint32_t high = u16();
        return low | high << 16;
    }

    std::span<const uint8_t> take(size_t count)
    {
        if (!available(count))
            return {};
        const auto part = m_bytes.subspan(m_position, count);
        m_position += count;
        return part;
    }

    // A zero-terminated string of single bytes starting at `position`.
    std::string narrowAt(size_t position)
    {
        seek(position);
        // Capped so that subspan stays in range even when the seek was refused.
        const auto rest = m_bytes.subspan(std::min(position, m_bytes.size()));
        const auto end = std::find(rest.begin(), rest.end(), 0);
        if (m_failed || end == rest.end()) {
            fail();
            return {};
        }
        return std::string(rest.begin(), end);
    }

    // A zero-terminated string of UTF-16 units starting at `position`.
    std::u16string wideAt(size_t position)
    {
        seek(position);
        std::u16string text;
        // Without a zero unit the loop runs into the end of the span and sets the failure mark.
        // The text read so far is still returned, so the caller has to check failed().
        while (!m_failed) {
            const char16_t unit = u16();
            if (m_failed || unit == 0)
                break;
            text.push_back(unit);
        }
        return text;
    }

private:
    bool available(size_t count)
    {
        // The position is never past the end, so this subtraction cannot wrap, whereas adding a
        // large count to the position could.
        if (m_failed || count > m_bytes.size() - m_position) {
            fail();
            return false;
        }
        return true;
    }
    void fail() { m_failed = true; }

    std::span<const uint8_t> m_bytes;
    size_t m_position = 0;
    bool m_failed = false;
};

// Valid UTF-8, plain ASCII included, is kept as it is; other text is taken as Windows-1252.
std::string fromCodePage(const std::string& text)
{
    return IsValidUtf8(text) ? text : Cp1252ToUtf8(text);
}

// Text that cannot be converted becomes an empty string, not a failure.
std::string fromUtf16(const std::u16string& text)
{
    return Utf16ToUtf8(text, false).value_or(std::string());
}

std::string joined(const std::string& base, const std::string& suffix)
{
    if (base.empty() || suffix.empty() || base.back() == '\\' || base.back() == '/')
        return base + suffix;
    return base + "\\" + suffix;
}

// The link information block: the target's local path. Offsets count from the block's start
// and must stay within the block.
bool readLinkInfo(LinkBytes& file, ShellLinkFile& link)
{
    const size_t start = file.position();
    const uint32_t size = file.u32();
    const uint32_t headerSize = file.u32();
    const uint32_t infoFlags = file.u32();
    const uint32_t volumeIdOffset = file.u32();
    const uint32_t localBasePathOffset = file.u32();
    file.u32(); // the network share's block: no local path there
    const uint32_t commonPathSuffixOffset = file.u32();
    uint32_t localBasePathOffsetUnicode = 0;
    uint32_t commonPathSuffixOffsetUnicode = 0;
    if (headerSize >= kLinkInfoHeaderWithUnicode) {
        localBasePathOffsetUnicode = file.u32();
        commonPathSuffixOffsetUnicode = file.u32();
    }
    // 0x1C is the length of the seven fields that are read in any case. Comparing size with what
    // is left after start keeps the block inside the file.
    if (file.failed() || headerSize > size || size > file.size() - start || headerSize < 0x1C)
        return false;
    // Goes back to take the block whole, which also moves file past it to where the strings start.
    file.seek(start);
    LinkBytes block(file.take(size));
    if (file.failed())
        return false;
    // An offset below headerSize would point into the header's own fields.
    const auto inBlock = [&](uint32_t offset) { return offset >= headerSize && offset < size; };
    if (infoFlags & static_cast<uint32_t>(LinkInfoFlag::VolumeIdAndLocalBasePath)) {
        if (!inBlock(volumeIdOffset) || !inBlock(localBasePathOffset))
            return false;
        std::string base = fromCodePage(block.narrowAt(localBasePathOffset));
        // The UTF-16 path replaces the narrow one, but that has been read by now and needs its
        // closing zero all the same.
        if (localBasePathOffsetUnicode != 0) {
            if (!inBlock(localBasePathOffsetUnicode))
                return false;
            base = fromUtf16(block.wideAt(localBasePathOffsetUnicode));
        }
        std::string suffix;
        // A narrow suffix offset outside the block just means no suffix, whereas a UTF-16 one
        // other than zero must lie inside.
        if (inBlock(commonPathSuffixOffset))
            suffix = fromCodePage(block.narrowAt(commonPathSuffixOffset));
        if (commonPathSuffixOffsetUnicode != 0) {
            if (!inBlock(commonPathSuffixOffsetUnicode))
                return false;
            suffix = fromUtf16(block.wideAt(commonPathSuffixOffsetUnicode));
        }
        link.localPath = joined(base, suffix);
    }
    return !block.failed();
}

// The count is in characters, with no closing zero: 5 stands for five bytes, or ten in UTF-16.
std::string readCountedString(LinkBytes& file, bool unicode)
{
    const uint16_t count = file.u16();
    if (!unicode) {
        const auto bytes = file.take(count);
        return fromCodePage(std::string(bytes.begin(), bytes.end()));
    }
    std::u16string text;
    for (uint16_t i = 0; i < count && !file.failed(); ++i)
        text.push_back(static_cast<char16_t>(file.u16()));
    return fromUtf16(text);
}

} // namespace

ShellLinkResult ReadShellLink(std::span<const uint8_t> bytes)
{
    LinkBytes file(bytes);
    ShellLinkResult result;
    const uint32_t headerSize = file.u32();
    const auto classId = file.take(kLinkClassId.size());
    // The failure check comes first because an empty classId would compare as equal. The length
    // check ensures that the seek to the header's end succeeds.
    if (file.failed() || headerSize != kHeaderSize
        || !std::equal(classId.begin(), classId.end(), kLinkClassId.begin()) || bytes.size() < kHeaderSize) {
        result.error = LinkError::NotALink;
        return result;
    }
    ShellLinkFile link;
    link.flags = file.u32();
    link.fileAttributes = file.u32();
    file.seek(kHeaderSize); // times, size, icon, show command and hot key are not needed

    // The list's size does not include its own two bytes, which have been read by the time skip
    // moves on.
    if (link.has(LinkFlag::HasLinkTargetIdList))
        file.skip(file.u16()); // the shell's item list: the path comes from the link information
    if (link.has(LinkFlag::HasLinkInfo) && !readLinkInfo(file, link))
        return result;
    const bool unicode = link.has(LinkFlag::IsUnicode);
    // Listed in file order. The strings follow one another without offsets, so leaving out one
    // that is present would make the next start at the wrong place.
    const std::pair<LinkFlag, std::string*> strings[] = {
        {LinkFlag::HasName, &link.description},
        {LinkFlag::HasRelativePath, &link.relativePath},
        {LinkFlag::HasWorkingDir, &link.workingDirectory},
        {LinkFlag::HasArguments, &link.arguments},
        {LinkFlag::HasIconLocation, &link.iconLocation},
    };
    for (const auto& [flag, text] : strings)
        if (link.has(flag))
            *text = readCountedString(file, unicode);
    if (file.failed())
        return result;
    // Extra data blocks may follow; nothing in them is read.
    result.link = std::move(link);
    return result;
}

} // namespace platform
