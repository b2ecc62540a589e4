/*
 * Makes text fit to stand in XML. AppendContent and AppendAttributeValue share one loop that
 * decodes each UTF-8 sequence, puts U+FFFD in place of what is malformed or not an XML character,
 * and hands single-byte characters to the caller's escaping step. IsXmlName judges ASCII names
 * itself and leaves the others to the XML parser.
 */
#include "serialize/PacketText.h"

#include "dom/Document.h"
#include "text/Utf8.h"
#include "xml/XmlParsing.h"

#include <cstdint>

namespace XmpKit {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Length of the UTF-8 sequence at text[i] and its code point; 0 for a malformed sequence.
size_t decodeUtf8(std::string_view text, size_t i, uint32_t& codePoint)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop below, which reads up to text[i + length - 1].
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Refuses overlong forms: C0 AF decodes to 0x2F, below the two-byte minimum 0x80. Surrogates
    // and values above 0x10FFFF still get a length here, so the caller has to check the code
    // point.
    if (codePoint < minimum)
        return 0;
    return length;
}

template <class EscapeByte>
void appendSanitized(std::string& out, std::string_view text, EscapeByte escapeByte)
{
    for (size_t i = 0; i < text.size();) {
        uint32_t codePoint = 0;
        const size_t length = decodeUtf8(text, i, codePoint);
        if (length == 0 || !IsXmlChar(codePoint)) {
            out += kReplacement;
            // A malformed sequence gives up one byte only, so decoding resumes at the next: E2 82
            // 41 becomes two replacements and then "A". A well-formed but disallowed character is
            // passed over whole and yields one.
            i += length == 0 ? 1 : length;
            continue;
        }
        if (length == 1)
            escapeByte(out, text[i]);
        else
            out.append(text.substr(i, length));
        i += length;
    }
}

// Returns false with nothing written when the byte is not markup, leaving the caller to append it.
bool escapeMarkup(std::string& out, char byte)
{
    switch (byte) {
    case '&':
        out += "&amp;";
        return true;
    case '<':
        out += "&lt;";
        return true;
    case '>':
        out += "&gt;";
        return true;
    case '\'':
        out += "&apos;";
        return true;
    case '"':
        out += "&quot;";
        return true;
    default:
        return false;
    }
}

} // namespace

void AppendContent(std::string& out, std::string_view text, unsigned newlineFlags)
{
    appendSanitized(out, text, [newlineFlags](std::string& to, char byte) {
        if (escapeMarkup(to, byte))
            return;
        // An XML parser turns a literal carriage return into a line feed, so only a reference
        // keeps it. Line feeds become references only when bit 2 of newlineFlags is set.
        if (byte == '\r')
            to += "&#xD;";
        else if (byte == '\n' && (newlineFlags & 2))
            to += "&#xA;";
        else
            to += byte;
    });
}

void AppendAttributeValue(std::string& out, std::string_view text)
{
    appendSanitized(out, text, [](std::string& to, char byte) {
        if (escapeMarkup(to, byte))
            return;
        // Parsers read literal tabs and line breaks in attribute values as spaces; references
        // survive.
        if (byte == '\r')
            to += "&#xD;";
        else if (byte == '\n')
            to += "&#xA;";
        else if (byte == '\t')
            to += "&#x9;";
        else
            to += byte;
    });
}

bool IsXmlName(std::string_view name)
{
    if (name.empty())
        return false;
    bool ascii = true;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            continue;
        }
        const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
        const bool more = (c >= '0' && c <= '9') || c == '-' || c == '.';
        // Digits, "-" and "." may not come first: "a1" passes, "1a" does not. Colons are accepted
        // anywhere.
        if (!start && (i == 0 || !more))
            return false;
    }
    if (ascii)
        return true;
    // Which letters beyond ASCII a name may hold, the reader's own XML parser decides.
    const std::unique_ptr<Document> document = createDocument();
    // The loop has already refused ASCII such as spaces, "/" and ">", so the name cannot change
    // the shape of this one-element document.
    const std::string element = "<" + std::string(name) + "/>";
    return ParseXML(*document, element.data(), element.size(), true);
}

bool HasLineBreakOrTab(std::string_view text)
{
    return text.find_first_of("\t\n\r") != std::string_view::npos;
}

} // namespace XmpKit
