#include "records/XmpClient.h"

#include "records/ErrorLine.h"
#include "records/StringFunctions.h"

#include "CLocale.h"
#include "ToolkitCalls.h"

#include "xmptoolkit/XmpMetadata.h"

#include "platform/codepage.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace {

// The body is read out of the toolkit in pieces of this many bytes.
constexpr size_t kReadOutPiece = 4095;

// A step that selects a child by its local name alone, as the toolkit's listing writes the
// steps of the schema's own namespace.
bool IsPlainName(std::string_view step)
{
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (step.empty() || !letter(step[0]))
        return false;
    return std::all_of(
        step.begin(), step.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '-'; });
}

// True when the listing holds the step in the namespace.
bool Lists(XmpPaths* listing, const std::string& schemaNS, std::string_view step)
{
    std::string ns;
    std::string path;
    while (listing && listing->hasMorePaths()) {
        listing->nextPath(ns, path);
        if (path == step && ns == schemaNS)
            return true;
    }
    return false;
}

} // namespace

std::unique_ptr<XmpMetadata> MakeNewXmpMetadata(const std::string& name, ChangeClock* clock)
{
    std::unique_ptr<XmpMetadata> metadata;
    const bool ready = AskToolkitOr(false, [&] {
        // A clock with a zone offset is refused.
        metadata = clock ? std::make_unique<XmpMetadata>(*clock) : std::make_unique<XmpMetadata>();
        // The program's own files may hold an rdf:RDF without the x:xmpmeta frame around it.
        metadata->setFeature(XmpFeature::PacketFrameRequired, false);
        metadata->setAbout(name);
        metadata->setFeature(XmpFeature::Reserved20, true);
        return true;
    });
    if (!ready) {
        WriteErrorLine({"*** MakeNewXmpMetadata failed to initialize for \"", name, "\""});
        return nullptr;
    }
    return metadata;
}

std::unique_ptr<XmpMetadata> ParseSubstring(
    const std::string& text, size_t offset, size_t length, const std::string& name)
{
    if (offset > text.size() || length > text.size() - offset) {
        WriteErrorLine({"*** ParseSubstring failed for '", name, "'"});
        return nullptr;
    }
    std::unique_ptr<XmpMetadata> metadata = MakeNewXmpMetadata(name);
    if (!metadata)
        return nullptr;
    const bool parsed = AskToolkitOrElse(
        [&] {
            metadata->parse(text.data() + offset, length, true);
            return true;
        },
        [](const std::exception& error) {
            WriteErrorLine({"The toolkit refused the packet: ", error.what()});
            return false;
        });
    if (parsed)
        return metadata;
    WriteErrorLine({"*** ParseSubstring failed for '", name, "'"});
    return nullptr;
}

void SerializeToString(XmpMetadata& metadata, std::string& text, int format, int newlineFlags)
{
    text.clear();
    const bool serialized = AskToolkitOr(false, [&] {
        const auto flags = static_cast<uint32_t>(newlineFlags < 0 ? 0 : newlineFlags);
        if (metadata.serialize(static_cast<uint32_t>(format), flags) <= 0)
            return false;
        char piece[kReadOutPiece + 1];
        while (const size_t count = metadata.readSerialization(piece, kReadOutPiece))
            text.append(piece, count);
        return true;
    });
    if (serialized)
        return;
    text.clear();
    WriteErrorLine({"*** SerializeToString failed"});
}

std::string PropertyValue(const std::string& text)
{
    const std::string clean = platform::SanitizeUtf8ForXml(text);
    std::string value;
    value.reserve(clean.size());
    for (const char c : clean) {
        if (c == '&')
            value += "&amp;";
        else
            value += c;
    }
    return value;
}

double GetDouble(const XmpMetadata& metadata, const std::string& schemaNS, const std::string& path)
{
    std::string value;
    uint32_t form = 0;
    if (!metadata.get(schemaNS, path, value, form))
        return 0;
    CLocaleScope cLocale;
    return std::strtod(value.c_str(), nullptr);
}

void SetDouble(const std::string& schemaNS, const std::string& path, double value, XmpMetadata& metadata)
{
    metadata.set(schemaNS, path, FormatString("%f", value), XmpValueForm::Plain);
}

double StoredDouble(double value)
{
    const std::string text = FormatString("%f", value);
    CLocaleScope cLocale;
    return std::strtod(text.c_str(), nullptr);
}

SchemaListing::SchemaListing(const XmpMetadata& metadata, const std::string& schemaNS)
{
    m_unlisted = !AskToolkitOr(false, [&] {
        // The top level of every schema: asking for one schema throws when it has none.
        const std::unique_ptr<XmpPaths> listing = metadata.enumerate(nullptr, nullptr, 1);
        std::string ns;
        std::string path;
        while (listing && listing->hasMorePaths()) {
            listing->nextPath(ns, path);
            if (ns == schemaNS)
                m_names.insert(path);
        }
        return true;
    });
}

bool MayExist(const XmpMetadata& metadata, const std::string& schemaNS, const std::string& path,
    const SchemaListing* topLevel)
{
    // A level the toolkit refuses to list may still hold the node: it is left to the caller to ask.
    return AskToolkitOr(true, [&] {
        // Level by level: a level is listed only once the one above is known to hold the
        // node, and the listing of a node that exists throws nothing.
        const std::string_view whole(path);
        std::string parent;
        size_t start = 0;
        for (;;) {
            const size_t slash = whole.find('/', start);
            const std::string_view step = whole.substr(start, slash - start);
            if (!IsPlainName(step))
                return true;
            if (parent.empty() && topLevel) {
                if (!topLevel->MayHold(step))
                    return false;
                if (slash == std::string_view::npos)
                    return true;
                parent.assign(whole.substr(0, slash));
                start = slash + 1;
                continue;
            }
            // The top level of every schema: asking for one schema throws when it has none.
            const std::unique_ptr<XmpPaths> listing = parent.empty()
                ? metadata.enumerate(nullptr, nullptr, 1)
                : metadata.enumerate(&schemaNS, &parent, 1);
            if (!Lists(listing.get(), schemaNS, step))
                return false;
            if (slash == std::string_view::npos)
                return true;
            parent.assign(whole.substr(0, slash));
            start = slash + 1;
        }
    });
}

bool QueryPropertyForm(
    const XmpMetadata& metadata, const std::string& schemaNS, const std::string& path, int& form)
{
    return AskToolkitOr(false, [&] {
        form = static_cast<int>(metadata.getForm(schemaNS, path));
        return true;
    });
}

bool QueryContainerKind(
    const XmpMetadata& metadata, const std::string& schemaNS, const std::string& path, int& kind)
{
    return AskToolkitOr(false, [&] {
        kind = static_cast<int>(metadata.getContainerKind(schemaNS, path));
        return true;
    });
}
