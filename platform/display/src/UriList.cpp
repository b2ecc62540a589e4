/*
 * Turns the text of a URI list into paths on this machine. A line that is neither blank nor a
 * comment is first checked for scheme and host, then the rest of the URI has its escapes decoded.
 * A failure at either stage travels up as an empty optional and costs just that line, so a bad
 * entry does not stop the ones after it.
 */
#include "UriList.h"

#include <optional>

namespace platform::display {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: at i = 0, "%4" has size 2 and is refused, while
        // "%41" has size 3 and passes.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        const char byte = static_cast<char>(high * 16 + low);
        if (byte == '\0')
            return std::nullopt; // no path holds one
        out.push_back(byte);
        // Stops on the second digit; the loop's own step goes past it. Decoded bytes are not
        // looked at again, so "%2541" gives "%41", not "A".
        i += 2;
    }
    return out;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower
            = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The path of one file URI: "file:///p", "file://host/p" or the short "file:/p".
std::optional<std::string> localPathOf(std::string_view uri, std::string_view hostName)
{
    constexpr std::string_view scheme = "file:";
    if (uri.size() < scheme.size() || !equalIgnoringCase(uri.substr(0, scheme.size()), scheme))
        return std::nullopt;
    std::string_view rest = uri.substr(scheme.size());
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !equalIgnoringCase(host, "localhost") && !equalIgnoringCase(host, hostName))
            return std::nullopt; // another machine's file
        // The slash stays, as it begins the path.
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest.front() != '/')
        return std::nullopt;
    return percentDecoded(rest);
}

} // namespace

std::vector<std::string> localFilesOfUriList(std::string_view list, std::string_view hostName)
{
    std::vector<std::string> paths;
    while (!list.empty()) {
        const size_t end = list.find_first_of("\r\n");
        std::string_view line = list.substr(0, end);
        // One end-of-line character goes at a time: after "a\r\nb" is cut at the \r, the \n makes
        // an empty line, which is skipped below.
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (auto path = localPathOf(line, hostName))
            paths.push_back(std::move(*path));
    }
    return paths;
}

} // namespace platform::display
