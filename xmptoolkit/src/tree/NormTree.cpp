/*
 * Keeps one schema's properties as a DOM tree and finds, makes, changes and copies elements in it.
 * Names are matched by namespace, not by prefix: prefixNamespace resolves a prefix through the
 * tree's own map before the shared registry. When an edit log is set, the members that use m_log
 * note their changes so that the edit can be taken back. indexedChild keeps a remembered position
 * and a child table, both valid only while the parent's child version stays the same.
 */
#include "tree/NormTree.h"

#include "dom/NodeMaking.h"
#include "registry/NamespaceRegistry.h"
#include "startup/WellKnownNames.h"
#include "text/PathText.h"
#include "tree/DOMWalker.h"
#include "tree/PropertyForms.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpNamespaces.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace XmpKit {
namespace {

// Copies a tree's elements, attributes and text into another tree's document.
class TreeCopier : public DOMWalker {
public:
    explicit TreeCopier(Document& target)
        : m_target(target)
    { }

    bool startElement(Element& element) override
    {
        // The first element is the source root. It is paired with the root that the target's
        // constructor already made; only what lies below it is copied.
        if (!m_current) {
            Element* targetRoot = m_target.getDocumentElement();
            XMP_ASSERT(targetRoot && targetRoot->getNodeName() == element.getNodeName());
            m_current = targetRoot;
            return true;
        }
        auto copy = m_target.createElement(element.getNodeName());
        if (const NamedNodeMap* attributes = element.getAttributes()) {
            for (size_t i = 0; i < attributes->getLength(); ++i)
                copy->setAttribute(attributes->item(i)->getName(), attributes->item(i)->getValue());
        }
        m_current = m_current->appendChild(std::move(copy));
        return true;
    }

    void endElement(Element&) override
    {
        if (m_current != m_target.getDocumentElement())
            m_current = m_current->getParentNode();
    }

    void textNode(Text& text) override { m_current->appendChild(m_target.createTextNode(text.getData())); }

private:
    Document& m_target;
    // The target node that gets the next copy; null until the source root was visited, so a walk
    // must start at an element.
    Node* m_current = nullptr;
};

} // namespace

NormTree::NormTree(std::string schemaNS)
    : m_document(createDocument())
    , m_schemaNS(std::move(schemaNS))
{
    auto root = m_document->createElement(kTreeRootName);
    root->setAttribute("ns", m_schemaNS);
    m_root = m_document->appendChild(std::move(root));
}

NormTree::~NormTree() = default;

// A schema without a registered prefix gets no entry in the map. Its elements are then made with
// bare names, which prefixNamespace resolves to the schema all the same.
std::unique_ptr<NormTree> NormTree::create(const std::string& schemaNS)
{
    std::unique_ptr<NormTree> tree(new NormTree(schemaNS));
    tree->m_root->setAttribute("xmlns:ntree", kTreeNamespace);
    const std::string prefix = PrefixOf(schemaNS);
    if (!prefix.empty())
        tree->addPrefix(prefix, schemaNS);
    return tree;
}

std::unique_ptr<NormTree> NormTree::clone() const
{
    std::unique_ptr<NormTree> copy(new NormTree(m_schemaNS));
    copy->m_localPrefixes = m_localPrefixes;
    TreeCopier copier(*copy->m_document);
    DOMWalker::walk(copier, m_root);
    return copy;
}

bool NormTree::resolvePrefix(const std::string& prefix, std::string& uri) const
{
    std::string registered;
    const std::string* found = prefixNamespace(prefix, registered);
    if (!found)
        return false;
    uri = *found;
    return true;
}

// An empty prefix and "*" stand for the tree's own schema. The result points to a member, a map
// entry or the caller's registered string, so it holds only as long as that string is not reused.
const std::string* NormTree::prefixNamespace(std::string_view prefix, std::string& registered) const
{
    if (prefix.empty() || prefix == "*")
        return &m_schemaNS;
    if (const auto local = m_localPrefixes.find(prefix); local != m_localPrefixes.end())
        return &local->second;
    return NamespaceOfPrefix(std::string(prefix), registered) ? &registered : nullptr;
}

Element* NormTree::findChild(const Element& parent, const std::string& qualifiedName) const
{
    return findChildNamed(parent, qualifiedName);
}

