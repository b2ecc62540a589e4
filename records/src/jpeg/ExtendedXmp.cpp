#include "records/ExtendedXmp.h"

#include "records/JpegFormat.h"

#include "ByteOrder.h"
#include "records/Md5.h"

#include <algorithm>

namespace {

// Where the children of the rdf:RDF element lie: each child element's range, and the place
// of the element's end tag.
struct RdfChildren {
    size_t contentEnd = 0; // the '<' of "</rdf:RDF>"
    std::vector<std::pair<size_t, size_t>> children; // [begin, end)
};

// The position after the '>' that ends the tag starting at `at` (a '<'), skipping quoted
// attribute values; npos when the text ends first.
size_t tagEnd(std::string_view text, size_t at)
{
    char quote = 0;
    for (size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

bool startsWith(std::string_view text, size_t at, std::string_view prefix)
{
    return text.substr(at, prefix.size()) == prefix;
}

std::optional<RdfChildren> findRdfChildren(std::string_view text)
{
    size_t at = 0;
    for (;;) {
        at = text.find("<rdf:RDF", at);
        if (at == std::string_view::npos)
            return std::nullopt;
        const size_t after = at + 8;
        if (after < text.size()
            && (text[after] == '>' || text[after] == ' ' || text[after] == '\t' || text[after] == '\n'
                || text[after] == '\r'))
            break;
        at = after;
    }
    size_t position = tagEnd(text, at);
    if (position == std::string_view::npos || text[position - 2] == '/')
        return std::nullopt;
    RdfChildren found;
    int depth = 0;
    size_t childStart = 0;
    while (true) {
        const size_t open = text.find('<', position);
        if (open == std::string_view::npos)
            return std::nullopt;
        if (startsWith(text, open, "<!--")) {
            const size_t end = text.find("-->", open + 4);
            if (end == std::string_view::npos)
                return std::nullopt;
            position = end + 3;
            continue;
        }
        if (startsWith(text, open, "<![CDATA[")) {
            const size_t end = text.find("]]>", open + 9);
            if (end == std::string_view::npos)
                return std::nullopt;
            position = end + 3;
            continue;
        }
        if (startsWith(text, open, "<?")) {
            const size_t end = text.find("?>", open + 2);
            if (end == std::string_view::npos)
                return std::nullopt;
            position = end + 2;
            continue;
        }
        const size_t close = tagEnd(text, open);
        if (close == std::string_view::npos)
            return std::nullopt;
        if (startsWith(text, open, "</")) {
            if (depth == 0) {
                if (!startsWith(text, open, "</rdf:RDF"))
                    return std::nullopt;
                found.contentEnd = open;
                return found;
            }
            if (--depth == 0)
                found.children.emplace_back(childStart, close);
        } else if (text[close - 2] == '/') {
            if (depth == 0)
                found.children.emplace_back(open, close);
        } else {
            if (depth++ == 0)
                childStart = open;
        }
        position = close;
    }
}

// The rdf:about value of the element that starts at `at`, "" when it has none.
std::string aboutOf(std::string_view element)
{
    const size_t end = tagEnd(element, 0);
    const std::string_view tag = element.substr(0, end == std::string_view::npos ? element.size() : end);
    const size_t at = tag.find("rdf:about=");
    if (at == std::string_view::npos || at + 11 > tag.size())
        return {};
    const char quote = tag[at + 10];
    const size_t close = tag.find(quote, at + 11);
    if ((quote != '"' && quote != '\'') || close == std::string_view::npos)
        return {};
    return std::string(tag.substr(at + 11, close - at - 11));
}

} // namespace

std::optional<ExtendedXmpPart> ParseExtendedXmpPart(std::string_view segmentData)
{
    if (segmentData.size() < ExtendedXmp::PartHeaderLength)
        return std::nullopt;
    ExtendedXmpPart part;
    part.guid = std::string(segmentData.substr(0, ExtendedXmp::GuidLength));
    part.fullLength = ByteOrder::ReadBig32(segmentData.data() + ExtendedXmp::GuidLength);
    part.offset = ByteOrder::ReadBig32(segmentData.data() + ExtendedXmp::GuidLength + 4);
    part.data = std::string(segmentData.substr(ExtendedXmp::PartHeaderLength));
    return part;
}

std::optional<std::string> AssembleExtendedXmp(
    std::string_view guid, const std::vector<ExtendedXmpPart>& parts)
{
    std::vector<const ExtendedXmpPart*> mine;
    for (const ExtendedXmpPart& part : parts)
        if (part.guid == guid)
            mine.push_back(&part);
    if (mine.empty() || guid.size() != ExtendedXmp::GuidLength)
        return std::nullopt;
    const uint32_t fullLength = mine.front()->fullLength;
    if (fullLength == 0 || fullLength > ExtendedXmp::MaxLength)
        return std::nullopt;
    std::stable_sort(mine.begin(), mine.end(),
        [](const ExtendedXmpPart* a, const ExtendedXmpPart* b) { return a->offset < b->offset; });
    std::string extension;
    extension.reserve(fullLength);
    for (const ExtendedXmpPart* part : mine) {
        if (part->fullLength != fullLength)
            return std::nullopt;
        if (part->offset < extension.size()) {
            // A repeated part adds nothing, as long as it is the same.
            if (part->offset + part->data.size() > extension.size()
                || extension.compare(part->offset, part->data.size(), part->data) != 0)
                return std::nullopt;
            continue;
        }
        if (part->offset != extension.size() || part->data.empty()
            || part->data.size() > fullLength - extension.size())
            return std::nullopt;
        extension += part->data;
    }
    if (extension.size() != fullLength || Md5Hex(extension) != guid)
        return std::nullopt;
    return extension;
}

std::optional<std::string> MergeExtendedXmp(std::string_view mainPacket, std::string_view extension)
{
    const auto main = findRdfChildren(mainPacket);
    const auto added = findRdfChildren(extension);
    if (!main || !added)
        return std::nullopt;
    std::string merged(mainPacket.substr(0, main->contentEnd));
    for (const auto& [begin, end] : added->children)
        merged.append(extension.substr(begin, end - begin));
    merged.append(mainPacket.substr(main->contentEnd));
    return merged;
}

std::optional<ExtendedXmpSplit> SplitExtendedXmp(std::string_view body, size_t mainLimit)
{
    const auto found = findRdfChildren(body);
    if (!found || found->children.empty())
        return std::nullopt;
    const auto& children = found->children;
    const size_t contentStart = children.front().first;
    const std::string about = aboutOf(body.substr(contentStart));
    const std::string_view prefix = body.substr(0, contentStart);
    const std::string_view suffix = body.substr(found->contentEnd);
    const auto note = [&](std::string_view guid) {
        return "<rdf:Description rdf:about='" + about + "' xmlns:xmpNote='" + ExtendedXmp::NoteNamespace
            + "' xmpNote:" + ExtendedXmp::GuidProperty + "='" + std::string(guid) + "'/>";
    };
    const size_t noteLength = note(std::string(ExtendedXmp::GuidLength, '0')).size();

    // The largest elements go first, until the rest fits.
    std::vector<size_t> bySize(children.size());
    for (size_t i = 0; i < bySize.size(); ++i)
        bySize[i] = i;
    std::stable_sort(bySize.begin(), bySize.end(), [&](size_t a, size_t b) {
        return children[a].second - children[a].first > children[b].second - children[b].first;
    });
    std::vector<bool> moved(children.size(), false);
    size_t mainLength = prefix.size() + suffix.size() + noteLength;
    for (const auto& [begin, end] : children)
        mainLength += end - begin;
    for (const size_t i : bySize) {
        if (mainLength <= mainLimit)
            break;
        moved[i] = true;
        mainLength -= children[i].second - children[i].first;
    }
    if (mainLength > mainLimit)
        return std::nullopt;

    ExtendedXmpSplit split;
    split.extension.append(prefix);
    for (size_t i = 0; i < children.size(); ++i)
        if (moved[i])
            split.extension.append(body.substr(children[i].first, children[i].second - children[i].first));
    split.extension.append(suffix);
    split.guid = Md5Hex(split.extension);
    split.mainBody.append(prefix);
    for (size_t i = 0; i < children.size(); ++i)
        if (!moved[i])
            split.mainBody.append(body.substr(children[i].first, children[i].second - children[i].first));
    split.mainBody.append(note(split.guid));
    split.mainBody.append(suffix);
    return split;
}

std::string MakeExtendedXmpSegments(std::string_view guid, std::string_view extension)
{
    std::string segments;
    for (size_t offset = 0; offset < extension.size(); offset += ExtendedXmp::MaxPartLength) {
        const std::string_view part = extension.substr(offset, ExtendedXmp::MaxPartLength);
        const size_t length
            = 2 + JpegIdentifier::ExtendedXmp.size() + ExtendedXmp::PartHeaderLength + part.size();
        char header[JpegLimits::MarkerAndLength] = {'\xFF', static_cast<char>(JpegMarker::App1)};
        ByteOrder::WriteBig16(header + 2, static_cast<uint16_t>(length));
        segments.append(header, sizeof header);
        segments.append(JpegIdentifier::ExtendedXmp);
        segments.append(guid);
        char numbers[8];
        ByteOrder::WriteBig32(numbers, static_cast<uint32_t>(extension.size()));
        ByteOrder::WriteBig32(numbers + 4, static_cast<uint32_t>(offset));
        segments.append(numbers, sizeof numbers);
        segments.append(part);
    }
    return segments;
}
