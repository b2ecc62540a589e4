// The passes of the RDF reader that reshape what it has read: values written as rdf:value,
// repeated property elements that stand for an array, and the default language of lone
// Dublin Core alternatives.
#include "rdf/RdfNormalization.h"

#include "rdf/RdfTables.h"
#include "text/PathText.h"
#include "tree/PropertyForms.h"
#include "xmptoolkit/XmpErrors.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace XmpKit {

void FoldRdfValue(NormTree& tree, Element& element)
{
    Element* value = nullptr;
    for (Element* child = FirstElementChild(element); child; child = NextElementSibling(*child)) {
        if (child->getNodeName() == kRdfValue) {
            value = child;
            break;
        }
    }
    if (!value)
        return;
    std::unique_ptr<Node> text;
    for (Node* child = value->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() == TEXT_NODE) {
            text = value->removeChild(child);
            break;
        }
    }
    if (!text)
        text = tree.document().createTextNode({});
    uint32_t valueFlags = 0, ownFlags = 0;
    GetValueFlags(*value, valueFlags);
    GetValueFlags(element, ownFlags);
    uint32_t flags = valueFlags | ownFlags;
    element.removeChild(value);
    element.insertBefore(std::move(text), element.getFirstChild());
    Element* isXml = nullptr;
    for (Element* child = FirstElementChild(element); child; child = NextElementSibling(*child)) {
        if (child->getNodeName() == "iX:is") {
            isXml = child;
            break;
        }
    }
    std::string isText;
    uint32_t ignored = 0;
    if (isXml && NormTree::getValue(*isXml, isText, ignored) && isText == "XML") {
        flags |= XmpValueForm::Xml;
        element.removeChild(isXml);
    } else {
        flags |= XmpValueForm::InValue;
    }
    NormTree::setFlags(element, flags);
}

namespace {

// True when normalizing would change nothing: no two element children with the same namespace
// and local name, and no single one whose name is that of a known array. Names are read in
// place; anything else is left to the whole pass.
bool nothingRepeated(const NormTree& tree, const Element& element)
{
    struct Key {
        std::string_view ns; // empty: the name's prefix is not bound
        std::string_view local;
        bool operator<(const Key& other) const
        {
            return local != other.local ? local < other.local : ns < other.ns;
        }
        bool operator==(const Key& other) const { return local == other.local && ns == other.ns; }
    };
    // Most elements have a few children, compared pairwise; the root of a large schema has many,
    // sorted once.
    constexpr size_t kFew = 16;
    std::array<Key, kFew> few;
    std::vector<Key> many;
    size_t count = 0;
    for (const Element* child = FirstElementChild(element); child; child = NextElementSibling(*child)) {
        const std::string_view name(child->getNodeName());
        const size_t colon = name.find(':');
        Key key{{}, colon == std::string_view::npos ? name : name.substr(colon + 1)};
        const auto bound = tree.localPrefixes().find(
            colon == std::string_view::npos ? std::string_view() : name.substr(0, colon));
        if (bound == tree.localPrefixes().end() || key.local.empty())
            key.local = name;
        else
            key.ns = bound->second;
        if (PropertyForm(child) != XmpPropertyForm::Array && KnownArrayKind(key.ns, key.local))
            return false;
        if (count < kFew) {
            for (size_t i = 0; i < count; ++i) {
                if (few[i] == key)
                    return false;
            }
            few[count++] = key;
            continue;
        }
        if (many.empty())
            many.assign(few.begin(), few.end());
        many.push_back(key);
        ++count;
    }
    if (many.empty())
        return true;
    std::sort(many.begin(), many.end());
    return std::adjacent_find(many.begin(), many.end()) == many.end();
}

// The same array given again: its items go to the end of the first, under the first one's item
// name, and it goes. Kept side by side, the second could not be reached by a path, and the alias
// pass copied its items into the first on every reading.
void mergeArrays(NormTree& tree, const std::vector<Element*>& arrays)
{
    Element& first = *arrays.front();
    const char* itemName = ItemName(ArrayKind(first));
    for (size_t i = 1; i < arrays.size(); ++i) {
        Element& array = *arrays[i];
        while (Node* child = array.getFirstChild()) {
            if (child->getNodeType() != ELEMENT_NODE
                || static_cast<Element*>(child)->getNodeName() == itemName) {
                first.appendChild(child);
                continue;
            }
            Element& item = *static_cast<Element*>(child);
            Element* renamed = first.appendChild(tree.document().createElement(itemName));
            if (const NamedNodeMap* attributes = item.getAttributes()) {
                for (size_t k = 0; k < attributes->getLength(); ++k)
                    renamed->setAttribute(attributes->item(k)->getName(), attributes->item(k)->getValue());
            }
            while (Node* content = item.getFirstChild())
                renamed->appendChild(content);
            array.removeChild(&item);
        }
        ParentElement(array)->removeChild(&array);
    }
}

} // namespace

