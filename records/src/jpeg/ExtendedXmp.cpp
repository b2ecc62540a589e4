#include "records/ExtendedXmp.h"

#include "records/JpegFormat.h"
#include "records/OwnSchema.h"

#include "ByteOrder.h"
#include "OwnSchemaRegistration.h"
#include "records/Md5.h"

#include <algorithm>
#include <limits>

namespace {

// Where the children of an element lie: each child element's range, and the place of the
// element's end tag.
struct ElementChildren {
    size_t contentEnd = 0; // the '<' of the end tag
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

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether the tag at `at` (a '<') is a start tag of the element named so.
bool isStartTagOf(std::string_view text, size_t at, std::string_view name)
{
    const size_t after = at + 1 + name.size();
    return startsWith(text, at + 1, name) && after < text.size()
        && (isSpace(text[after]) || text[after] == '>' || text[after] == '/');
}

// The element's name, from the tag at `at` (a '<').
std::string_view nameAt(std::string_view text, size_t at)
{
    size_t end = at + 1;
    while (end < text.size() && !isSpace(text[end]) && text[end] != '>' && text[end] != '/')
        ++end;
    return text.substr(at + 1, end - at - 1);
}

// The child elements from `position`, just after a start tag, to the end tag at the same
// depth, which must begin with `endTag`. Nothing when the text is malformed.
std::optional<ElementChildren> childrenUntil(std::string_view text, size_t position, std::string_view endTag)
{
    ElementChildren found;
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
                if (!startsWith(text, open, endTag))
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

std::optional<ElementChildren> findRdfChildren(std::string_view text)
{
    size_t at = 0;
    for (;;) {
        at = text.find("<rdf:RDF", at);
        if (at == std::string_view::npos)
            return std::nullopt;
        if (isStartTagOf(text, at, "rdf:RDF"))
            break;
        at += 8;
    }
    const size_t position = tagEnd(text, at);
    if (position == std::string_view::npos || text[position - 2] == '/')
        return std::nullopt;
    return childrenUntil(text, position, "</rdf:RDF");
}

// One attribute of a start tag: its name, its value as written, and the whole of it.
struct Attribute {
    std::string_view name;
    std::string_view value;
    std::string_view whole;
};

// The attributes of the start tag `tag` (from its '<' to its '>'); those before a malformed
// one only.
std::vector<Attribute> attributesOf(std::string_view tag)
{
    std::vector<Attribute> attributes;
    size_t i = 1 + nameAt(tag, 0).size();
    while (true) {
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] == '/' || tag[i] == '>')
            return attributes;
        const size_t nameStart = i;
        while (i < tag.size() && tag[i] != '=' && !isSpace(tag[i]))
            ++i;
        const std::string_view name = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        if (i + 1 >= tag.size() || tag[i] != '=')
            return attributes;
        ++i;
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            return attributes;
        const size_t close = tag.find(tag[i], i + 1);
        if (close == std::string_view::npos)
            return attributes;
        attributes.push_back(
            {name, tag.substr(i + 1, close - i - 1), tag.substr(nameStart, close + 1 - nameStart)});
        i = close + 1;
    }
}

// The namespace the prefix of the element's name stands for, declared on the element itself
// or on the node element around it; "" when neither declares it.
std::string_view namespaceOf(std::string_view element, const std::vector<Attribute>& around)
{
    const std::string_view name = nameAt(element, 0);
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return {};
    const std::string declaration = "xmlns:" + std::string(name.substr(0, colon));
    const size_t end = tagEnd(element, 0);
    for (const auto& attributes : {attributesOf(element.substr(0, end)), around})
        for (const Attribute& attribute : attributes)
            if (attribute.name == declaration)
                return attribute.value;
    return {};
}

std::string_view afterPrefix(std::string_view name)
{
    return name.substr(name.find(':') + 1);
}

std::string_view localNameOf(std::string_view element)
{
    return afterPrefix(nameAt(element, 0));
}

// Whether a node element's attribute is a property (a short value), not its subject, its
// language or a namespace declaration.
bool isPropertyAttribute(std::string_view name)
{
    return name != "rdf:about" && name != "rdf:ID" && name != "rdf:nodeID" && name != "xml:lang"
        && name != "xmlns" && name.substr(0, 6) != "xmlns:";
}

// The namespace of an attribute's prefix as the node element declares it; "" when it does not.
std::string_view attributeNamespace(std::string_view name, const std::vector<Attribute>& attributes)
{
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return {};
    const std::string declaration = "xmlns:" + std::string(name.substr(0, colon));
    for (const Attribute& attribute : attributes)
        if (attribute.name == declaration)
            return attribute.value;
    return {};
}

// The rdf:about value of the element that starts at `at`, "" when it has none.
std::string aboutOf(std::string_view element)
{
    const size_t end = tagEnd(element, 0);
    for (const Attribute& attribute :
        attributesOf(element.substr(0, end == std::string_view::npos ? element.size() : end)))
        if (attribute.name == "rdf:about")
            return std::string(attribute.value);
    return {};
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

ExtensionMove RecordExtensionMove(std::string_view ns, std::string_view name)
{
    const auto is = [&](const char* ownName) {
        const StoredProperty stored = StoredPropertyOf(ownName);
        return stored.ns == ns && stored.name == name;
    };
    if (is(OwnSchema::Uid) || is(OwnSchema::ObjectType))
        return ExtensionMove::Never;
    const std::pair<const char*, ExtensionMove> kept[] = {{OwnSchema::Keywords, ExtensionMove::KeptFirst},
        {OwnSchema::ObjectInfo, ExtensionMove::KeptSecond}, {OwnSchema::Matter, ExtensionMove::KeptThird},
        {OwnSchema::Headline, ExtensionMove::KeptLast}};
    for (const auto& [ownName, move] : kept)
        if (is(ownName))
            return move;
    for (const char* list :
        {OwnSchema::EventList, OwnSchema::RelationList, OwnSchema::MultiList, OwnSchema::MapList})
        if (is(list))
            return ExtensionMove::Then;
    return ns == OwnSchema::Namespace ? ExtensionMove::Last : ExtensionMove::First;
}

std::optional<ExtendedXmpSplit> SplitExtendedXmp(
    std::string_view body, size_t mainLimit, const ExtensionMoveOrder& order)
{
    const auto found = findRdfChildren(body);
    if (!found || found->children.empty())
        return std::nullopt;
    const std::string about = aboutOf(body.substr(found->children.front().first));
    const auto note = [&](std::string_view guid) {
        return "<rdf:Description rdf:about='" + about + "' xmlns:xmpNote='" + ExtendedXmp::NoteNamespace
            + "' xmpNote:" + ExtendedXmp::GuidProperty + "='" + std::string(guid) + "'/>";
    };
    const size_t noteLength = note(std::string(ExtendedXmp::GuidLength, '0')).size();
    const auto moveOf = [&](std::string_view ns, std::string_view name) {
        return order ? order(ns, name) : ExtensionMove::First;
    };

    // What may move: each property element of an rdf:Description, whole other node elements,
    // and, where that is not enough, whole rdf:Descriptions with their short values and
    // namespace declarations. A description goes in the group of its most readily kept
    // property, after that group's property elements, so that it takes no property out before
    // that property's turn; one holding what never leaves stays.
    struct Movable {
        size_t begin = 0;
        size_t end = 0;
        size_t description = 0; // the rdf:RDF child it lies in (or is)
        ExtensionMove move = ExtensionMove::First;
        bool wholeDescription = false;
        size_t length() const { return end - begin; }
    };
    constexpr size_t kNone = std::numeric_limits<size_t>::max();
    std::vector<Movable> movables;
    std::vector<std::vector<Attribute>> startAttributes(found->children.size());
    std::vector<size_t> wholeMovable(found->children.size(), kNone);
    for (size_t d = 0; d < found->children.size(); ++d) {
        const auto [begin, end] = found->children[d];
        const size_t startEnd = tagEnd(body, begin);
        if (!isStartTagOf(body, begin, "rdf:Description")) {
            movables.push_back({begin, end, d});
            continue;
        }
        std::vector<Attribute>& attributes = startAttributes[d];
        attributes = attributesOf(body.substr(begin, startEnd - begin));
        bool canLeaveWhole = true;
        ExtensionMove wholeMove = ExtensionMove::First;
        const auto joinWhole = [&](ExtensionMove move) {
            canLeaveWhole = canLeaveWhole && move != ExtensionMove::Never;
            wholeMove = std::max(wholeMove, move);
        };
        for (const Attribute& attribute : attributes)
            if (isPropertyAttribute(attribute.name))
                joinWhole(
                    moveOf(attributeNamespace(attribute.name, attributes), afterPrefix(attribute.name)));
        if (body[startEnd - 2] != '/') {
            const auto properties = childrenUntil(body, startEnd, "</rdf:Description");
            if (!properties)
                return std::nullopt;
            for (const auto& [from, to] : properties->children) {
                const std::string_view element = body.substr(from, to - from);
                const ExtensionMove move = moveOf(namespaceOf(element, attributes), localNameOf(element));
                joinWhole(move);
                if (move != ExtensionMove::Never)
                    movables.push_back({from, to, d, move});
            }
        }
        if (canLeaveWhole) {
            // The line break after it goes with it.
            size_t through = end;
            while (through < found->contentEnd && isSpace(body[through]))
                ++through;
            wholeMovable[d] = movables.size();
            movables.push_back({begin, through, d, wholeMove, true});
        }
    }

    std::vector<size_t> byOrder(movables.size());
    for (size_t i = 0; i < byOrder.size(); ++i)
        byOrder[i] = i;
    std::stable_sort(byOrder.begin(), byOrder.end(), [&](size_t a, size_t b) {
        if (movables[a].move != movables[b].move)
            return movables[a].move < movables[b].move;
        if (movables[a].wholeDescription != movables[b].wholeDescription)
            return movables[b].wholeDescription;
        return movables[a].length() > movables[b].length();
    });
    std::vector<bool> moved(movables.size(), false);
    // The bytes of each description's property elements that left on their own.
    std::vector<size_t> leftAlone(found->children.size(), 0);
    const auto wholeLeft = [&](size_t d) { return wholeMovable[d] != kNone && moved[wholeMovable[d]]; };
    // What the main body loses when the movable leaves (or gains when it comes back).
    const auto mainPart = [&](const Movable& movable) {
        return movable.wholeDescription ? movable.length() - leftAlone[movable.description]
                                        : movable.length();
    };
    const auto setMoved = [&](size_t i, bool leaves) {
        moved[i] = leaves;
        if (!movables[i].wholeDescription) {
            if (leaves)
                leftAlone[movables[i].description] += movables[i].length();
            else
                leftAlone[movables[i].description] -= movables[i].length();
        }
    };
    size_t mainLength = body.size() + noteLength;
    for (const size_t i : byOrder) {
        if (mainLength <= mainLimit)
            break;
        mainLength -= mainPart(movables[i]);
        setMoved(i, true);
    }
    if (mainLength > mainLimit)
        return std::nullopt;
    // What is kept leaves only as far as it must: of the kept properties that left, the last to
    // leave come back first while the main packet still holds them.
    for (auto i = byOrder.rbegin(); i != byOrder.rend(); ++i) {
        const Movable& movable = movables[*i];
        if (!moved[*i] || movable.move < ExtensionMove::KeptFirst
            || (!movable.wholeDescription && wholeLeft(movable.description)))
            continue;
        const size_t length = mainPart(movable);
        if (mainLength + length <= mainLimit) {
            setMoved(*i, false);
            mainLength += length;
        }
    }

    // Both keep the text around rdf:RDF's children. A description that left whole goes as it
    // stands; the properties that left alone go in a description of their own, which declares
    // the namespaces (and the language) they use.
    ExtendedXmpSplit split;
    split.extension.append(body.substr(0, found->children.front().first));
    std::string properties;
    for (size_t i = 0; i < movables.size(); ++i) {
        const Movable& movable = movables[i];
        const size_t d = movable.description;
        if (wholeLeft(d)) {
            if (i == wholeMovable[d])
                split.extension.append(body.substr(movable.begin, movable.length()));
            continue;
        }
        if (moved[i])
            properties.append(body.substr(movable.begin, movable.length()));
        const bool lastOfDescription = i + 1 == movables.size() || movables[i + 1].description != d;
        if (!lastOfDescription || properties.empty())
            continue;
        if (!isStartTagOf(body, found->children[d].first, "rdf:Description")) {
            split.extension.append(properties);
        } else {
            std::string start = "<rdf:Description";
            bool hasAbout = false;
            for (const Attribute& attribute : startAttributes[d])
                if (attribute.name == "rdf:about" || attribute.name == "xml:lang"
                    || attribute.name.substr(0, 6) == "xmlns:") {
                    start.append(" ").append(attribute.whole);
                    hasAbout = hasAbout || attribute.name == "rdf:about";
                }
            if (!hasAbout)
                start.append(" rdf:about=''");
            split.extension.append(start).append(">").append(properties).append("</rdf:Description>");
        }
        properties.clear();
    }
    split.extension.append(body.substr(found->contentEnd));
    split.guid = Md5Hex(split.extension);

    size_t at = 0;
    const auto leave = [&](size_t begin, size_t end) {
        split.mainBody.append(body.substr(at, begin - at));
        at = end;
    };
    for (size_t i = 0; i < movables.size(); ++i) {
        const size_t d = movables[i].description;
        if (wholeLeft(d)) {
            const Movable& whole = movables[wholeMovable[d]];
            if (at <= whole.begin)
                leave(whole.begin, whole.end);
        } else if (moved[i]) {
            leave(movables[i].begin, movables[i].end);
        }
    }
    split.mainBody.append(body.substr(at, found->contentEnd - at));
    split.mainBody.append(note(split.guid));
    split.mainBody.append(body.substr(found->contentEnd));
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
