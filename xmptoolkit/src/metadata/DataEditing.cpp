// Changes to the property trees, one property at a time. Values arrive decoded: the public
// operations decode once at their boundary.
#include "metadata/Data.h"
#include "text/PathText.h"
#include "tree/PathSteps.h"
#include "tree/PropertyForms.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpUtility.h"

#include <string_view>

namespace XmpKit {
namespace {

// A resource value written as an attribute carries its qualifiers as attributes beside it, so
// each of them must stay a plain value: a field, an item or an array made below one could not
// be written. Refuses, before anything is made, a create along the path that would put an
// element two levels or more below such a value; levelsBelowPath counts the elements the
// caller adds below the path's own node (an array's first item). A path the evaluator refuses
// anyway is left to it.
void requireWritableQualifiers(NormTree& schema, const std::string& path, size_t levelsBelowPath)
{
    if (path == "/")
        return;
    // The deepest node the path reaches as it stands; creation starts below it.
    Node* reached = &schema.root();
    size_t levels = levelsBelowPath;
    bool missing = false;
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (!missing) {
            Node* node = nullptr;
            try {
                node = schema.evaluate(false, path.substr(0, end), false);
            } catch (const std::exception&) {
                return;
            }
            if (node)
                reached = node;
            missing = !node;
        }
        if (missing) {
            try {
                const PathStepView step = ParseStepView(std::string_view(path).substr(start, end - start));
                if (step.form == PathStep::Form::Name || step.form == PathStep::Form::AttributeEquals)
                    ++levels;
            } catch (const std::exception&) {
                return;
            }
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (levels == 0)
        return;
    size_t depth = 0;
    for (const Node* node = reached; node && node != &schema.root(); node = node->getParentNode(), ++depth) {
        if (depth + levels >= 2 && IsResourceAttributeValue(*node))
            throw xmp_bad_path();
    }
}

// A qualifier of a resource value written as an attribute is a plain text: one given a value
// form has the value written in an rdf:value element instead, where the form is kept.
void keepQualifierWritable(NormTree& schema, Node& node, uint32_t form)
{
    if (form != 0 && IsQualifierOfResourceAttribute(node))
        schema.keepQualifiersWritable(*ParentElement(node));
}

// Before an attribute the path selects is set: the writer keeps none of the schema itself (the
// tree's root), and a qualifier of a resource value written as an attribute keeps one only when
// the value is written in an rdf:value element.
void prepareAttributeChange(NormTree& schema, const Attr& attribute, const std::string& path)
{
    if (attribute.getName() != kLangAttribute)
        throw xmp_bad_path(); // the value flags, say, are no qualifier
    const size_t slash = path.rfind('/');
    Node* owner
        = schema.evaluate(false, slash == std::string::npos ? std::string() : path.substr(0, slash), false);
    if (!owner || owner == &schema.root())
        throw xmp_bad_path();
    if (IsQualifierOfResourceAttribute(*owner))
        schema.keepQualifiersWritable(*ParentElement(*owner));
}

} // namespace

void Data::setNodeValue(const std::string& ns, Node& node, const std::string& value, uint32_t form)
{
    NormTree* schema = tree(ns);
    if (!schema)
        throw xmp_bad_schema();
    willChange(ns);
    // A path that names no property ("", "*") cannot take a value.
    if (&node == &schema->root())
        throw xmp_bad_path();
    if (node.getNodeType() == ELEMENT_NODE) {
        keepQualifierWritable(*schema, node, form);
        Element* took = schema->setValue(static_cast<Element&>(node), value, form);
        recordChange(ns, *schema, *took, XmpChangeKind::Set);
        return;
    }
    // A path may select the text of a value ("simple/*[last()]"): that is no property.
    if (node.getNodeType() != ATTRIBUTE_NODE)
        throw xmp_bad_path();
    schema->setAttributeValue(static_cast<Attr&>(node), value);
}

void Data::createProperty(
    const std::string& ns, const std::string& path, const std::string& value, uint32_t form)
{
    willChange(ns);
    NormTree& schema = ensureTree(ns);
    requireWritableQualifiers(schema, path, 0);
    Node* node = schema.find(path, true);
    // "/" selects nothing even here; "" and "*" name no property.
    if (!node || node == &schema.root())
        throw xmp_bad_path();
    if (node->getNodeType() == ELEMENT_NODE) {
        keepQualifierWritable(schema, *node, form);
        Element* took = schema.setValue(static_cast<Element&>(*node), value, form);
        recordChange(ns, schema, *took, XmpChangeKind::Created);
        return;
    }
    if (node->getNodeType() != ATTRIBUTE_NODE)
        throw xmp_bad_path();
    schema.setAttributeValue(static_cast<Attr&>(*node), value);
}

void Data::set(const std::string& ns, const std::string& path, const std::string& value, uint8_t aliasForm,
    uint32_t form)
{
    Node* node = nullptr;
    if (NormTree* schema = tree(ns))
        node = schema->find(path, false);
    else
        ensureTree(ns);
    if (node) {
        if (node->getNodeType() == ATTRIBUTE_NODE) {
            willChange(ns);
            prepareAttributeChange(*tree(ns), static_cast<Attr&>(*node), path);
        }
        setNodeValue(ns, *node, value, form);
        return;
    }
    if (aliasForm == 0) {
        createProperty(ns, path, value, form);
        return;
    }
    // The actual property of an alias of an array item: make the array or add the item.
    std::string parent, last, selectorName, selectorValue;
    int32_t index = -1;
    XmpUtility::SplitPath(path, parent, last, index, selectorName, selectorValue);
    if (!last.empty() && last.front() == '@') {
        createProperty(ns, path, value, form);
        return;
    }
    std::string propertyPart, itemPart;
    SplitPropertyPath(path, propertyPart, itemPart);
    if (itemPart.empty()) {
        createProperty(ns, path, value, form);
        return;
    }
    bool arrayExists = false;
    try {
        if (NormTree* schema = tree(ns)) {
            Node* array = schema->evaluate(false, propertyPart, false);
            arrayExists = array && array->getNodeType() == ELEMENT_NODE
                && PropertyForm(static_cast<Element*>(array)) == XmpPropertyForm::Array;
        }
    } catch (const std::exception&) {
        arrayExists = false;
    }
    const std::string lastItem = propertyPart + "/*[last()]";
    std::string language;
    if (XmpUtility::IsAltByLang(&m_owner, ns, path, &language)) {
        if (!arrayExists) {
            const std::string qualifier(kLangAttribute);
            createFirstItem(
                ns, propertyPart, value, XmpContainerKind::Alternative, &qualifier, &language, true, form);
        } else {
            insertItem(ns, lastItem, value, false, form);
            set(ns, lastItem + "/@" + std::string(kLangAttribute), language, aliasForm, 0);
        }
        return;
    }
    if (!arrayExists)
        createFirstItem(
            ns, propertyPart, value, static_cast<XmpContainerKind>(aliasForm), nullptr, nullptr, false, form);
    else
        insertItem(ns, lastItem, value, false, form);
}

void Data::insertItem(
    const std::string& ns, const std::string& itemPath, const std::string& value, bool before, uint32_t form)
{
    NormTree* schema = tree(ns);
    if (!schema)
        throw xmp_bad_schema();
    insertItemAt(ns, schema->find(itemPath, false), value, before, form);
}

void Data::insertItemAt(
    const std::string& ns, Node* node, const std::string& value, bool before, uint32_t form)
{
    NormTree* schema = tree(ns);
    if (!schema)
        throw xmp_bad_schema();
    if (!node || node->getNodeType() != ELEMENT_NODE)
        throw xmp_bad_path();
    auto& item = static_cast<Element&>(*node);
    Element* array = nullptr;
    for (Node* current = &item; current && current != &schema->root(); current = current->getParentNode()) {
        if (current->getNodeType() == ELEMENT_NODE
            && PropertyForm(static_cast<Element*>(current)) == XmpPropertyForm::Array) {
            array = static_cast<Element*>(current);
            break;
        }
    }
    // (an item of the array: its position is not needed, so none is counted)
    if (!array || array != item.getParentNode() || !IsItemName(item.getNodeName()))
        throw xmp_bad_path();
    willChange(ns);
    auto made = schema->document().createElement(item.getNodeName());
    Element* inserted = schema->insertNew(*array, std::move(made), before ? &item : item.getNextSibling());
    if (!value.empty())
        schema->setValue(*inserted, value, form);
    recordChange(ns, *schema, *array, XmpChangeKind::Set);
}

void Data::createFirstItem(const std::string& ns, const std::string& arrayPath, const std::string& value,
    XmpContainerKind kind, const std::string* qualifierName, const std::string* qualifierValue,
    bool qualifierIsAttribute, uint32_t form)
{
    const bool qualified = qualifierName && qualifierValue;
    XMP_ASSERT(!qualified || kind == XmpContainerKind::Alternative);
    const char* itemName = ItemName(kind);
    XMP_ASSERT(itemName);
    if (NormTree* schema = tree(ns)) {
        if (schema->evaluate(false, arrayPath, false))
            throw xmp_bad_path();
    }
    willChange(ns);
    NormTree& schema = ensureTree(ns);
    // The item goes below the array; a field qualifier one level further.
    requireWritableQualifiers(schema, arrayPath, qualified && !qualifierIsAttribute ? 2 : 1);
    Node* node = schema.find(arrayPath, true);
    // "" and "*" select the schema itself, which is no property: items at the top of a schema
    // would be written as properties named like items, which no reader takes back.
    if (!node || node == &schema.root() || node->getNodeType() != ELEMENT_NODE)
        throw xmp_bad_path();
    auto& array = static_cast<Element&>(*node);
    schema.insertNew(array, schema.document().createElement(itemName), nullptr);
    std::string itemPath = arrayPath + "/*[1]";
    std::string itemValue = value;
    if (qualified) {
        if (qualifierIsAttribute) {
            createProperty(ns, itemPath + "/@" + *qualifierName, *qualifierValue, 0);
            itemPath = arrayPath + "/*[@" + *qualifierName + "='" + *qualifierValue + "']";
        } else {
            // A field qualifier: the first item gets a field of that name holding the
            // qualifier's value.
            itemPath += "/" + *qualifierName;
            itemValue = *qualifierValue;
        }
    }
    if (!value.empty())
        createProperty(ns, itemPath, itemValue, form);
    else
        recordChange(ns, schema, array, XmpChangeKind::Created);
}

void Data::remove(const std::string& ns, const std::string& path)
{
    NormTree* schema = tree(ns);
    if (!schema)
        throw xmp_bad_schema();
    Node* node = schema->find(path, false);
    if (!node)
        return;
    if (node->getNodeType() == ATTRIBUTE_NODE)
        XMP_NOT_IMPLEMENTED("XmpMetadata::remove (of attribute)");
    if (node->getNodeType() != ELEMENT_NODE)
        throw xmp_bad_path();
    Element* parent = ParentElement(*node);
    if (!parent)
        throw xmp_bad_path();
    willChange(ns);
    recordChange(ns, *schema, *node, XmpChangeKind::Removed);
    schema->removeNode(*node);
    // Containers left empty go too, up to the top-level property; the schema tree stays.
    while (!parent->hasChildNodes() && parent != &schema->root()) {
        Element* grandparent = ParentElement(*parent);
        XMP_ASSERT(grandparent);
        schema->removeNode(*parent);
        parent = grandparent;
    }
}

} // namespace XmpKit