// Two names match when their local parts are equal and their prefixes lead to the same namespace:
// in a tree whose schema is bound to "dc", "dc:title" finds a child named "title". An unknown
// prefix throws xmp_bad_path, but a parent without child elements gives null before any prefix is
// looked at.
Element* NormTree::findChildNamed(const Element& parent, std::string_view wanted) const
{
    if (!FirstElementChild(parent))
        return nullptr;
    const size_t colon = wanted.find(':');
    const std::string_view local = colon == std::string_view::npos ? wanted : wanted.substr(colon + 1);
    // Two strings, because each result of prefixNamespace may point into the one passed with it.
    std::string wantedRegistered, childRegistered;
    const std::string* wantedNS = prefixNamespace(
        colon == std::string_view::npos ? std::string_view() : wanted.substr(0, colon), wantedRegistered);
    if (!wantedNS)
        throw xmp_bad_path();
    // The local names are compared in place; a prefix is resolved only for a child whose local
    // name matches.
    for (Element* child = FirstElementChild(parent); child; child = NextElementSibling(*child)) {
        const std::string_view name(child->getNodeName());
        const size_t childColon = name.find(':');
        const std::string_view childLocal
            = childColon == std::string_view::npos ? name : name.substr(childColon + 1);
        if (childLocal != local)
            continue;
        // The name as asked for: its prefix resolved already.
        if (colon != std::string_view::npos && name == wanted)
            return child;
        const std::string* childNS = prefixNamespace(
            childColon == std::string_view::npos ? std::string_view() : name.substr(0, childColon),
            childRegistered);
        if (!childNS)
            throw xmp_bad_path();
        if (*childNS == *wantedNS)
            return child;
    }
    return nullptr;
}

std::string NormTree::qualify(const std::string& uri, const std::string& local) const
{
    return qualifyWith(PrefixOf(uri), uri, local);
}

// A registered prefix wins over the tree's own. Without either, the local name is returned bare.
std::string NormTree::qualifyWith(
    const std::string& registered, const std::string& uri, const std::string& local) const
{
    std::string prefix = registered;
    if (prefix.empty()) {
        for (const auto& [localPrefix, localUri] : m_localPrefixes) {
            if (localUri == uri) {
                prefix = localPrefix;
                break;
            }
        }
    }
    return prefix.empty() ? local : prefix + ":" + local;
}

// A name without a prefix gets the schema's. The element belongs to the tree's document but is not
// linked yet.
std::unique_ptr<Element> NormTree::createElement(const std::string& name) const
{
    if (name.find(':') == std::string::npos)
        return m_document->createElement(qualify(m_schemaNS, name));
    return m_document->createElement(name);
}

void NormTree::addPrefix(const std::string& prefix, const std::string& uri)
{
    XMP_ASSERT(!prefix.empty());
    if (uri.empty())
        throw xmp_bad_xmp();
    m_localPrefixes.emplace(PrefixOf(uri), uri);
}

// The first binding of a prefix stays: a later call with another uri changes nothing.
void NormTree::addRegisteredPrefix(const std::string& prefix, const std::string& uri)
{
    XMP_ASSERT(!prefix.empty());
    if (uri.empty())
        throw xmp_bad_xmp();
    // Most properties find their prefix there already: no node is made to be thrown away.
    if (m_localPrefixes.find(prefix) == m_localPrefixes.end())
        m_localPrefixes.emplace(prefix, uri);
}

void NormTree::ensurePrefix(const std::string& qualifiedName)
{
    std::string prefix;
    SplitQName(qualifiedName, nullptr, &prefix);
    if (prefix.empty() || prefix == "*" || m_localPrefixes.count(prefix))
        return;
    std::string uri;
    if (!NamespaceOfPrefix(prefix, uri))
        throw xmp_bad_schema();
    m_localPrefixes.emplace(prefix, std::move(uri));
}

// n counts from 1 and takes in every child node, text included; 0 or more than the count throws
// xmp_bad_number.
Node* NormTree::nthChild(const Element& element, size_t n)
{
    const size_t count = element.childCount();
    if (n == 0 || n > count)
        throw xmp_bad_number();
    // From the nearer end, so the last items of a long array cost no walk.
    Node* child = nullptr;
    // With 10 children, n = 5 walks 4 steps from the front and n = 7 walks 3 steps from the back.
    if (n <= count - n + 1) {
        child = element.getFirstChild();
        for (size_t i = 1; i < n; ++i)
            child = child->getNextSibling();
    } else {
        child = element.getLastChild();
        for (size_t i = count; i > n; --i)
            child = child->getPreviousSibling();
    }
    return child;
}

