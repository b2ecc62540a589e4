/*
 * Builds the header and trailer of an XMP packet and, when a packet text is given, puts it between
 * them with white space as padding. WrapInXPacket works out how many padding bytes are needed and
 * paddingText makes exactly that many.
 */
#include "startup/ToolkitLock.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpToolkit.h"
#include "xmptoolkit/XmpUtility.h"

namespace XmpUtility {
namespace {

constexpr char kPacketId[] = "W5M0MpCehiHzreSzNTczkc9d";
constexpr size_t kMaxSpaceRun = 100;

std::string paddingText(size_t padding, const std::string& newline)
{
    const size_t n = newline.size();
    std::string text;
    text.reserve(padding);
    // One newline is set aside for the end. With padding 250 and a one-byte newline, 249 bytes
    // remain: runs of 100, 100 and 47 spaces with two newlines between, then the last newline.
    // Padding shorter than the newline is all spaces.
    size_t remaining = padding >= n ? padding - n : padding;
    while (remaining > 0) {
        const size_t run = std::min(remaining, kMaxSpaceRun);
        text.append(run, ' ');
        remaining -= run;
        if (remaining > n) {
            text += newline;
            remaining -= n;
        }
    }
    if (padding >= n)
        text += newline;
    return text;
}

} // namespace

void WrapInXPacket(const std::string& encoding, bool writable, int32_t padding, const std::string& newline,
    std::string& header, std::string& trailer, std::string* packet)
{
    XmpKit::ToolkitLock lock;
    XmpKit::Initialize();

    header = "<?xpacket begin='\xEF\xBB\xBF' id='";
    header += kPacketId;
    header += "'";
    if (!encoding.empty())
        header += " encoding='" + encoding + "'";
    header += "?>";
    trailer = writable ? "<?xpacket end='w'?>" : "<?xpacket end='r'?>";
    if (!packet)
        return;

    const size_t unpadded = header.size() + newline.size() + packet->size() + trailer.size();
    size_t paddingBytes = 0;
    if (padding >= 0) {
        paddingBytes = static_cast<size_t>(padding);
    } else {
        // A negative padding is the size of the whole packet: -2048 with 500 unpadded bytes leaves
        // 1548. It is widened before the sign changes because the negative of the smallest int32_t
        // does not fit.
        const size_t total = static_cast<size_t>(-static_cast<int64_t>(padding));
        if (total < unpadded)
            throw xmp_bad_number();
        paddingBytes = total - unpadded;
    }
    std::string wrapped;
    wrapped.reserve(unpadded + paddingBytes);
    wrapped += header;
    wrapped += newline;
    wrapped += *packet;
    wrapped += paddingText(paddingBytes, newline);
    wrapped += trailer;
    *packet = std::move(wrapped);
}

} // namespace XmpUtility
