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
    : Node(ATTRIBUTE_NODE, &arena, &arena.intern(name))
{
    setValue(value);
}

XPString Attr::getValue() const
{
    const Node* text = getFirstChild();
    return text ? text->getNodeValue() : XPString();
}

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
    copyInto(*copy, false);
    return copy;
}

Attr* NamedNodeMap::getNamedItem(std::string_view name) const
{
    for (const auto& item : m_items) {
        if (item->getName() == name)
            return item.get();
    }
    return nullptr;
}

NamedNodeMap::NamedNodeMap(Document* ownerDocument)
    : m_arena(&ownerDocument->arena())
{ }

std::unique_ptr<Attr> NamedNodeMap::setNamedItem(std::unique_ptr<Attr>&& attribute)
{
    XMP_ASSERT(attribute && !attribute->getName().empty());
    if (&attribute->arena() != m_arena)
        throw DOMException(DOMException::WRONG_DOCUMENT_ERR);
    for (auto& item : m_items) {
        // Names of one arena are kept once: equal names are the same string.
        if (&item->getName() == &attribute->getName()) {
            std::unique_ptr<Attr> old = std::move(item);
            attribute->linked();
            item = std::move(attribute);
            old->released();
            return old;
        }
    }
    m_items.reserve(m_items.size() + 1);
    attribute->linked();
    m_items.push_back(std::move(attribute));
    return nullptr;
}

void NamedNodeMap::appendNew(std::unique_ptr<Attr>&& attribute)
{
    XMP_ASSERT(attribute && !attribute->getName().empty());
    XMP_ASSERT(&attribute->arena() == m_arena);
    m_items.reserve(m_items.size() + 1);
    attribute->linked();
    m_items.push_back(std::move(attribute));
}

void NamedNodeMap::removeNamedItem(std::string_view name)
{
    throw DOMException(getNamedItem(name) ? DOMException::NOT_SUPPORTED_ERR : DOMException::NOT_FOUND_ERR);
}

Element::Element(Document* ownerDocument, XPString tagName)
    : Element(ownerDocument->arena(), tagName)
{ }

Element::Element(NodeArena& arena, std::string_view tagName)
    : Node(ELEMENT_NODE, &arena, &arena.intern(tagName))
{ }

Element::~Element()
{
    if (m_attributes) {
        m_attributes->~NamedNodeMap();
        arena().release(m_attributes, sizeof(NamedNodeMap));
    }
}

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
