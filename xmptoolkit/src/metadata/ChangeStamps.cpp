// Change stamps: when each property was last changed and how, kept per schema and stamp path
// (the outermost array containing the node, else the node itself).
#include "enumerate/Paths.h"
#include "metadata/ChangeKindLetters.h"
#include "metadata/Data.h"
#include "serialize/PacketText.h"
#include "text/DateTimeText.h"
#include "text/NumberText.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpNamespaces.h"

namespace XmpKit {
namespace {

constexpr char kMetadataDate[] = "MetadataDate";

} // namespace

void Data::recordChange(const std::string& ns, NormTree& schema, Node& node, uint32_t kind)
{
    if (!(features & XmpFeature::AutoChangeStamps) || !clock || node.getNodeType() != ELEMENT_NODE)
        return;
    Element* array = schema.topArrayAncestor(node);
    const std::string path = schema.pathOf({}, array ? array : &node);
    if (path == kMetadataDate)
        return;
    ChangeTime now;
    clock->now(now);
    willChangeStamps();
    stamps[ns][path] = {now, kind};
    features &= ~XmpFeature::AutoChangeStamps;
    try {
        std::string value = FormatDateTime(now);
        set(Ns::Xap, kMetadataDate, value, 0, 0);
    } catch (const std::exception&) {
        // The date is a convenience; the change itself stands.
    }
    features |= XmpFeature::AutoChangeStamps;
}

const ChangeStamp* Data::stampUnder(const std::string& ns, const std::string& key) const
{
    const auto schema = stamps.find(ns);
    if (schema == stamps.end())
        return nullptr;
    const auto stamp = schema->second.find(key);
    return stamp == schema->second.end() ? nullptr : &stamp->second;
}

bool Data::getChangeStamp(
    const std::string& ns, const std::string& path, ChangeTime& time, uint32_t& kind) const
{
    // Stamps read from a packet keep their path as written, and the listing of changed paths
    // gives exactly that text back: a text that reads as no path ("title/*[@xml:lang='a/b']"
    // cut at its slash, a field name ending in ":") still finds its own stamp. A stamp the
    // property's own path finds comes first; a malformed path without a stamp stays an error.
    std::string key;
    const ChangeStamp* stamp = nullptr;
    try {
        if (stampPath(ns, path, key))
            stamp = stampUnder(ns, key);
    } catch (const xmp_client_fault&) {
        stamp = stampUnder(ns, path);
        if (!stamp)
            throw;
    }
    if (!stamp)
        stamp = stampUnder(ns, path);
    if (!stamp)
        return false;
    time = stamp->time;
    kind = stamp->kind;
    return true;
}

void Data::setChangeStamp(
    const std::string& ns, const std::string& path, const ChangeTime& time, uint32_t kind)
{
    std::string key;
    const bool exists = stampPath(ns, path, key);
    if (!exists)
        key = path;
    if (key == kMetadataDate)
        return;
    const auto schema = stamps.find(ns);
    const bool stamped = schema != stamps.end() && schema->second.count(key);
    if (!stamped && !exists)
        throw xmp_no_match(path);
    willChangeStamps();
    stamps[ns][key] = {time, kind};
}

void Data::resetChangeStamps(uint32_t kindMask, const ChangeTime* time)
{
    for (auto& [ns, byPath] : stamps) {
        for (auto stamp = byPath.begin(); stamp != byPath.end();) {
            if (stamp->second.kind & kindMask) {
                stamp = byPath.erase(stamp);
                continue;
            }
            if (time)
                stamp->second = {*time, XmpChangeKind::Stamped};
            ++stamp;
        }
    }
}

std::unique_ptr<XmpPaths> Data::enumerateChanged(
    int32_t mode, const ChangeTime& time, uint32_t kindMask) const
{
    auto list = std::make_unique<Paths>();
    try {
        if (mode >= XmpTimeCompare::Earlier && mode <= XmpTimeCompare::Later) {
            for (const auto& [ns, byPath] : stamps) {
                for (const auto& [path, stamp] : byPath) {
                    XMP_ASSERT(stamp.kind != 0);
                    if (CompareDateTimes(stamp.time, time) == mode && (stamp.kind & kindMask))
                        list->add(ns, path);
                }
            }
        } else if (mode == XmpTimeCompare::Unstamped) {
            if (std::unique_ptr<XmpPaths> all = enumerate(nullptr, nullptr, 0)) {
                std::string ns, path;
                while (all->hasMorePaths()) {
                    all->nextPath(ns, path);
                    ChangeTime stampTime;
                    uint32_t kind = 0;
                    if (getChangeStamp(ns, path, stampTime, kind) && kind == 0)
                        list->add(ns, path);
                }
            }
        }
    } catch (const std::exception&) {
        return nullptr;
    }
    if (list->empty())
        return nullptr;
    return list;
}

std::string Data::writeChangeStamps(uint32_t format, const std::string& newline) const
{
    const bool pretty = (format & 0xFF) == 0;
    std::string text;
    try {
        for (const auto& [ns, byPath] : stamps) {
            if (byPath.empty())
                continue;
            if (pretty)
                text += newline;
            // Namespace and path come from packets; they are written like any attribute or
            // content text, line breaks and tabs as references so that they read back unfolded.
            text += "<rdf:Description rdf:ID='";
            AppendAttributeValue(text, ns);
            text += "'>";
            if (pretty)
                text += newline + " ";
            text += "<iX:changes>";
            if (pretty)
                text += newline + "  ";
            text += "<rdf:Bag>";
            for (const auto& [path, stamp] : byPath) {
                // The reader splits an entry at its first commas, so a path holding one cannot
                // be written; a stamp of no kind (read from an entry without letters) reads
                // back as one, so it is written without letters rather than losing every stamp.
                if (path.find(',') != std::string::npos)
                    continue;
                std::string letters;
                for (const auto& [letter, bit] : kChangeKindLetters) {
                    if (stamp.kind & bit)
                        letters += letter;
                }
                if (pretty)
                    text += newline + "   ";
                text += "<rdf:li>";
                AppendContent(text, path, 0);
                text += "," + FormatDateTime(stamp.time) + "," + IntToText(stamp.time.counter) + "," + letters
                    + "</rdf:li>";
            }
            if (pretty)
                text += newline + "  ";
            text += "</rdf:Bag>";
            if (pretty)
                text += newline + " ";
            text += "</iX:changes>";
            if (pretty)
                text += newline;
            text += "</rdf:Description>";
            if (pretty)
                text += newline;
        }
        if (pretty)
            text += newline;
    } catch (const xmp_assert_failure&) {
        return {};
    }
    return text;
}

} // namespace XmpKit
