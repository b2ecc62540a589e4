/*
 * Classifies the elements of a property tree from their children, their names and the letters of
 * their flags attribute. PropertyForm settles whether an element is a plain value, an array or a
 * structure; ArrayKind and ItemPosition then deal with arrays, whose items carry the container
 * kind in their own names. The answers are worked out from the nodes on each call: no state is
 * kept here and the tree is not changed. The element pointers handed out are borrowed from the
 * tree, and null means there is no such element.
 */
#include "tree/PropertyForms.h"

#include "xmptoolkit/XmpErrors.h"

namespace XmpKit {

Element* FirstElementChild(const Node& node)
{
    for (Node* child = node.getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() == ELEMENT_NODE)
            return static_cast<Element*>(child);
    }
    return nullptr;
}

Element* NextElementSibling(const Node& node)
{
    for (Node* sibling = node.getNextSibling(); sibling; sibling = sibling->getNextSibling()) {
        if (sibling->getNodeType() == ELEMENT_NODE)
            return static_cast<Element*>(sibling);
    }
    return nullptr;
}

Element* ParentElement(const Node& node)
{
    Node* parent = node.getParentNode();
    return parent && parent->getNodeType() == ELEMENT_NODE ? static_cast<Element*>(parent) : nullptr;
}

bool IsItemName(const XPString& name)
{
    // "rdf:Alt", "rdf:Bag", "rdf:Seq": one length test rules out nearly every other name.
    if (name.size() != 7 || name.compare(0, 4, "rdf:") != 0)
        return false;
    return name == kAltItem || name == kBagItem || name == kSeqItem;
}

const char* ItemName(XmpContainerKind kind)
{
    switch (kind) {
    case XmpContainerKind::Alternative:
        return kAltItem.data();
    case XmpContainerKind::Unordered:
        return kBagItem.data();
    case XmpContainerKind::Ordered:
        return kSeqItem.data();
    }
    return nullptr;
}

// Letters count wherever they stand, so "RV" and "VR" both give Resource and InValue. The result
// tells only whether the attribute exists: one without a known letter gives true with flags 0.
bool GetValueFlags(const Element& element, uint32_t& flags)
{
    flags = 0;
    const Attr* attribute = element.getAttributeNode(kFlagsAttribute);
    if (!attribute)
        return false;
    const XPString& letters = attribute->value();
    if (letters.find('X') != XPString::npos)
        flags |= XmpValueForm::Xml;
    if (letters.find('R') != XPString::npos)
        flags |= XmpValueForm::Resource;
    if (letters.find('V') != XPString::npos)
        flags |= XmpValueForm::InValue;
    return true;
}

XmpPropertyForm PropertyForm(const Element* element)
{
    if (!element)
        return XmpPropertyForm::Other;
    const Node* first = element->getFirstChild();
    if (!first)
        return XmpPropertyForm::Simple;
    if (const Element* firstElement = FirstElementChild(*element)) {
        uint32_t flags = 0;
        GetValueFlags(*element, flags);
        // A flag marks the element as a value, so its element children are not taken for items or
        // fields.
        if (flags != 0)
            return XmpPropertyForm::Simple;
        // The first element child alone decides between array and structure; later ones are not
        // looked at.
        if (IsItemName(firstElement->getNodeName()))
            return XmpPropertyForm::Array;
        return XmpPropertyForm::Structure;
    }
    return first->getNodeType() == TEXT_NODE ? XmpPropertyForm::Simple : XmpPropertyForm::Other;
}

XmpContainerKind ArrayKind(const Element& element)
{
    const Node* first = element.getFirstChild();
    if (first && first->getNodeType() == ELEMENT_NODE) {
        const XPString& name = first->getNodeName();
        if (name == kAltItem)
            return XmpContainerKind::Alternative;
        if (name == kBagItem)
            return XmpContainerKind::Unordered;
        if (name == kSeqItem)
            return XmpContainerKind::Ordered;
    }
    throw xmp_no_match("Should be caught by caller and filled in.");
}

// Walks both ways in step until one side runs out. For the fourth of five children the forward
// side ends after one step, so after is 1 and the result is 5 - 1 = 4. For the second, the
// backward side ends first, and before + 1 gives 2.
size_t ItemPosition(const Element& element)
{
    if (!IsItemName(element.getNodeName()))
        return 0;
    const Node* parent = element.getParentNode();
    if (!parent)
        return 1;
    // Counted from the nearer end: the last items of long arrays are found at once.
    size_t before = 0, after = 0;
    const Node* back = element.getPreviousSibling();
    const Node* forward = element.getNextSibling();
    while (back && forward) {
        back = back->getPreviousSibling();
        forward = forward->getNextSibling();
        ++before;
        ++after;
    }
    if (!back)
        return before + 1;
    return parent->childCount() - after;
}

bool IsResourceAttributeValue(const Node& node)
{
    uint32_t flags = 0;
    return node.getNodeType() == ELEMENT_NODE && GetValueFlags(static_cast<const Element&>(node), flags)
        && (flags & XmpValueForm::Resource) && !(flags & (XmpValueForm::Xml | XmpValueForm::InValue));
}

bool IsQualifierOfResourceAttribute(const Node& node)
{
    const Node* parent = node.getParentNode();
    return node.getNodeType() == ELEMENT_NODE && parent && IsResourceAttributeValue(*parent);
}

} // namespace XmpKit
