#pragma once

#include "dom/Node.h"

#include <string_view>

namespace XmpKit {

// An attribute: its value is held as a text child.
class Attr : public ParentNode {
public:
    Attr(Document* ownerDocument, XPString name, const XPString& value);
    Attr(NodeArena& arena, std::string_view name, const XPString& value);

    const XPString& getName() const { return getNodeName(); }
    bool getSpecified() const { return m_specified; }
    XPString getValue() const;
    // The value without a copy (the text child's data).
    const XPString& value() const;
    void setValue(const XPString& value);
    XPString getNodeValue() const override { return getValue(); }

    std::unique_ptr<Node> cloneNode(bool deep) const override;

private:
    friend class NamedNodeMap;

    bool m_specified = false;
    // The next attribute of the element's map, which owns the chain.
    Attr* m_nextAttribute = nullptr;
};

// The attributes of one element, in the order they were added, chained through the
// attributes themselves.
class NamedNodeMap {
public:
    explicit NamedNodeMap(Document* ownerDocument);
    explicit NamedNodeMap(NodeArena& arena)
        : m_arena(&arena)
    { }
    ~NamedNodeMap();
    NamedNodeMap(const NamedNodeMap&) = delete;
    NamedNodeMap& operator=(const NamedNodeMap&) = delete;

    Attr* getNamedItem(std::string_view name) const;
    // Adds an attribute, or puts it in the place of the one of the same name and hands that
    // one back. An attribute of another document gives DOMException 4.
    std::unique_ptr<Attr> setNamedItem(std::unique_ptr<Attr>&& attribute);
    // Not supported: DOMException 11 when the name is present, 8 when it is not.
    void removeNamedItem(std::string_view name);
    // The toolkit's own removal (an edit taken back): unlinks the attribute of that name and
    // hands it to the caller; null when there is none.
    std::unique_ptr<Attr> take(std::string_view name);
    // Adds an attribute whose name the caller knows to be new (the XML parser has refused
    // duplicates already), without searching the map.
    void appendNew(std::unique_ptr<Attr>&& attribute);
    // A document going: the attributes are put on its pending list (see Node::abandonChildren).
    void abandon(Node*& pending) noexcept;
    // Reading the attributes in order walks the chain once.
    Attr* item(size_t index) const;
    size_t getLength() const { return m_count; }

private:
    void append(Attr* attribute);

    NodeArena* m_arena;
    Attr* m_first = nullptr;
    Attr* m_last = nullptr;
    size_t m_count = 0;
    // Where item() stopped last (cleared by every change).
    mutable Attr* m_cursor = nullptr;
    mutable size_t m_cursorIndex = 0;
};

class Element : public ParentNode {
public:
    Element(Document* ownerDocument, XPString tagName);
    Element(NodeArena& arena, std::string_view tagName);
    ~Element() override;

    const XPString& getTagName() const { return getNodeName(); }

    // The value of the named attribute, or "" (without making an attribute map).
    XPString getAttribute(std::string_view name) const;
    void setAttribute(std::string_view name, const XPString& value);
    Attr* getAttributeNode(std::string_view name) const;
    // DOMException 11 when an attribute of that name is present.
    void setAttributeNode(std::unique_ptr<Attr>&& attribute);
    // Adds an attribute whose name is known to be new to this element (see NamedNodeMap).
    void appendNewAttribute(std::string_view name, const XPString& value);

    // Not supported: DOMException 11.
    void removeAttribute(const XPString& name);
    std::unique_ptr<Attr> removeAttributeNode(Attr* attribute);
    // The toolkit's own removal (see NamedNodeMap::take).
    std::unique_ptr<Attr> takeAttribute(std::string_view name)
    {
        return m_attributes ? m_attributes->take(name) : nullptr;
    }
    void normalize();

    // The attribute map, or null while the element has no attribute.
    NamedNodeMap* getAttributes() const override { return m_attributes; }

    std::unique_ptr<Node> cloneNode(bool deep) const override;

protected:
    void abandon(Node*& pending) noexcept override;

private:
    NamedNodeMap& attributeMap();

    // Kept in the arena with the element.
    NamedNodeMap* m_attributes = nullptr;
};

} // namespace XmpKit
