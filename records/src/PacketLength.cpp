/*
 * Adds up, in bytes, the header and trailer the toolkit produces for a packet, the newline after
 * the header and the body itself.
 */
#include "PacketLength.h"

#include "ToolkitCalls.h"

#include "xmptoolkit/XmpUtility.h"

int64_t UnpaddedPacketLength(const std::string& body)
{
    std::string header;
    std::string trailer;
    const bool wrapped = AskToolkitOr(false, [&] {
        XmpUtility::WrapInXPacket("", true, 0, kPacketNewline, header, trailer, nullptr);
        return true;
    });
    if (!wrapped)
        return -1;
    return static_cast<int64_t>(header.size() + kPacketNewline.size() + body.size() + trailer.size());
}
