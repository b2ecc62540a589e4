#pragma once

#include "dom/CharacterData.h"
#include "dom/Element.h"
#include "dom/Node.h"

namespace XmpKit {

class XPParser;

class DOMImplementation {
public:
    // True for the feature "xml" (any letter case) with version 1 or no version.
    bool hasFeature(const XPString& feature, const XPString& version) const;
};

// A document: the parsed packet text, or one property tree. It makes every node of its tree
// in its arena; deleting it deletes every node linked into it.
class Document : public ParentNode {
public:
    Document();
    ~Document() override;

    Node* getDoctype() const { return nullptr; }
    const DOMImplementation& getImplementation() const { return m_implementation; }
    // The first child that is an element, or null.
    Element* getDocumentElement() const;

    std::unique_ptr<Element> createElement(std::string_view tagName);
    std::unique_ptr<Text> createTextNode(std::string_view data);
    std::unique_ptr<ProcessingInstruction> createProcessingInstruction(
        std::string_view target, XPString data);
    // A new attribute of this document, for Element::setAttributeNode and NamedNodeMap.
    std::unique_ptr<Attr> makeAttribute(std::string_view name, const XPString& value);

    // Node kinds this model does not make: DOMException 11.
    std::unique_ptr<Node> createDocumentFragment();
    std::unique_ptr<Node> createComment(const XPString& data);
    std::unique_ptr<Node> createCDATASection(const XPString& data);
    std::unique_ptr<Node> createAttribute(const XPString& name);
    std::unique_ptr<Node> createEntityReference(const XPString& name);
    NodeList getElementsByTagName(const XPString& name);

    // An empty document that makes no nodes (its create operations give DOMException 11).
    std::unique_ptr<Node> cloneNode(bool deep) const override;

    // The XML parser that fills this document, made on first use.
    XPParser& parser();

private:
    struct Bare { };
    explicit Document(Bare);
    void requireFactory() const;

    bool m_bare = false;
    DOMImplementation m_implementation;
    std::unique_ptr<XPParser> m_parser;
};

std::unique_ptr<Document> createDocument();

} // namespace XmpKit
