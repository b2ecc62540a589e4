/*
 * Writes text with the characters that are special in XML as references, and turns such references
 * back into text. UnescapeXML finds each candidate between "&" and ";" and hands its body to
 * decodeReference, which compares it with the predefined names and passes numeric ones to
 * numericReference. What cannot be decoded is copied as it stands, so malformed text is not an
 * error.
 */
#include "text/XmlEscaping.h"

#include "text/Utf8.h"

#include <cstdint>
#include <optional>

namespace XmpKit {
namespace {

// Each byte named here needs a case in EscapeText's switch, which has no default: without one the
// byte would be lost.
bool needsEscape(char c)
{
    return c == '&' || c == '<' || c == '>' || c == '\'' || c == '"' || c == '\n' || c == '\r';
}

// A digit too large for the base gives -1 too, such as "a" in base 10.
int digitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

// The character of a numeric reference body (the text between "&#" and ";"), or none when
// it is not a well-formed reference to a character XML allows.
std::optional<uint32_t> numericReference(std::string_view body)
{
    int base = 10;
    if (!body.empty() && body.front() == 'x') {
        base = 16;
        body.remove_prefix(1);
    }
    if (body.empty())
        return std::nullopt;
    uint32_t value = 0;
    for (char c : body) {
        const int digit = digitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        // The limit is tested after each digit, so the product fits in 32 bits: it is at most
        // 0x10FFFF * 16 + 15.
        value = value * base + digit;
        if (value > 0x10FFFF)
            return std::nullopt;
    }
    if (!IsXmlChar(value))
        return std::nullopt;
    return value;
}

bool isReferenceByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#';
}

// Appends the decoded form of the reference "&<body>;" and answers true, or answers false
// when the body is not a reference the toolkit decodes.
bool decodeReference(std::string_view body, std::string& out)
{
    struct Named {
        std::string_view name;
        char replacement;
    };
    static constexpr Named kNamed[] = {
        {"amp", '&'},
        {"lt", '<'},
        {"gt", '>'},
        {"apos", '\''},
        {"quot", '"'},
    };
    for (const Named& named : kNamed) {
        if (body == named.name) {
            out += named.replacement;
            return true;
        }
    }
    if (body.size() > 1 && body.front() == '#') {
        if (const auto cp = numericReference(body.substr(1))) {
            AppendUtf8(out, *cp);
            return true;
        }
    }
    return false;
}

} // namespace

std::string EscapeText(std::string_view text, unsigned flags)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (!needsEscape(c)) {
            out += c;
            continue;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\n':
            out += (flags & EscapeLF) ? "&#xA;" : "\n";
            break;
        case '\r':
            out += (flags & EscapeCR) ? "&#xD;" : "\r";
            break;
        }
    }
    return out;
}

// The result is built apart from out, so text may be a view of out.
bool UnescapeXML(std::string_view text, std::string& out)
{
    if (text.find('&') == std::string_view::npos)
        return false;
    std::string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '&') {
            result += c;
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() && isReferenceByte(text[end]))
            ++end;
        // A decoded character is not scanned again: "&amp;lt;" gives "&lt;" and not "<".
        if (end < text.size() && text[end] == ';'
            && decodeReference(text.substr(i + 1, end - i - 1), result)) {
            i = end + 1;
        } else {
            // Only the "&" is copied here; the bytes after it go through the loop as plain text.
            result += '&';
            ++i;
        }
    }
    out = std::move(result);
    return true;
}

} // namespace XmpKit
