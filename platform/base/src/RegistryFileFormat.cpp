/*
 * Turns registry keys with their values into lines of text and back. Writing picks for each value
 * the most readable of three forms, sz, dword or hex, that still gives back the same type and
 * bytes. Reading splits the text at newlines, hands key paths and names to readQuoted and the rest
 * of a value line to readValue, and adds values to the last key read. No state is kept between
 * calls, and a line that cannot be read sets a flag while reading goes on.
 */
#include "RegistryFileFormat.h"

#include "platform/hexdigit.h"

#include <charconv>
#include <cstdio>

namespace platform::registryfile {

namespace {

constexpr const char* kHeader = "kavel-registry 1";
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegDword = 4;

// Escapes control characters so that an entry stays on one line, which read relies on when it
// splits at newlines. A zero byte comes out as \x00 and byte 0x1F as \x1f.
void appendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (char c : text) {
        // Unsigned, because a plain char may be negative from 0x80 up and would then pass the b <
        // 0x20 test.
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (b < 0x20 || b == 0x7F) {
                // Backslash, x, two digits and the closing zero make exactly five.
                char buf[5];
                std::snprintf(buf, sizeof buf, "\\x%02x", b);
                out += buf;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Reads a quoted text at line[pos]; advances pos past it.
bool readQuoted(std::string_view line, size_t& pos, std::string& out)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++pos >= line.size())
            return false;
        switch (line[pos]) {
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            // pos stands on the x here, so both digits must still lie within the line; the loop's
            // own ++pos later steps past the second one.
            if (pos + 2 >= line.size())
                return false;
            const int hi = platform::HexDigitValue(line[pos + 1]);
            const int lo = platform::HexDigitValue(line[pos + 2]);
            if (hi < 0 || lo < 0)
                return false;
            out += static_cast<char>(hi * 16 + lo);
            pos += 2;
            break;
        }
        default:
            return false;
        }
    }
    // The line ended before a closing quote.
    return false;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Tells whether the value may use the sz form: one zero at the end and none before it. The bytes
// 61 62 00 qualify. Text without the final zero would come back with one added, so it goes out as
// hex(1) instead.
bool isPlainText(const RegistryValue& v)
{
    if (v.type != kRegSz || v.data.empty() || v.data.back() != 0)
        return false;
    for (size_t i = 0; i + 1 < v.data.size(); ++i)
        if (v.data[i] == 0)
            return false;
    return true;
}

// Parses what follows the equals sign. Each form must use up the whole rest, so trailing
// characters make the value unreadable instead of being dropped.
std::optional<RegistryValue> readValue(std::string_view rest)
{
    RegistryValue value;
    if (startsWith(rest, "sz ")) {
        size_t pos = 3;
        std::string text;
        if (!readQuoted(rest, pos, text) || pos != rest.size())
            return std::nullopt;
        value.type = kRegSz;
        value.data.assign(text.begin(), text.end());
        // The quoted form leaves out the final zero, so it is put back here.
        value.data.push_back(0);
        return value;
    }
    if (startsWith(rest, "dword ")) {
        uint32_t n = 0;
        const auto digits = rest.substr(6);
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
        value.type = kRegDword;
        // Low byte first: 10 becomes 0A 00 00 00, which write puts together again.
        for (int i = 0; i < 4; ++i)
            value.data.push_back(static_cast<uint8_t>(n >> (8 * i)));
        return value;
    }
    if (startsWith(rest, "hex(")) {
        // For hex(3) 0102ff, close is 5, the type text is 3 and the digits start at 7. No digits
        // at all give a value without data.
        const size_t close = rest.find(") ");
        if (close == std::string_view::npos)
            return std::nullopt;
        const auto typeText = rest.substr(4, close - 4);
        const auto [end, ec]
            = std::from_chars(typeText.data(), typeText.data() + typeText.size(), value.type);
        if (ec != std::errc() || end != typeText.data() + typeText.size())
            return std::nullopt;
        const auto hex = rest.substr(close + 2);
        if (hex.size() % 2 != 0)
            return std::nullopt;
        for (size_t i = 0; i < hex.size(); i += 2) {
            const int hi = platform::HexDigitValue(hex[i]);
            const int lo = platform::HexDigitValue(hex[i + 1]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            value.data.push_back(static_cast<uint8_t>(hi * 16 + lo));
        }
        return value;
    }
    return std::nullopt;
}

} // namespace

std::string write(const std::vector<KeyRecord>& keys)
{
    std::string out = kHeader;
    out += '\n';
    for (const auto& key : keys) {
        out += "[key ";
        appendQuoted(out, key.path);
        out += "]\n";
        for (const auto& [name, value] : key.values) {
            appendQuoted(out, name);
            out += " = ";
            if (isPlainText(value)) {
                out += "sz ";
                appendQuoted(out,
                    std::string_view(
                        reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1));
            } else if (value.type == kRegDword && value.data.size() == 4) {
                // The top byte is widened first, because shifting it as an int could reach the
                // sign bit.
                const uint32_t n = value.data[0] | value.data[1] << 8 | value.data[2] << 16
                    | static_cast<uint32_t>(value.data[3]) << 24;
                out += "dword " + std::to_string(n);
            } else {
                // Also takes a dword that is not four bytes long, so odd data keeps its type and
                // exact bytes.
                out += "hex(" + std::to_string(value.type) + ") ";
                static constexpr char kDigits[] = "0123456789abcdef";
                for (uint8_t b : value.data) {
                    out += kDigits[b >> 4];
                    out += kDigits[b & 15];
                }
            }
            out += '\n';
        }
    }
    return out;
}

std::vector<KeyRecord> read(const std::string& text, bool& damaged)
{
    damaged = false;
    std::vector<KeyRecord> keys;
    size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        // When no newline was left, this goes one past the end and the loop stops.
        start = end + 1;
        if (first) {
            first = false;
            // A wrong first line marks the text damaged but is still tried as a key or value line
            // below. Empty text has no first line and counts as undamaged.
            if (line != kHeader)
                damaged = true;
            if (line == kHeader)
                continue;
        }
        if (line.empty())
            continue;
        if (startsWith(line, "[key ")) {
            size_t pos = 5;
            std::string path;
            if (readQuoted(line, pos, path) && pos + 1 == line.size() && line[pos] == ']') {
                keys.push_back({path, {}});
                continue;
            }
        } else if (!keys.empty()) {
            size_t pos = 0;
            std::string name;
            if (readQuoted(line, pos, name) && line.substr(pos, 3) == " = ") {
                if (auto value = readValue(line.substr(pos + 3))) {
                    keys.back().values.push_back({name, std::move(*value)});
                    continue;
                }
            }
        }
        // Reached by lines that no branch above took, such as a value line before the first key.
        damaged = true;
    }
    return keys;
}

} // namespace platform::registryfile
