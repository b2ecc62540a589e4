/*
 * Passes expat's events on to an XMLDocumentHandler while keeping only the nesting depth, the
 * failure state and whether an element was seen. The constructor takes a parser from the thread's
 * spare slot or makes one, and the destructor gives it back. Between the two, parse feeds the text
 * and Callbacks filters each event before the handler gets it. The handler is not owned and must
 * live as long as text is being parsed.
 */
#include "xml/XmlEventParser.h"

#include <expat.h>

#include <algorithm>

namespace XmpKit {
namespace {

// Making a parser and freeing it again costs about as much as reading a small packet: each
// thread keeps the last one it used and resets it for the next text.
struct SpareParser {
    XML_Parser parser = nullptr;
    ~SpareParser()
    {
        if (parser)
            XML_ParserFree(parser);
    }
};

thread_local SpareParser t_spare;

// The slot is emptied before the parser is used, so a second XmlEventParser alive on the same
// thread gets another one. The reset also clears the handlers and user data, which the constructor
// therefore sets each time.
XML_Parser takeParser()
{
    if (XML_Parser spare = t_spare.parser) {
        t_spare.parser = nullptr;
        if (XML_ParserReset(spare, nullptr))
            return spare;
        XML_ParserFree(spare);
    }
    return XML_ParserCreate(nullptr);
}

// Keeps at most one parser per thread; with the slot full, the returned one is freed. The slot is
// that of the thread running the destructor.
void giveBack(XML_Parser parser)
{
    if (!t_spare.parser)
        t_spare.parser = parser;
    else
        XML_ParserFree(parser);
}

} // namespace

// As a nested type it can reach the private fields and refuse, while the header stays free of
// expat types.
struct XmlEventParser::Callbacks {
    static XmlEventParser& of(void* userData) { return *static_cast<XmlEventParser*>(userData); }

    static void XMLCALL startElement(void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        XmlEventParser& parser = of(userData);
        if (parser.m_failed)
            return;
        if (parser.m_depth >= XPParser::kMaxDepth) {
            parser.refuse("elements are nested too deeply");
            return;
        }
        // Depth and m_sawElement are kept up without a handler too, so a mere check applies the
        // same nesting limit.
        ++parser.m_depth;
        parser.m_sawElement = true;
        if (parser.m_handler)
            parser.m_handler->handleStartElement(name, attributes);
    }

    static void XMLCALL endElement(void* userData, const XML_Char* name)
    {
        XmlEventParser& parser = of(userData);
        // After a refusal the handler gets no more events, so it may be left with elements that
        // were started but not ended.
        if (parser.m_failed || parser.m_depth == 0)
            return;
        --parser.m_depth;
        if (parser.m_handler)
            parser.m_handler->handleEndElement(name);
    }

    static void XMLCALL characters(void* userData, const XML_Char* text, int count)
    {
        XmlEventParser& parser = of(userData);
        if (parser.m_failed || count <= 0 || !parser.m_handler)
            return;
        parser.m_handler->handleCharacters(text, static_cast<size_t>(count));
    }

    static void XMLCALL instruction(void* userData, const XML_Char* target, const XML_Char* data)
    {
        XmlEventParser& parser = of(userData);
        if (parser.m_failed || !parser.m_handler)
            return;
        parser.m_handler->handleProcessingInstruction(target, data ? data : "");
    }

    static void XMLCALL doctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        of(userData).refuse("a document type declaration is not allowed");
    }
};

XmlEventParser::XmlEventParser(XMLDocumentHandler* handler)
    : m_handler(handler)
{
    XML_Parser parser = takeParser();
    if (!parser)
        throw XMLParserException({});
    m_parser = parser;
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, Callbacks::startElement, Callbacks::endElement);
    XML_SetCharacterDataHandler(parser, Callbacks::characters);
    XML_SetProcessingInstructionHandler(parser, Callbacks::instruction);
    XML_SetStartDoctypeDeclHandler(parser, Callbacks::doctype);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlEventParser::~XmlEventParser()
{
    giveBack(static_cast<XML_Parser>(m_parser));
}

bool XmlEventParser::parse(const char* bytes, size_t count, bool last)
{
    if (m_failed)
        return false;
    const auto parser = static_cast<XML_Parser>(m_parser);
    // Runs once even for an empty part, so that last can still reach expat. final is set only with
    // the piece that uses up the count.
    do {
        const size_t part = std::min<size_t>(count, XPParser::kFeedPiece);
        const bool final = last && part == count;
        if (XML_Parse(parser, bytes, static_cast<int>(part), final) != XML_STATUS_OK) {
            m_failed = true;
            return false;
        }
        bytes += part;
        count -= part;
    } while (count > 0);
    return true;
}

void XmlEventParser::refuse(const char* reason)
{
    // A later reason does not replace the first one.
    if (m_failed)
        return;
    m_failed = true;
    m_refusal = reason;
    XML_StopParser(static_cast<XML_Parser>(m_parser), XML_FALSE);
}

std::string XmlEventParser::errorMessage() const
{
    // The toolkit's own reason goes first, since expat would only report that the parse was
    // stopped.
    if (!m_refusal.empty())
        return m_refusal;
    const XML_LChar* message = XML_ErrorString(XML_GetErrorCode(static_cast<XML_Parser>(m_parser)));
    return message ? message : "";
}

int XmlEventParser::errorLine() const
{
    return static_cast<int>(XML_GetCurrentLineNumber(static_cast<XML_Parser>(m_parser)));
}

} // namespace XmpKit
