/*
 * Gives a tree its root and its storage: the document makes an arena, builds nodes in it on
 * request, and hands each one out unlinked for the caller to insert. The factories check first
 * that this document may make nodes at all, which an empty clone may not. Node kinds outside the
 * model throw at once. Destruction is ordered, because the parser and the tree both depend on the
 * arena, which therefore goes last.
 */
#include "dom/Document.h"

#include "dom/NodeArena.h"
#include "dom/NodeMaking.h"
#include "xml/XPParser.h"

namespace XmpKit {

bool DOMImplementation::hasFeature(const XPString& feature, const XPString& version) const
{
    XPString lowered = feature;
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    long number = 0;
    if (version.empty()) {
        number = 1;
    } else {
        // Only the leading digits count: "1.0" stops at the dot and gives 1, "10" gives 10 and
        // fails, "x" leaves 0 and fails. The limit ends the loop before a long version can
        // overflow, so "12000" stops at 1200.
        for (size_t i = 0; i < version.size() && version[i] >= '0' && version[i] <= '9' && number < 1000; ++i)
            number = number * 10 + (version[i] - '0');
    }
    return lowered == "xml" && number == 1;
}

namespace {

const XPString& documentNodeName()
{
    static const XPString name = "#document";
    return name;
}

} // namespace

Document::Document()
    : ParentNode(DOCUMENT_NODE, nullptr, &documentNodeName())
{
    // The arena needs the document's address, so the base class is built with a null arena and
    // takes no reference on it; the destructor drops the document's own.
    adoptArena(new NodeArena(this));
}

Document::Document(Bare)
    : Document()
{
    m_bare = true;
}

Document::~Document()
{
    // The parser points into the tree; then the tree goes in one walk without handing storage
    // back node by node, and the arena's blocks go with the last reference (this one, unless a
    // caller still holds a removed node).
    m_parser.reset();
    arena().closeDocument();
    // This also empties the child list, so deleteChildren in ~ParentNode, which runs after this
    // body, returns before it reads the arena pointer.
    abandonChildren();
    arena().dropRef();
}

Element* Document::getDocumentElement() const
{
    for (Node* child = getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() == ELEMENT_NODE)
            return static_cast<Element*>(child);
    }
    return nullptr;
}

void Document::requireFactory() const
{
    if (m_bare)
        throw DOMException(DOMException::NOT_SUPPORTED_ERR);
}

std::unique_ptr<Element> Document::createElement(std::string_view tagName)
{
    requireFactory();
    return NodeMaker<Element>::make(arena(), tagName);
}

std::unique_ptr<Text> Document::createTextNode(std::string_view data)
{
    requireFactory();
    return NodeMaker<Text>::make(arena(), data);
}

std::unique_ptr<ProcessingInstruction> Document::createProcessingInstruction(
    std::string_view target, XPString data)
{
    requireFactory();
    return NodeMaker<ProcessingInstruction>::make(arena(), target, std::move(data));
}

std::unique_ptr<Attr> Document::makeAttribute(std::string_view name, const XPString& value)
{
    requireFactory();
    return NodeMaker<Attr>::make(arena(), name, value);
}

std::unique_ptr<Node> Document::createDocumentFragment()
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR);
}

std::unique_ptr<Node> Document::createComment(const XPString&)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR);
}

std::unique_ptr<Node> Document::createCDATASection(const XPString&)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR);
}

std::unique_ptr<Node> Document::createAttribute(const XPString&)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR);
}

std::unique_ptr<Node> Document::createEntityReference(const XPString&)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR);
}

NodeList Document::getElementsByTagName(const XPString&)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR);
}

std::unique_ptr<Node> Document::cloneNode(bool) const
{
    std::unique_ptr<Document> copy(new Document(Bare{}));
    // Flags only, whatever the caller asked: the copy has an arena of its own, and clones of the
    // children would be made in this document's arena, which insertNode refuses with
    // WRONG_DOCUMENT_ERR.
    copyInto(*copy, false);
    return copy;
}

XPParser& Document::parser()
{
    if (!m_parser)
        m_parser = std::make_unique<XPParser>(*this);
    return *m_parser;
}

std::unique_ptr<Document> createDocument()
{
    return std::make_unique<Document>();
}

} // namespace XmpKit
