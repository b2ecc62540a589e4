/*
 * Finds the packet's byte range by skipping what surrounds it, without parsing the packet itself.
 * FindFolderPacket first moves forward over a byte order mark, white space and whatever
 * afterMarkup recognises. A packet in the wrapper then ends at its end instruction; for a bare
 * one, beforeMarkup walks back from the end of the contents. Both helpers return the position they
 * were given to say that nothing was passed, and that ends each loop.
 */
#include "FolderPacketPlace.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kPacketBegin = "<?xpacket begin=";
constexpr std::string_view kPacketEnd = "<?xpacket end=";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool startsWith(std::string_view text, size_t at, std::string_view prefix)
{
    // substr throws when `at` lies beyond the text, so callers must keep it at or below the size;
    // a prefix cut off by the end simply compares unequal.
    return text.substr(at, prefix.size()) == prefix;
}

// The position after the comment, instruction or document type declaration at `at`, or `at`
// itself when none starts there (or it does not end).
size_t afterMarkup(std::string_view text, size_t at)
{
    // The search starts behind the opening characters, so "<!-->" does not count as a closed
    // comment.
    const auto after = [&](std::string_view close, size_t from) {
        const size_t found = text.find(close, from);
        return found == std::string_view::npos ? at : found + close.size();
    };
    if (startsWith(text, at, "<!--"))
        return after("-->", at + 4);
    if (startsWith(text, at, "<?") && !startsWith(text, at, "<?xpacket"))
        return after("?>", at + 2);
    // A declaration with an internal subset ('[') is not passed over: its '>' may lie inside.
    if (startsWith(text, at, "<!DOCTYPE")) {
        const size_t end = after(">", at);
        return end != at && text.substr(at, end - at).find('[') == std::string_view::npos ? end : at;
    }
    return at;
}

// The position of the comment or instruction that ends just before `end`, or `end` itself.
size_t beforeMarkup(std::string_view text, size_t end)
{
    const std::string_view head = text.substr(0, end);
    if (head.size() >= 3 && head.substr(head.size() - 3) == "-->") {
        const size_t open = head.rfind("<!--", head.size() - 3);
        // The opening and closing marks may not share dashes: "<!-->" has its opening at 0, and 0
        // + 4 exceeds 5 - 3, so it is left alone.
        if (open != std::string_view::npos && open + 4 <= head.size() - 3)
            return open;
    } else if (head.size() >= 2 && head.substr(head.size() - 2) == "?>") {
        const size_t open = head.rfind("<?", head.size() - 2);
        if (open != std::string_view::npos && !startsWith(text, open, "<?xpacket"))
            return open;
    }
    return end;
}

} // namespace

FolderPacketPlace FindFolderPacket(std::string_view contents)
{
    FolderPacketPlace place;
    size_t at = startsWith(contents, 0, kByteOrderMark) ? kByteOrderMark.size() : 0;
    for (;;) {
        while (at < contents.size() && isSpace(contents[at]))
            ++at;
        const size_t next = afterMarkup(contents, at);
        if (next == at)
            break;
        at = next;
    }
    place.begin = at;
    place.end = contents.size();
    if (startsWith(contents, at, kPacketBegin)) {
        place.wrapped = true;
        const size_t end = contents.find(kPacketEnd, at);
        const size_t close = end == std::string_view::npos ? end : contents.find("?>", end);
        // Without a complete end instruction the packet runs to the end of the contents, as set
        // above.
        if (close != std::string_view::npos)
            place.end = close + 2;
        return place;
    }
    size_t end = contents.size();
    for (;;) {
        while (end > place.begin && isSpace(contents[end - 1]))
            --end;
        const size_t previous = beforeMarkup(contents, end);
        // Markup that starts before the packet belongs to the part already skipped. In a file
        // holding only a comment, begin equals the size and the place stays empty.
        if (previous == end || previous < place.begin)
            break;
        end = previous;
    }
    place.end = end;
    return place;
}
