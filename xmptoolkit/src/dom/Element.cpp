#include "dom/Element.h"

#include "dom/CharacterData.h"
#include "dom/Document.h"
#include "xmptoolkit/XmpErrors.h"

namespace XmpKit {

Attr::Attr(Document* ownerDocument, XPString name, const XPString& value)
    : Node(ATTRIBUTE_NODE, ownerDocument, std::move(name))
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
    appendChild(std::make_unique<Text>(getOwnerDocument(), value));
}

std::unique_ptr<Node> Attr::cloneNode(bool) const
{
    auto copy = std::make_unique<Attr>(getOwnerDocument(), getName(), getValue());
    copy->m_specified = m_specified;
    copyInto(*copy, false);
    return copy;
}

Attr* NamedNodeMap::getNamedItem(const XPString& name) const
{
    for (const auto& item : m_items) {
        if (item->getName() == name)
            return item.get();
    }
    return nullptr;
}

std::unique_ptr<Attr> NamedNodeMap::setNamedItem(std::unique_ptr<Attr>&& attribute)
{
    XMP_ASSERT(attribute && !attribute->getName().empty());
    if (attribute->getOwnerDocument() != m_ownerDocument)
        throw DOMException(DOMException::WRONG_DOCUMENT_ERR);
    for (auto& item : m_items) {
        if (item->getName() == attribute->getName()) {
            std::unique_ptr<Attr> old = std::move(item);
            item = std::move(attribute);
            return old;
        }
    }
    m_items.push_back(std::move(attribute));
    return nullptr;
}

void NamedNodeMap::appendNew(std::unique_ptr<Attr>&& attribute)
{
    XMP_ASSERT(attribute && !attribute->getName().empty());
    XMP_ASSERT(attribute->getOwnerDocument() == m_ownerDocument);
    m_items.push_back(std::move(attribute));
}

void NamedNodeMap::removeNamedItem(const XPString& name)
{
    throw DOMException(getNamedItem(name) ? DOMException::NOT_SUPPORTED_ERR : DOMException::NOT_FOUND_ERR);
}

Element::Element(Document* ownerDocument, XPString tagName)
    : Node(ELEMENT_NODE, ownerDocument, std::move(tagName))
{ }

NamedNodeMap& Element::attributeMap()
{
    if (!m_attributes)
        m_attributes = std::make_unique<NamedNodeMap>(getOwnerDocument());
    return *m_attributes;
}

XPString Element::getAttribute(const XPString& name) const
{
    const Attr* attribute = getAttributeNode(name);
    return attribute ? attribute->value() : XPString();
}

void Element::setAttribute(const XPString& name, const XPString& value)
{
    if (Attr* existing = getAttributeNode(name)) {
        existing->setValue(value);
        return;
    }
    attributeMap().setNamedItem(std::make_unique<Attr>(getOwnerDocument(), name, value));
}

Attr* Element::getAttributeNode(const XPString& name) const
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

void Element::appendNewAttribute(const XPString& name, const XPString& value)
{
    attributeMap().appendNew(std::make_unique<Attr>(getOwnerDocument(), name, value));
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
    auto copy = std::make_unique<Element>(getOwnerDocument(), getTagName());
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
