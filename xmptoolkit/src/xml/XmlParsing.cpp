/*
 * Thin calls onto the document's parser, which holds the open node, the failure and its position
 * from one part to the next.
 */
#include "xml/XmlParsing.h"

#include "xml/XPParser.h"

namespace XmpKit {

bool ParseXML(Document& document, const char* bytes, size_t count, bool last)
{
    return document.parser().parse(bytes, count, last);
}

std::string GetXMLError(Document& document, int* line, int* column)
{
    XPParser& parser = document.parser();
    if (line)
        *line = parser.errorLine();
    if (column)
        *column = parser.errorColumn();
    return parser.errorMessage();
}

} // namespace XmpKit