void NormalizeRepeated(NormTree& tree, Element& element)
{
    if (nothingRepeated(tree, element))
        return;
    struct Occurrences {
        std::string ns;
        std::string local;
        int count = 0;
        std::vector<Element*> elements;
    };
    std::vector<Occurrences> names;
    std::map<std::pair<std::string, std::string>, size_t> index;
    for (Element* child = FirstElementChild(element); child; child = NextElementSibling(*child)) {
        std::string local, prefix, ns;
        SplitQName(child->getNodeName(), &local, &prefix);
        const auto bound = tree.localPrefixes().find(prefix);
        if (bound == tree.localPrefixes().end() || local.empty()) {
            local = child->getNodeName();
            ns.clear();
        } else {
            ns = bound->second;
        }
        const XmpPropertyForm form = PropertyForm(child);
        const auto key = std::make_pair(ns, local);
        const auto found = index.find(key);
        if (found == index.end()) {
            index.emplace(key, names.size());
            names.push_back({ns, local, form == XmpPropertyForm::Array ? 0 : 1, {child}});
            continue;
        }
        Occurrences& entry = names[found->second];
        if ((form == XmpPropertyForm::Array && entry.count > 0)
            || (form == XmpPropertyForm::Simple && entry.count == 0))
            throw xmp_bad_xmp();
        if (form != XmpPropertyForm::Array)
            ++entry.count;
        entry.elements.push_back(child);
    }
    for (Occurrences& entry : names) {
        if (entry.count == 0 && entry.elements.size() > 1) {
            mergeArrays(tree, entry.elements);
            continue;
        }
        const std::optional<XmpContainerKind> known = KnownArrayKind(entry.ns, entry.local);
        if (entry.count < 2 && !(entry.count == 1 && known))
            continue;
        // Names here come from the tree itself, so the qualified name has a prefix unless the
        // element kept a name nothing binds; then it keeps that name.
        std::string arrayName = entry.ns.empty() ? entry.local : tree.qualify(entry.ns, entry.local);
        Element* array
            = element.insertBefore(tree.document().createElement(arrayName), entry.elements.front());
        const char* itemName = ItemName(known.value_or(XmpContainerKind::Ordered));
        for (Element* occurrence : entry.elements) {
            Element* item = array->appendChild(tree.document().createElement(itemName));
            if (const NamedNodeMap* attributes = occurrence->getAttributes()) {
                for (size_t i = 0; i < attributes->getLength(); ++i)
                    item->setAttribute(attributes->item(i)->getName(), attributes->item(i)->getValue());
            }
            while (Node* child = occurrence->getFirstChild())
                item->appendChild(child);
            element.removeChild(occurrence);
        }
    }
}

void DefaultDublinCoreLanguage(NormTree& tree)
{
    for (Element* property = FirstElementChild(tree.root()); property;
         property = NextElementSibling(*property)) {
        if (PropertyForm(property) != XmpPropertyForm::Array
            || ArrayKind(*property) != XmpContainerKind::Alternative || countElementChildren(property) != 1)
            continue;
        // Only a text takes the default: on an item holding fields or qualifiers the language
        // would be read back as theirs too, since a language applies to all that lies within.
        Element* item = FirstElementChild(*property);
        if (!item->getAttributeNode(kLangAttribute) && !FirstElementChild(*item))
            item->setAttribute(kLangAttribute, "x-default");
    }
}

} // namespace XmpKit