Element* NormTree::childAt(const Element& element, size_t n)
{
    Node* child = nthChild(element, n);
    return child->getNodeType() == ELEMENT_NODE ? static_cast<Element*>(child) : nullptr;
}

Element* NormTree::indexedChild(const Element& element, size_t n)
{
    const size_t count = element.childCount();
    if (n == 0 || n > count)
        throw xmp_bad_number();
    // Versions are counted per document: what is remembered holds only for this tree's own
    // elements.
    if (&element.arena() != &m_document->arena())
        return childAt(element, n);
    // Items are mostly read in order: start from the child read last when the children have
    // not changed since, or from the nearer end. Reading about at random in a long array takes
    // the array's children into a table once, so that no read walks far.
    const bool unchanged = m_indexCache.parent == &element && m_indexCache.version == element.childVersion();
    const size_t fromEnds = std::min(n - 1, count - n);
    // SIZE_MAX rules out the remembered child when it belongs to another element or an older
    // version of the children.
    const size_t fromLast = !unchanged ? SIZE_MAX
        : n > m_indexCache.index       ? n - m_indexCache.index
                                       : m_indexCache.index - n;
    Node* child = nullptr;
    if (m_childTable.parent == &element && m_childTable.version == element.childVersion()) {
        child = m_childTable.children[n - 1];
    } else if (fromLast <= fromEnds && fromLast <= kShortWalk) {
        // At most one of the two loops runs: going from 500 to 501 takes one step forward, from
        // 500 to 498 two steps back.
        child = m_indexCache.child;
        for (size_t i = m_indexCache.index; i < n; ++i)
            child = child->getNextSibling();
        for (size_t i = m_indexCache.index; i > n; --i)
            child = child->getPreviousSibling();
    } else if (fromEnds <= kShortWalk) {
        child = nthChild(element, n);
    } else {
        // Far from both ends and from the last read: one pass fills the table, and later reads use
        // it until the children change or another element's table replaces it.
        m_childTable.children.clear();
        m_childTable.children.reserve(count);
        for (Node* each = element.getFirstChild(); each; each = each->getNextSibling())
            m_childTable.children.push_back(each);
        m_childTable.parent = &element;
        m_childTable.version = element.childVersion();
        child = m_childTable.children[n - 1];
    }
    m_indexCache = {&element, element.childVersion(), n, child};
    return child->getNodeType() == ELEMENT_NODE ? static_cast<Element*>(child) : nullptr;
}

bool NormTree::getFlags(const Element& element, uint32_t& flags)
{
    return GetValueFlags(element, flags);
}

namespace {

// The letters setFlags stores: the new flags joined with the old ones (none when the new are 0).
std::string flagLetters(const Element& element, uint32_t flags)
{
    uint32_t old = 0;
    // Flags add up: an element with "X" that is given Resource gets "XR". Passing 0 clears them
    // and gives an empty text.
    if (GetValueFlags(element, old) && flags != 0)
        flags |= old;
    std::string letters;
    if (flags & XmpValueForm::Xml)
        letters += 'X';
    if (flags & XmpValueForm::Resource)
        letters += 'R';
    if (flags & XmpValueForm::InValue)
        letters += 'V';
    return letters;
}

} // namespace

void NormTree::setFlags(Element& element, uint32_t flags)
{
    element.setAttribute(kFlagsAttribute, flagLetters(element, flags));
}

// The text is kept as the first child: a leading text node is reused, and a new one goes before
// any other children.
void NormTree::setText(Element& element, const std::string& text) const
{
    Node* first = element.getFirstChild();
    if (first && first->getNodeType() == TEXT_NODE) {
        if (m_log)
            m_log->settingText(*static_cast<Text*>(first));
        static_cast<Text*>(first)->setData(text);
        return;
    }
    // Room in the log is made before the node is linked: if memory ran out afterwards, the node
    // would be in the tree with no entry to take it out.
    if (m_log)
        m_log->prepare();
    Text* made = first ? element.insertBefore(m_document->createTextNode(text), first)
                       : element.appendNew<Text>(std::string_view(text));
    if (m_log)
        m_log->added(*made);
}

