// Packet text from a file is untrusted: whatever the bytes, parsing ends with a tree or a
// refusal, never a crash or a hang. The text is fed whole and again split in two, since a
// part may end anywhere.
#include "dom/Document.h"
#include "xml/XmlParsing.h"
#include "xmptoolkit/XmpErrors.h"

#include <cstddef>
#include <cstdint>

namespace {

void parseInTwoParts(const char* text, size_t size, size_t split)
{
    auto doc = XmpKit::createDocument();
    if (XmpKit::ParseXML(*doc, text, split, false))
        XmpKit::ParseXML(*doc, text + split, size - split, true);
    int line = 0;
    XmpKit::GetXMLError(*doc, &line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    parseInTwoParts(text, size, size);
    if (size > 1)
        parseInTwoParts(text, size, data[0] % size);
    return 0;
}
