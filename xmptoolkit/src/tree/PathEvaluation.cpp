// Evaluating a property path over a normalized tree, counting items, and canonical paths.
#include "registry/NamespaceRegistry.h"
#include "text/NumberText.h"
#include "text/PathText.h"
#include "tree/NormTree.h"
#include "tree/PathSteps.h"
#include "tree/PropertyForms.h"
#include "xml/XmlParsing.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpNamespaces.h"

#include <new>
#include <string_view>
#include <vector>

namespace XmpKit {
namespace {

bool sameLanguage(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string_view localPart(std::string_view name)
{
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool isCandidate(const Element& child, std::string_view x)
{
    return x == "*" || localPart(child.getNodeName()) == x;
}

bool hasAttribute(const Element& element, std::string_view name, std::string_view value)
{
    const NamedNodeMap* attributes = element.getAttributes();
    if (!attributes)
        return false;
    const bool isLanguage = name == kLangAttribute;
    for (size_t i = 0; i < attributes->getLength(); ++i) {
        const Attr* attribute = attributes->item(i);
        if (attribute->getName() != name)
            continue;
        const std::string& actual = attribute->value();
        if (actual == value || (isLanguage && sameLanguage(actual, value)))
            return true;
    }
    return false;
}

bool hasField(const Element& element, std::string_view field, std::string_view value)
{
    for (Element* child = FirstElementChild(element); child; child = NextElementSibling(*child)) {
        if (localPart(child->getNodeName()) != field)
            continue;
        const Node* first = child->getFirstChild();
        for (const Node* text = first; text; text = text->getNextSibling()) {
            if (text->getNodeType() == TEXT_NODE) {
                if (static_cast<const Text*>(text)->getData() == value)
                    return true;
                break;
            }
        }
    }
    return false;
}

bool isNameStart(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte == '_' || byte >= 0x80;
}

bool isNameByte(unsigned char byte)
{
    return isNameStart(byte) || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.';
}

// A name a writer may create: a local name, or prefix ":" local name, each a name XML
// accepts. Anything else would make a packet that no reader takes back.
void requireWritableName(const std::string& name)
{
    const size_t colon = name.find(':');
    const std::string_view parts[] = {
        std::string_view(name).substr(0, colon),
        colon == std::string::npos ? std::string_view() : std::string_view(name).substr(colon + 1),
    };
    bool beyondAscii = false;
    for (size_t i = 0; i < (colon == std::string::npos ? 1u : 2u); ++i) {
        const std::string_view part = parts[i];
        if (part.empty() || !isNameStart(static_cast<unsigned char>(part.front())))
            throw xmp_bad_path();
        for (const char byte : part) {
            if (!isNameByte(static_cast<unsigned char>(byte)))
                throw xmp_bad_path();
            beyondAscii = beyondAscii || static_cast<unsigned char>(byte) >= 0x80;
        }
    }
    // Which letters beyond ASCII a name may hold is the XML parser's to say: ask it.
    if (beyondAscii) {
        const std::string probe = "<" + name + "/>";
        const std::unique_ptr<Document> document = createDocument();
        if (!ParseXML(*document, probe.data(), probe.size(), true))
            throw xmp_bad_path();
    }
}

} // namespace

void NormTree::requireNoSyntaxName(const std::string& name) const
{
    // Names of the RDF syntax (rdf:li, rdf:Bag, rdf:Description ...) would be read back as
    // structure, not as properties; rdf:value and rdf:type are values the reader knows.
    std::string local, prefix, uri;
    SplitQName(name, &local, &prefix);
    if (!prefix.empty() && resolvePrefix(prefix, uri) && uri == Ns::Rdf && local != "value"
        && local != "type")
        throw xmp_bad_path();
}

void NormTree::prepareAttribute(Element& element, std::string_view name)
{
    // The packet keeps no other attribute of a property (xml:lang is its only qualifier written
    // as an attribute), and none of the schema itself.
    if (name != kLangAttribute || &element == m_root)
        throw xmp_bad_path();
    if (IsQualifierOfResourceAttribute(element))
        keepQualifiersWritable(*ParentElement(element));
}

void NormTree::requireOwnNamespace(const std::string& name) const
{
    // A top-level property of another schema would be read back into that schema, where it may
    // clash with a property of the same name.
    std::string local, prefix, uri;
    SplitQName(name, &local, &prefix);
    if (!resolvePrefix(prefix, uri) || uri != m_schemaNS)
        throw xmp_bad_path();
}

Node* NormTree::evaluate(bool strict, const std::string& path, bool create)
{
    return walkPath(strict, path, create, false);
}

Node* NormTree::lookup(const std::string& path)
{
    try {
        return walkPath(false, path, false, true);
    } catch (const std::bad_alloc&) {
        throw; // no answer about the path
    } catch (...) {
        return nullptr;
    }
}

Element* NormTree::itemAt(Node& node, size_t n) noexcept
{
    if (node.getNodeType() != ELEMENT_NODE || n == 0 || n > node.childCount())
        return nullptr;
    return indexedChild(static_cast<Element&>(node), n);
}

Node* NormTree::walkPath(bool strict, const std::string& path, bool create, bool quiet)
{
    // The steps are taken one by one as views into the path, cut as SplitSteps cuts them ("/"
    // alone is one step); nothing is copied.
    if (path == "/")
        return nullptr;
    std::string_view rest(path);
    bool more = true;
    Node* current = m_root;
    bool pathEnded = false;
    while (more) {
        const size_t slash = rest.find('/');
        const std::string_view text = rest.substr(0, slash);
        more = slash != std::string_view::npos;
        rest = more ? rest.substr(slash + 1) : std::string_view();
        if (pathEnded)
            throw xmp_bad_path();
        const PathStepView step = ParseStepView(text);
        if (step.form == PathStep::Form::Current)
            continue;
        if (step.form == PathStep::Form::AnyAttribute) {
            pathEnded = true;
            continue;
        }
        if (current->getNodeType() != ELEMENT_NODE)
            throw xmp_bad_path();
        auto& element = static_cast<Element&>(*current);
        Node* next = nullptr;
        switch (step.form) {
        case PathStep::Form::Name:
            next = findChildNamed(element, step.name);
            if (!next && create) {
                const std::string name(step.name);
                requireWritableName(name);
                ensurePrefix(name);
                requireNoSyntaxName(name);
                if (&element == m_root)
                    requireOwnNamespace(name);
                next = insertNew(element, createElement(name), nullptr);
            }
            break;
        case PathStep::Form::Attribute:
            next = element.getAttributeNode(step.name);
            if (!next && create) {
                requireWritableName(std::string(step.name));
                prepareAttribute(element, step.name);
                setAttributeOf(element, step.name, {});
                next = element.getAttributeNode(step.name);
            }
            break;
        case PathStep::Form::Index:
            if (!quiet || (step.index != 0 && step.index <= element.childCount()))
                next = indexedChild(element, step.index);
            break;
        case PathStep::Form::Last:
            next = element.getLastChild();
            if (!next && create)
                throw xmp_bad_path();
            break;
        case PathStep::Form::AttributeEquals:
            for (Element* child = FirstElementChild(element); child && !next;
                 child = NextElementSibling(*child)) {
                if (isCandidate(*child, step.name) && hasAttribute(*child, step.key, step.value))
                    next = child;
            }
            if (!next && create) {
                std::unique_ptr<Element> made;
                if (step.name == "*") {
                    // The new item is named like the items already there.
                    const Node* first = element.getFirstChild();
                    // (only in an array: beside a structure's field it would make a second
                    // field of that name, which no reader takes back)
                    if (!first || first->getNodeType() != ELEMENT_NODE || !IsItemName(first->getNodeName()))
                        throw xmp_bad_path();
                    made = m_document->createElement(first->getNodeName());
                } else {
                    const std::string name(step.name);
                    requireWritableName(name);
                    requireNoSyntaxName(name);
                    if (&element == m_root)
                        requireOwnNamespace(name);
                    // A second property or field of a name already there is no more readable
                    // than a second item beside a field.
                    if (findChild(element, name))
                        throw xmp_bad_path();
                    made = createElement(name);
                }
                requireWritableName(std::string(step.key));
                if (step.key != kLangAttribute)
                    throw xmp_bad_path(); // (see prepareAttribute)
                // The new element is a qualifier with a language of its own.
                if (IsResourceAttributeValue(element))
                    keepQualifiersWritable(element);
                made->setAttribute(step.key, std::string(step.value));
                next = insertNew(element, std::move(made), nullptr);
            }
            break;
        case PathStep::Form::FieldEquals:
            for (Element* child = FirstElementChild(element); child && !next;
                 child = NextElementSibling(*child)) {
                if (isCandidate(*child, step.name) && hasField(*child, step.key, step.value))
                    next = child;
            }
            if (!next && create)
                throw xmp_bad_path();
            break;
        default:
            break;
        }
        if (!next) {
            if (strict && more) {
                for (std::string_view later = rest;;) {
                    if (!later.empty() && later.front() == '@')
                        throw xmp_bad_path();
                    const size_t next = later.find('/');
                    if (next == std::string_view::npos)
                        break;
                    later.remove_prefix(next + 1);
                }
            }
            return nullptr;
        }
        current = next;
    }
    return current;
}

bool NormTree::countItems(const std::string& path, size_t& count)
{
    if (path.empty() || path.back() != '*')
        return false;
    Node* node = find(path, false);
    if (!node || node->getNodeType() != ELEMENT_NODE
        || PropertyForm(static_cast<Element*>(node)) != XmpPropertyForm::Array)
        return false;
    count = countElementChildren(node);
    return true;
}

std::string NormTree::stepName(const Element& element) const
{
    if (&element == m_root)
        return {};
    const std::string& name = element.getNodeName();
    if (IsItemName(name)) {
        const Element* parent = ParentElement(element);
        if (parent && name == kAltItem) {
            if (const Attr* language = element.getAttributeNode(kLangAttribute))
                return "*[@xml:lang='" + language->getValue() + "']";
        }
        return "*[" + UnsignedToText(static_cast<uint32_t>(ItemPosition(element))) + "]";
    }
    std::string local, prefix;
    SplitQName(name, &local, &prefix);
    if (prefix.empty())
        return name;
    if (const auto row = m_localPrefixes.find(prefix); row != m_localPrefixes.end()) {
        if (row->second == m_schemaNS)
            return local;
        const std::string registered = PrefixOf(row->second);
        return registered.empty() ? local : registered + ":" + local;
    }
    if (std::string registered; NamespaceOfPrefix(prefix, registered)) {
        if (prefix == "rdf")
            return "rdf:" + local;
        throw xmp_bad_path();
    }
    // A name whose prefix nothing binds cannot come from a packet (the reader skips such
    // names); answer it as written rather than fail a whole enumeration.
    return name;
}

std::string NormTree::pathOf(const std::string& path, Node* node)
{
    if (!node) {
        node = find(path, false);
        if (!node)
            throw xmp_no_match();
    }
    if (node->getNodeType() == ATTRIBUTE_NODE) {
        const size_t cut = path.rfind('/');
        if (cut == std::string::npos)
            return path;
        return pathOf(path.substr(0, cut), nullptr) + path.substr(cut);
    }
    // A path can select a text ("simple/*[last()]"), which has no canonical path of its own.
    if (node->getNodeType() != ELEMENT_NODE)
        throw xmp_bad_path();
    std::vector<std::string> steps;
    for (const Node* current = node; current && current != m_root; current = current->getParentNode()) {
        XMP_ASSERT(current->getNodeType() == ELEMENT_NODE);
        steps.push_back(stepName(static_cast<const Element&>(*current)));
    }
    std::string result;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (!result.empty())
            result += '/';
        result += *step;
    }
    return result;
}

} // namespace XmpKit
