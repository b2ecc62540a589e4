/*
 * Stores attributes and attaches them to elements. An attribute keeps its value in a text child,
 * and an element reaches its attributes through a map that is created in the arena when first
 * needed and chains them in order. Lookups walk that chain by name or by index. Ownership moves
 * with the links: an attribute entering a map gives up its own arena reference, and one handed
 * back to a caller takes it again.
 */
#include "dom/Element.h"

#include "dom/CharacterData.h"
#include "dom/Document.h"
#include "dom/NodeArena.h"
#include "dom/NodeMaking.h"
#include "xmptoolkit/XmpErrors.h"

namespace XmpKit {

Attr::Attr(Document* ownerDocument, XPString name, const XPString& value)
    : Attr(ownerDocument->arena(), name, value)
{ }

Attr::Attr(NodeArena& arena, std::string_view name, const XPString& value)
    : ParentNode(ATTRIBUTE_NODE, &arena, &arena.intern(name))
{
    setValue(value);
}

XPString Attr::getValue() const
{
    const Node* text = getFirstChild();
    return text ? text->getNodeValue() : XPString();
}

// The reference points into the text child, so it lasts only until setValue, which deletes that
// child and makes another.
const XPString& Attr::value() const
{
    // setValue gives every attribute exactly one text child.
    static const XPString empty;
    const Node* text = getFirstChild();
    return text && text->getNodeType() == TEXT_NODE ? static_cast<const Text*>(text)->getData() : empty;
}

void Attr::setValue(const XPString& value)
{
    deleteChildren();
    appendChild(NodeMaker<Text>::make(arena(), value));
}

std::unique_ptr<Node> Attr::cloneNode(bool) const
{
    auto copy = NodeMaker<Attr>::make(arena(), getName(), value());
    copy->m_specified = m_specified;
    // The constructor has already given the copy its text child, so a deep copy here would append
    // a second one. The value is therefore cloned even when the caller asks for a shallow copy.
    copyInto(*copy, false);
    return copy;
}

NamedNodeMap::NamedNodeMap(Document* ownerDocument)
    : m_arena(&ownerDocument->arena())
{ }

NamedNodeMap::~NamedNodeMap()
{
    for (Attr* attribute = m_first; attribute;) {
        // The link is read first because it lives in the attribute being deleted.
        Attr* next = attribute->m_nextAttribute;
        delete attribute;
        attribute = next;
    }
}

void NamedNodeMap::abandon(Node*& pending) noexcept
{
    for (Attr* attribute = m_first; attribute;) {
        Attr* next = attribute->m_nextAttribute;
        // The attributes join the list that dropChildren is working through, which then takes off
        // their text children too. putPending overwrites the sibling link but not m_nextAttribute,
        // so the chain can still be followed.
        Node::putPending(pending, attribute);
        attribute = next;
    }
    m_first = m_last = m_cursor = nullptr;
    m_count = 0;
}

Attr* NamedNodeMap::getNamedItem(std::string_view name) const
{
    for (Attr* attribute = m_first; attribute; attribute = attribute->m_nextAttribute) {
        if (attribute->getName() == name)
            return attribute;
    }
    return nullptr;
}

Attr* NamedNodeMap::item(size_t index) const
{
    if (index >= m_count)
        return nullptr;
    // The cursor only moves forward. After item(3), item(5) takes two steps, while item(1) starts
    // again from the first attribute. A null cursor alone marks the saved position as stale, so
    // changes to the chain need not reset m_cursorIndex.
    if (!m_cursor || m_cursorIndex > index) {
        m_cursor = m_first;
        m_cursorIndex = 0;
    }
    for (; m_cursorIndex < index; ++m_cursorIndex)
        m_cursor = m_cursor->m_nextAttribute;
    return m_cursor;
}

void NamedNodeMap::append(Attr* attribute)
{
    attribute->linked();
    attribute->m_nextAttribute = nullptr;
    if (m_last)
        m_last->m_nextAttribute = attribute;
    else
        m_first = attribute;
    m_last = attribute;
    ++m_count;
    m_cursor = nullptr;
}

// When this throws for a foreign arena, the caller's pointer still owns the attribute, since
// release comes later. Replacing keeps position and count: with a, b, c and a new b, a is linked
// to the new b, which is linked to c, and the old b is returned.
std::unique_ptr<Attr> NamedNodeMap::setNamedItem(std::unique_ptr<Attr>&& attribute)
{
    XMP_ASSERT(attribute && !attribute->getName().empty());
    if (&attribute->arena() != m_arena)
        throw DOMException(DOMException::WRONG_DOCUMENT_ERR);
    Attr* previous = nullptr;
    for (Attr* old = m_first; old; previous = old, old = old->m_nextAttribute) {
        // Names of one arena are kept once: equal names are the same string.
        if (&old->getName() != &attribute->getName())
            continue;
        Attr* taking = attribute.release();
        taking->linked();
        taking->m_nextAttribute = old->m_nextAttribute;
        if (previous)
            previous->m_nextAttribute = taking;
        else
            m_first = taking;
        if (m_last == old)
            m_last = taking;
        old->m_nextAttribute = nullptr;
        // The old attribute may outlive the document once the caller holds it, so it needs its own
        // reference to the arena.
        old->released();
        m_cursor = nullptr;
        return std::unique_ptr<Attr>(old);
    }
    append(attribute.release());
    return nullptr;
}

// The name must not be in the map already: a duplicate would be linked all the same, and
// getNamedItem would find only the first.
void NamedNodeMap::appendNew(std::unique_ptr<Attr>&& attribute)
{
    XMP_ASSERT(attribute && !attribute->getName().empty());
    XMP_ASSERT(&attribute->arena() == m_arena);
    append(attribute.release());
}

void NamedNodeMap::removeNamedItem(std::string_view name)
{
    throw DOMException(getNamedItem(name) ? DOMException::NOT_SUPPORTED_ERR : DOMException::NOT_FOUND_ERR);
}

std::unique_ptr<Attr> NamedNodeMap::take(std::string_view name)
{
    Attr* previous = nullptr;
    for (Attr* attribute = m_first; attribute; previous = attribute, attribute = attribute->m_nextAttribute) {
        if (attribute->getName() != name)
            continue;
        if (previous)
            previous->m_nextAttribute = attribute->m_nextAttribute;
        else
            m_first = attribute->m_nextAttribute;
        // Taking the only attribute leaves previous null, so m_first and m_last both become null
        // and the next append starts a new chain.
        if (m_last == attribute)
            m_last = previous;
        attribute->m_nextAttribute = nullptr;
        attribute->released();
        --m_count;
        m_cursor = nullptr;
        return std::unique_ptr<Attr>(attribute);
    }
    return nullptr;
}

Element::Element(Document* ownerDocument, XPString tagName)
    : Element(ownerDocument->arena(), tagName)
{ }

Element::Element(NodeArena& arena, std::string_view tagName)
    : ParentNode(ELEMENT_NODE, &arena, &arena.intern(tagName))
{ }

Element::~Element()
{
    if (m_attributes) {
        // The map was built by placement new in arena storage, so its destructor is called by hand
        // and the storage returned with the size it was allocated with. The arena is still there,
        // as Node's operator delete drops a held reference last.
        m_attributes->~NamedNodeMap();
        arena().release(m_attributes, sizeof(NamedNodeMap));
    }
}

void Element::abandon(Node*& pending) noexcept
{
    // Only the attributes are passed on; the map's own storage goes with the arena's blocks.
    if (m_attributes)
        m_attributes->abandon(pending);
}

// Once made, the map stays until the element goes, even if take empties it, so a map that is not
// null may have length 0.
NamedNodeMap& Element::attributeMap()
{
    if (!m_attributes) {
        void* storage = arena().allocate(sizeof(NamedNodeMap));
        m_attributes = ::new (storage) NamedNodeMap(arena());
    }
    return *m_attributes;
}

XPString Element::getAttribute(std::string_view name) const
{
    const Attr* attribute = getAttributeNode(name);
    return attribute ? attribute->value() : XPString();
}

void Element::setAttribute(std::string_view name, const XPString& value)
{
    // An existing attribute keeps its node and its place, so pointers to it stay valid; only its
    // text child is replaced.
    if (Attr* existing = getAttributeNode(name)) {
        existing->setValue(value);
        return;
    }
    attributeMap().setNamedItem(NodeMaker<Attr>::make(arena(), name, value));
}

Attr* Element::getAttributeNode(std::string_view name) const
{
    return m_attributes ? m_attributes->getNamedItem(name) : nullptr;
}

void Element::setAttributeNode(std::unique_ptr<Attr>&& attribute)
{
    XMP_ASSERT(attribute);
    // This check comes before the arena check in setNamedItem, so a foreign attribute whose name
    // is present gives NOT_SUPPORTED_ERR, not WRONG_DOCUMENT_ERR. In both cases the caller keeps
    // the attribute.
    if (getAttributeNode(attribute->getName()))
        throw DOMException(DOMException::NOT_SUPPORTED_ERR);
    attributeMap().setNamedItem(std::move(attribute));
}

void Element::appendNewAttribute(std::string_view name, const XPString& value)
{
    attributeMap().appendNew(NodeMaker<Attr>::make(arena(), name, value));
}

void Element::removeAttribute(const XPString&)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR);
}

std::unique_ptr<Attr> Element::removeAttributeNode(Attr*)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR);
}

void Element::normalize()
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR);
}

std::unique_ptr<Node> Element::cloneNode(bool deep) const
{
    auto copy = NodeMaker<Element>::make(arena(), getTagName());
    // Attributes are copied for shallow clones too; deep decides only about the children. Reading
    // by rising index lets the cursor in item walk the chain once.
    if (m_attributes) {
        for (size_t i = 0; i < m_attributes->getLength(); ++i) {
            std::unique_ptr<Node> attribute = m_attributes->item(i)->cloneNode(false);
            copy->attributeMap().setNamedItem(std::unique_ptr<Attr>(static_cast<Attr*>(attribute.release())));
        }
    }
    copyInto(*copy, deep);
    return copy;
}

} // namespace XmpKit
