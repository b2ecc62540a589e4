#include "records/StorableText.h"

#include "platform/codepage.h"

namespace {

// A surrogate written as UTF-8 (ED A0-BF 80-BF), as a converter from UTF-16 that passes an
// unpaired one on leaves it.
bool isEncodedSurrogate(std::string_view text, size_t at)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    return at + 2 < text.size() && byte(at) == 0xED && byte(at + 1) >= 0xA0 && byte(at + 1) <= 0xBF
        && (byte(at + 2) & 0xC0) == 0x80;
}

} // namespace

std::string StorableText(std::string_view text)
{
    // 0xED is always a lead byte, so a surrogate found byte by byte is one the decoder meets;
    // the text on either side is decoded on its own, as the decoder would.
    std::string kept;
    kept.reserve(text.size());
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isEncodedSurrogate(text, i))
            continue;
        kept += platform::SanitizeUtf8ForXml(text.substr(from, i - from));
        i += 2;
        from = i + 1;
    }
    return kept + platform::SanitizeUtf8ForXml(text.substr(from));
}