Element* NormTree::appendNewElement(Element& parent, std::string_view name)
{
    if (m_log)
        m_log->prepare();
    Element* made = parent.appendNew<Element>(name);
    if (m_log)
        m_log->added(*made);
    return made;
}

// The child must have a parent. With a log the node lives on in it; without one it is destroyed
// here, so pointers to it must not be used afterwards.
void NormTree::removeNode(Node& child)
{
    if (m_log)
        m_log->remove(child);
    else
        child.getParentNode()->removeChild(&child);
}

void NormTree::setAttributeOf(Element& element, std::string_view name, const std::string& value)
{
    if (m_log)
        m_log->settingAttribute(element, name);
    element.setAttribute(name, value);
}

void NormTree::keepQualifiersWritable(Element& value)
{
    // The letters are joined with the old ones, so a value stored as "R" becomes "RV" and stays a
    // resource.
    if (IsResourceAttributeValue(value))
        setAttributeOf(value, kFlagsAttribute, flagLetters(value, XmpValueForm::InValue));
}

void NormTree::setAttributeValue(Attr& attribute, const std::string& value)
{
    if (m_log)
        m_log->settingAttribute(attribute);
    attribute.setValue(value);
}

bool NormTree::getValue(const Element& element, std::string& value, uint32_t& flags)
{
    const std::string* text = valueText(element, flags);
    if (!text)
        return false;
    value = *text;
    return true;
}

// Null means that the element has children but no text among them; no children at all counts as an
// empty text. A text found is returned in place, so the pointer holds only until that node is
// changed or removed.
const std::string* NormTree::valueText(const Element& element, uint32_t& flags)
{
    GetValueFlags(element, flags);
    const Node* first = element.getFirstChild();
    if (!first)
        return &EmptyText();
    if (!first->getNextSibling()) {
        if (first->getNodeType() != TEXT_NODE)
            return nullptr;
        return &static_cast<const Text*>(first)->getData();
    }
    for (const Node* child = first; child; child = child->getNextSibling()) {
        if (child->getNodeType() == TEXT_NODE)
            return &static_cast<const Text*>(child)->getData();
    }
    return nullptr;
}

// Returns the element that holds the value. For a kRdfValue element that is its parent, and given
// itself is removed, so callers must go on with the result.
Element* NormTree::setValue(Element& given, const std::string& value, uint32_t flags)
{
    Element* element = &given;
    if (element->getNodeName() == kRdfValue) {
        Element* parent = ParentElement(*element);
        if (!parent)
            throw xmp_no_match();
        removeNode(*element);
        element = parent;
    }
    uint32_t old = 0;
    GetValueFlags(*element, old);
    // With flags on either side, a change of flags drops all children, while equal flags replace
    // only the text and keep the others. Flags of 0 over old ones store empty letters.
    if (flags != 0 || old != 0) {
        if (flags != old) {
            if (m_log) {
                // Taken from the back, each child is noted with no successor, and undo appends
                // them again in their first order.
                while (Node* child = element->getLastChild())
                    removeNode(*child);
            } else {
                element->deleteChildren();
            }
        }
        setAttributeOf(*element, kFlagsAttribute, flagLetters(*element, flags));
        setText(*element, value);
        if (flags & XmpValueForm::Xml)
            addPrefix("iX", Ns::IX);
        return element;
    }
    // Without flags only an empty element or one with a single text node takes a value; one with
    // structure below it is refused with xmp_bad_path.
    Node* first = element->getFirstChild();
    if (!first) {
        setText(*element, value);
    } else if (first->getNodeType() == TEXT_NODE && !first->getNextSibling()) {
        setText(*element, value);
    } else {
        throw xmp_bad_path();
    }
    return element;
}

// The walk goes on past the first array it meets, so of nested arrays the outermost is returned.
// The node itself counts, the root does not, and null means no array.
Element* NormTree::topArrayAncestor(Node& node) const
{
    Element* result = nullptr;
    for (Node* current = &node; current && current != m_root; current = current->getParentNode()) {
        if (current->getNodeType() == ELEMENT_NODE
            && PropertyForm(static_cast<Element*>(current)) == XmpPropertyForm::Array)
            result = static_cast<Element*>(current);
    }
    return result;
}

} // namespace XmpKit
