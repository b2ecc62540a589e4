/*
 * Builds a node tree from expat's callbacks. The static functions turn expat's user data back into
 * the XPParser and pass the event to its handler, which appends below m_current, the innermost
 * open element or the document itself. m_currentText is the text node still being filled, and
 * m_failed shuts out further input and events. Parts of a text must be fed in order, the last one
 * with last set.
 */
#include "xml/XPParser.h"

#include "xmptoolkit/XmpErrors.h"

#include <expat.h>

#include <algorithm>

namespace XmpKit {

// Frees the expat parser with its owner. The pointer is still null when creation failed and the
// constructor threw.
struct XPParser::Expat {
    XML_Parser parser = nullptr;
    ~Expat()
    {
        if (parser)
            XML_ParserFree(parser);
    }
};

namespace {

XPParser& handlerOf(void* userData)
{
    return *static_cast<XPParser*>(userData);
}

void XMLCALL onStartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    handlerOf(userData).handleStartElement(name, attributes);
}

void XMLCALL onEndElement(void* userData, const XML_Char* name)
{
    handlerOf(userData).handleEndElement(name);
}

void XMLCALL onCharacters(void* userData, const XML_Char* characters, int count)
{
    if (count > 0)
        handlerOf(userData).handleCharacters(characters, static_cast<size_t>(count));
}

void XMLCALL onProcessingInstruction(void* userData, const XML_Char* target, const XML_Char* data)
{
    handlerOf(userData).handleProcessingInstruction(target, data);
}

void XMLCALL onStartDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    handlerOf(userData).refuse("a document type declaration is not allowed");
}

} // namespace

XPParser::XPParser(Document& document, const std::string& encoding)
    : m_document(document)
    , m_expat(new Expat)
{
    m_expat->parser = XML_ParserCreate(encoding.empty() ? nullptr : encoding.c_str());
    if (!m_expat->parser)
        throw XMLParserException(encoding);
    XML_SetUserData(m_expat->parser, this);
    XML_SetElementHandler(m_expat->parser, onStartElement, onEndElement);
    XML_SetCharacterDataHandler(m_expat->parser, onCharacters);
    XML_SetProcessingInstructionHandler(m_expat->parser, onProcessingInstruction);
    XML_SetStartDoctypeDeclHandler(m_expat->parser, onStartDoctype);
    XML_SetParamEntityParsing(m_expat->parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

// Defined here because the unique_ptr needs the complete Expat type to delete it.
XPParser::~XPParser() = default;

bool XPParser::parse(const char* bytes, size_t count, bool last)
{
    // The first call starts at the document, which must not have a root element yet; later calls
    // go on at the node left open.
    if (!m_current) {
        XMP_ASSERT(!m_document.getDocumentElement());
        m_current = &m_document;
    } else {
        XMP_ASSERT(m_current == &m_document || m_current->getOwnerDocument() == &m_document);
    }
    if (m_failed)
        return false;
    // Runs at least once, so an empty call with last set still tells expat that the text has
    // ended. A text of 2.5 MiB goes in as 1, 1 and 0.5 MiB, and only the third piece can be final.
    do {
        const size_t part = std::min<size_t>(count, XPParser::kFeedPiece);
        const bool final = last && part == count;
        if (XML_Parse(m_expat->parser, bytes, static_cast<int>(part), final) != XML_STATUS_OK) {
            m_failed = true;
            return false;
        }
        bytes += part;
        count -= part;
    } while (count > 0);
    return true;
}

void XPParser::refuse(const std::string& reason)
{
    // The first reason stays. Stopping expat makes the running XML_Parse report an error, which
    // parse turns into false.
    if (m_failed)
        return;
    m_failed = true;
    m_refusal = reason;
    XML_StopParser(m_expat->parser, XML_FALSE);
}

void XPParser::closeOpenElements()
{
    while (m_current && m_current != &m_document)
        handleEndElement(m_current->getNodeName().c_str());
}

std::string XPParser::errorMessage() const
{
    if (!m_refusal.empty())
        return m_refusal;
    const XML_LChar* message = XML_ErrorString(XML_GetErrorCode(m_expat->parser));
    return message ? message : "";
}

int XPParser::errorLine() const
{
    return static_cast<int>(XML_GetCurrentLineNumber(m_expat->parser));
}

int XPParser::errorColumn() const
{
    return static_cast<int>(XML_GetCurrentColumnNumber(m_expat->parser));
}

void XPParser::handleStartElement(const char* name, const char** attributes)
{
    // Expat may still deliver some callbacks after it was stopped, so the handlers test the flag
    // themselves.
    if (m_failed)
        return;
    // Checked before the element is made: with 256 open, the next one is refused.
    if (m_depth >= kMaxDepth) {
        refuse("elements are nested too deeply");
        return;
    }
    std::unique_ptr<Element> element = m_document.createElement(name);
    for (const char** a = attributes; a && a[0] && a[0][0] != '\0'; a += 2)
        element->appendNewAttribute(a[0], a[1] ? a[1] : "");
    m_current = m_current->appendChild(std::move(element));
    // Text after a tag must start a node of its own instead of growing the one before the tag.
    m_currentText = nullptr;
    ++m_depth;
}

void XPParser::handleEndElement(const char*)
{
    if (m_failed || !m_current || m_current == &m_document)
        return;
    m_current = m_current->getParentNode();
    m_currentText = nullptr;
    --m_depth;
}

void XPParser::handleCharacters(const char* characters, size_t count)
{
    if (m_failed)
        return;
    // Expat may split one run of text over several calls; joining them keeps it a single node.
    if (m_currentText) {
        m_currentText->appendCharacters(characters, count);
        return;
    }
    m_currentText = m_current->appendChild(m_document.createTextNode(std::string_view(characters, count)));
}

void XPParser::handleProcessingInstruction(const char* target, const char* data)
{
    if (m_failed)
        return;
    m_current->appendChild(m_document.createProcessingInstruction(target, data ? data : ""));
    m_currentText = nullptr;
}

} // namespace XmpKit
