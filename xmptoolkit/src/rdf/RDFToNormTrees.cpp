#include "rdf/RDFToNormTrees.h"

#include "rdf/RdfNormalization.h"
#include "rdf/RdfTables.h"
#include "registry/NamespaceRegistry.h"
#include "text/NumberText.h"
#include "text/PathText.h"
#include "tree/PropertyForms.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpNamespaces.h"

#include <map>

namespace XmpKit {
namespace {

constexpr char kNoLanguage[] = "notdef";
constexpr char kXmlNS[] = "xml";
constexpr char kXmlnsNS[] = "xmlns";

const char* containerName(XmpContainerKind kind)
{
    switch (kind) {
    case XmpContainerKind::Alternative:
        return "ntree:alt";
    case XmpContainerKind::Unordered:
        return "ntree:bag";
    case XmpContainerKind::Ordered:
        return "ntree:seq";
    }
    return "";
}

// The item name under an intermediate container element, or null.
const char* itemUnder(const std::string& containerName)
{
    if (containerName == "ntree:alt")
        return kAltItem;
    if (containerName == "ntree:bag")
        return kBagItem;
    if (containerName == "ntree:seq")
        return kSeqItem;
    return nullptr;
}

bool isRdfSyntax(const std::string& ns)
{
    return ns == Ns::Rdf || ns.empty();
}

// The trees name array items after their container: a property or field of such a name would
// be taken for an item, and so it is passed over like a name the trees cannot hold.
bool isItemLike(const std::string& ns, std::string_view local)
{
    return ns == Ns::Rdf && (local == "Alt" || local == "Bag" || local == "Seq");
}

} // namespace

const std::string& RDFToNormTrees::prefixOf(const std::string& ns) const
{
    // Asked several times for each property, nearly always of the namespace asked last.
    if (!m_prefixKnown || ns != m_prefixNS) {
        m_prefix = PrefixOf(ns);
        m_prefixNS = ns;
        m_prefixKnown = true;
    }
    return m_prefix;
}

// A property name can be read only in a namespace that a declaration bound and the registry
// holds under a prefix ("xml:" names are bound but have none).
bool RDFToNormTrees::isReadable(const std::string& ns) const
{
    return !ns.empty() && !prefixOf(ns).empty();
}

RDFToNormTrees::RDFToNormTrees(TreeMap& schemaTrees, TreeMap& idTrees, bool wrapperRequired)
    : m_schemaTrees(schemaTrees)
    , m_idTrees(idTrees)
    , m_wrapperRequired(wrapperRequired)
    , m_rdfAllowed(!wrapperRequired)
{
    m_bindings.emplace_back(kXmlNS, kXmlNS);
    m_languages.emplace_back(kNoLanguage);
}

// ---- Names -------------------------------------------------------------------------------

const std::string* RDFToNormTrees::lookupPrefix(std::string_view prefix) const
{
    for (auto binding = m_bindings.rbegin(); binding != m_bindings.rend(); ++binding) {
        if (binding->first == prefix)
            return binding->second.empty() ? nullptr : &binding->second;
    }
    return nullptr;
}

const std::string& RDFToNormTrees::ExpandedName::ns() const
{
    static const std::string unbound;
    return uri ? *uri : unbound;
}

RDFToNormTrees::ExpandedName RDFToNormTrees::expand(
    const std::string& qualifiedName, const Element* owner) const
{
    static const std::string xmlNS = kXmlNS;
    static const std::string xmlnsNS = kXmlnsNS;
    ExpandedName name;
    const std::string_view whole(qualifiedName);
    const size_t colon = whole.find(':');
    const std::string_view prefix
        = colon == std::string_view::npos ? std::string_view() : whole.substr(0, colon);
    name.local = colon == std::string_view::npos ? whole : whole.substr(colon + 1);
    if (name.local.empty()) {
        // "a:" binds nothing; such a name is skipped like any unbound one.
        name.local = whole;
        return name;
    }
    if (owner) {
        if (prefix.empty()) {
            name.uri = expand(owner->getNodeName(), nullptr).uri;
            return name;
        }
        if (prefix == kXmlnsNS) {
            name.uri = &xmlnsNS;
            return name;
        }
        if (prefix == kXmlNS) {
            name.uri = &xmlNS;
            return name;
        }
    }
    name.uri = lookupPrefix(prefix.empty() ? std::string_view(kXmlnsNS) : prefix);
    if (!name.uri && !prefix.empty())
        name.local = whole;
    if (name.uri)
        name.uri = &MapNamespace(*name.uri);
    return name;
}

bool RDFToNormTrees::findAttribute(
    const Element& element, const char* ns, const char* local, std::string& value) const
{
    const NamedNodeMap* attributes = element.getAttributes();
    if (!attributes)
        return false;
    for (size_t i = 0; i < attributes->getLength(); ++i) {
        const Attr* attribute = attributes->item(i);
        const ExpandedName name = expand(attribute->getName(), &element);
        if (name.local == local && (name.ns() == ns || name.ns().empty())) {
            value = attribute->getValue();
            return true;
        }
    }
    return false;
}

bool RDFToNormTrees::hasParseType(const Element& element, const char* type) const
{
    std::string value;
    return findAttribute(element, Ns::Rdf, "parseType", value) && value == type;
}

void RDFToNormTrees::pushNamespaceScope(const Element& element)
{
    m_scopeStarts.push_back(m_bindings.size());
    const NamedNodeMap* attributes = element.getAttributes();
    if (!attributes)
        return;
    for (size_t i = 0; i < attributes->getLength(); ++i) {
        const Attr* attribute = attributes->item(i);
        const std::string& name = attribute->getName();
        std::string prefix;
        if (name == kXmlnsNS)
            prefix = kXmlnsNS;
        else if (name.rfind("xmlns:", 0) == 0)
            prefix = name.substr(6);
        else
            continue;
        if (prefix.empty())
            continue; // "xmlns:" declares nothing
        const std::string uri = attribute->getValue();
        m_bindings.emplace_back(prefix, uri);
        if (!uri.empty()) {
            RegisterNamespace(uri, prefix == kXmlnsNS ? std::string() : prefix);
            m_prefixKnown = false;
        }
    }
}

void RDFToNormTrees::popNamespaceScope()
{
    m_bindings.resize(m_scopeStarts.back());
    m_scopeStarts.pop_back();
}

void RDFToNormTrees::pushLanguageScope(const Element& element)
{
    const std::string language = element.getAttribute(kLangAttribute);
    m_languages.push_back(language.empty() ? m_languages.back() : language);
}

// ---- The current tree and its cursor -----------------------------------------------------

NormTree* RDFToNormTrees::currentTree() const
{
    // Asked several times per element: the answer is kept until the key or the trees change.
    if (!m_treeKnown) {
        const TreeMap& trees = m_byID ? m_idTrees : m_schemaTrees;
        const auto found = trees.find(m_byID ? m_currentID : m_currentNS);
        m_tree = found == trees.end() ? nullptr : found->second.get();
        m_treeKnown = true;
    }
    return m_tree;
}

NormTree& RDFToNormTrees::ensureTree()
{
    if (NormTree* tree = currentTree())
        return *tree;
    TreeMap& trees = m_byID ? m_idTrees : m_schemaTrees;
    auto& slot = trees[m_byID ? m_currentID : m_currentNS];
    slot = NormTree::create(m_currentNS);
    m_tree = slot.get();
    m_treeKnown = true;
    return *slot;
}

Element* RDFToNormTrees::cursor() const
{
    NormTree* tree = currentTree();
    if (!tree)
        return nullptr;
    return tree->cursor ? tree->cursor : &tree->root();
}

bool RDFToNormTrees::cursorAtTop() const
{
    NormTree* tree = currentTree();
    return !tree || !tree->cursor || tree->cursor == &tree->root();
}

void RDFToNormTrees::openInternal(const std::string& name)
{
    NormTree& tree = ensureTree();
    Element* parent = tree.cursor ? tree.cursor : &tree.root();
    tree.cursor = parent->appendChild(tree.document().createElement(name));
}

void RDFToNormTrees::openProperty(const std::string& ns, const std::string& local)
{
    NormTree& tree = ensureTree();
    std::string name = tree.qualifyWith(prefixOf(ns), ns, local);
    XMP_ASSERT(name.find(':') != std::string::npos); // every property namespace has a prefix
    Element* parent = tree.cursor ? tree.cursor : &tree.root();
    tree.cursor = parent->appendChild(tree.document().createElement(name));
}

void RDFToNormTrees::closeProperty()
{
    NormTree* tree = currentTree();
    XMP_ASSERT(tree && tree->cursor);
    Element* element = tree->cursor;
    Element* parent = ParentElement(*element);
    if (itemUnder(element->getNodeName())) {
        XMP_ASSERT(parent);
        while (Node* child = element->getFirstChild())
            parent->insertBefore(child, element);
        parent->removeChild(element);
        tree->cursor = parent;
        return;
    }
    if (m_state != State::Skipping && PropertyForm(element) == XmpPropertyForm::Structure)
        NormalizeRepeated(*tree, *element);
    tree->cursor = element == &tree->root() ? nullptr : parent;
}

void RDFToNormTrees::setCursorValue(const std::string& text)
{
    NormTree* tree = currentTree();
    Element* element = cursor();
    if (!tree || !element || element == &tree->root())
        return;
    tree->setText(*element, text);
    const std::string& language = m_languages.back();
    if (language != kNoLanguage && element->getAttribute(kLangAttribute) != language)
        element->setAttribute(kLangAttribute, language);
}

void RDFToNormTrees::setCursorFlags(uint32_t flags)
{
    if (Element* element = cursor())
        NormTree::setFlags(*element, flags);
}

void RDFToNormTrees::registerTreePrefix(const std::string& ns)
{
    if (ns.empty())
        return;
    const std::string& prefix = prefixOf(ns);
    XMP_ASSERT(!prefix.empty());
    ensureTree().addRegisteredPrefix(prefix, ns);
}

void RDFToNormTrees::chooseNamespace(const std::string& ns, bool emptyMaySwitch)
{
    if (m_namespacePending || (cursorAtTop() && ns != m_currentNS && (emptyMaySwitch || !ns.empty()))) {
        m_currentNS = ns;
        m_treeKnown = false;
        m_namespacePending = false;
    }
}

// ---- The walk ----------------------------------------------------------------------------

void RDFToNormTrees::skip(Element& element)
{
    m_skipped = &element;
    m_savedState = m_state;
    m_state = State::Skipping;
}

bool RDFToNormTrees::startElement(Element& element)
{
    pushNamespaceScope(element);
    pushLanguageScope(element);
    const ExpandedName name = expand(element.getNodeName(), nullptr);
    switch (m_state) {
    case State::Outside:
        if (name.is(Ns::Rdf, "RDF") && m_rdfAllowed)
            m_state = State::InRDF;
        else if (m_wrapperRequired && (name.is(Ns::Meta, "xmpmeta") || name.is(Ns::Meta, "xapmeta")))
            m_rdfAllowed = true;
        break;
    case State::Skipping:
        break;
    case State::InRDF: {
        std::string ignored;
        if (name.is(Ns::Rdf, "Description")) {
            if (findAttribute(element, Ns::Rdf, "aboutEach", ignored)
                || findAttribute(element, Ns::Rdf, "aboutEachPrefix", ignored)) {
                skip(element);
                break;
            }
            m_namespacePending = true;
            if (startDescription(element))
                m_state = State::InDescription;
        } else if (name.is(Ns::Rdf, "Alt") || name.is(Ns::Rdf, "Bag") || name.is(Ns::Rdf, "Seq")
            || !isReadable(name.ns())) {
            skip(element);
        } else {
            m_namespacePending = true;
            if (startTypedNode(element, name, true))
                m_state = State::InDescription;
        }
        break;
    }
    case State::InDescription:
        startPropertyLike(element, name, false);
        break;
    case State::InProperty: {
        if (name.is(Ns::Rdf, "Alt") || name.is(Ns::Rdf, "Bag") || name.is(Ns::Rdf, "Seq")) {
            const XmpContainerKind kind = name.local == "Alt" ? XmpContainerKind::Alternative
                : name.local == "Bag"                         ? XmpContainerKind::Unordered
                                                              : XmpContainerKind::Ordered;
            m_state = State::InContainer;
            startContainer(element, kind);
            m_open.push_back({&element, false, false});
        } else if (name.is(Ns::Rdf, "Description")) {
            if (startDescription(element)) {
                m_open.push_back({&element, true, false});
                m_state = State::InDescription;
            }
        } else if (!m_open.empty() && hasParseType(*m_open.back().element, "Resource")) {
            m_state = State::InDescription;
            startPropertyLike(element, name, false);
        } else if (!isReadable(name.ns())) {
            skip(element);
        } else {
            if (startTypedNode(element, name, false)) {
                m_open.push_back({&element, true, false});
                m_state = State::InDescription;
            }
        }
        break;
    }
    case State::InContainer:
        if (!name.is(Ns::Rdf, "li") || hasParseType(element, "Literal"))
            skip(element);
        else
            startPropertyLike(element, name, true);
        break;
    }
    return true;
}

void RDFToNormTrees::startPropertyLike(Element& element, const ExpandedName& name, bool isItem)
{
    if (!isItem) {
        // A name whose prefix nothing binds has no namespace to be read into.
        if (!isReadable(name.ns()) || isItemLike(name.ns(), name.local)) {
            skip(element);
            return;
        }
        chooseNamespace(name.ns(), true);
        if (hasParseType(element, "Literal")) {
            skip(element);
            return;
        }
        openProperty(name.ns(), std::string(name.local));
        registerTreePrefix(name.ns());
    } else {
        const Element* container = cursor();
        const char* itemName = container ? itemUnder(container->getNodeName()) : nullptr;
        if (!itemName)
            throw xmp_bad_xml({}, 0);
        openInternal(itemName);
    }
    const bool hasChildren = element.hasChildNodes();
    processAttributes(element, !hasChildren);
    if (!hasChildren)
        takeResource(element);

    int elements = 0, texts = 0;
    CountChildren(&element, elements, texts);
    m_simpleValueExpected = texts > 0 && elements == 0;
    if (elements <= 1 || hasParseType(element, "Resource")) {
        m_open.push_back({&element, false, isItem});
        m_state = State::InProperty;
        return;
    }
    // Two values without parseType "Resource" is no RDF: the opened element goes again and
    // the content is passed over.
    NormTree* tree = currentTree();
    Element* opened = tree->cursor;
    tree->cursor = ParentElement(*opened);
    if (tree->cursor == &tree->root())
        tree->cursor = nullptr;
    opened->getParentNode()->removeChild(opened);
    m_simpleValueExpected = false;
    skip(element);
}

void RDFToNormTrees::takeResource(Element& element)
{
    std::string resource;
    if (findAttribute(element, Ns::Rdf, "resource", resource)) {
        setCursorValue(resource);
        setCursorFlags(XmpValueForm::Resource);
    }
}

bool RDFToNormTrees::startDescription(Element& element)
{
    std::string about;
    if (findAttribute(element, Ns::Rdf, "about", about) && !about.empty()) {
        if (!m_about.empty() && m_about != about) {
            skip(element);
            return false;
        }
        m_about = about;
    }
    if (m_state == State::InRDF) {
        std::string id;
        m_byID = findAttribute(element, Ns::Rdf, "ID", id);
        m_currentID = id;
        m_treeKnown = false;
    }
    processAttributes(element, true);
    return true;
}

bool RDFToNormTrees::startTypedNode(Element& element, const ExpandedName& name, bool topLevel)
{
    std::string about;
    if (findAttribute(element, Ns::Rdf, "about", about) && !about.empty()) {
        if (!m_about.empty() && m_about != about) {
            skip(element);
            return false;
        }
        m_about = about;
    }
    if (topLevel) {
        std::string id;
        m_byID = findAttribute(element, Ns::Rdf, "ID", id);
        m_currentID = id;
        m_treeKnown = false;
    }
    chooseNamespace(name.ns(), false);
    openProperty(Ns::Rdf, "type");
    setCursorValue(name.ns() + std::string(name.local));
    closeProperty();
    processAttributes(element, true);
    return true;
}

void RDFToNormTrees::startContainer(Element& element, XmpContainerKind kind)
{
    openInternal(containerName(kind));
    const NamedNodeMap* attributes = element.getAttributes();
    if (!attributes)
        return;
    bool numbered = false;
    for (size_t i = 0; i < attributes->getLength() && !numbered; ++i) {
        const ExpandedName name = expand(attributes->item(i)->getName(), &element);
        numbered = isRdfSyntax(name.ns()) && name.local.size() >= 2 && name.local[0] == '_'
            && name.local[1] >= '1' && name.local[1] <= '9';
    }
    if (!numbered)
        return;
    for (uint32_t i = 1;; ++i) {
        const std::string value = element.getAttribute("rdf:_" + UnsignedToText(i));
        if (value.empty())
            break;
        openInternal(ItemName(kind));
        setCursorValue(value);
        closeProperty();
    }
}

int RDFToNormTrees::processAttributes(Element& element, bool creating)
{
    const NamedNodeMap* attributes = element.getAttributes();
    if (!attributes)
        return 0;
    int count = 0;
    bool resourceNoted = false;
    for (size_t i = 0; i < attributes->getLength(); ++i) {
        const Attr* attribute = attributes->item(i);
        const std::string& written = attribute->getName();
        const ExpandedName name = expand(written, &element);
        if (isRdfSyntax(name.ns())
            && (name.local == "ID" || name.local == "bagID" || name.local == "about"
                || name.local == "parseType" || name.local == "nodeID" || name.local == "datatype"))
            continue;
        if (isRdfSyntax(name.ns()) && name.local == "resource") {
            resourceNoted = true;
            continue;
        }
        if (name.ns() == kXmlnsNS || written == kXmlnsNS || (name.ns() == kXmlNS && name.local == "space"))
            continue;
        if ((name.ns() == kXmlNS || name.ns().empty()) && name.local == "lang") {
            // A language is a qualifier of the property or item whose attribute it is; on a
            // node element it only sets the scope for the values below.
            NormTree* tree = currentTree();
            Element* target = cursor();
            if (tree && target && target != &tree->root() && m_state != State::InRDF)
                target->setAttribute(kLangAttribute, attribute->getValue());
            continue;
        }
        ++count;
        if (!creating || !isReadable(name.ns()) || isItemLike(name.ns(), name.local))
            continue;
        chooseNamespace(name.ns(), false);
        openProperty(name.ns(), std::string(name.local));
        setCursorValue(attribute->getValue());
        closeProperty();
        if (resourceNoted) {
            // Only a property element's own value is the resource; on a description or typed
            // node (read in these two states) the cursor is the property around it, which
            // would be flagged without ever getting a value.
            NormTree* tree = currentTree();
            Element* owner = cursor();
            const bool propertyElement = m_state == State::InDescription || m_state == State::InContainer;
            if (tree && owner && owner != &tree->root() && propertyElement)
                NormTree::setFlags(*owner, XmpValueForm::InValue);
            resourceNoted = false;
        }
        registerTreePrefix(name.ns());
    }
    return count;
}

void RDFToNormTrees::endElement(Element& element)
{
    switch (m_state) {
    case State::Outside:
        if (m_wrapperRequired && expand(element.getNodeName(), nullptr).is(Ns::Meta, "xmpmeta"))
            m_rdfAllowed = false;
        break;
    case State::Skipping:
        if (&element == m_skipped) {
            m_state = m_savedState;
            m_skipped = nullptr;
        }
        break;
    case State::InRDF:
        if (expand(element.getNodeName(), nullptr).is(Ns::Rdf, "RDF")) {
            m_state = State::Outside;
            for (auto& [ns, tree] : m_schemaTrees) {
                NormalizeRepeated(*tree, tree->root());
                if (ns == Ns::DC)
                    DefaultDublinCoreLanguage(*tree);
            }
        }
        break;
    case State::InDescription:
        if (m_open.empty()) {
            m_byID = false;
            m_treeKnown = false;
            m_state = State::InRDF;
            break;
        }
        endOpen(false);
        break;
    case State::InProperty: {
        // Empty is what gave the property nothing, passed-over content and attributes included:
        // written back it is an empty element, which takes the empty value and the language in
        // scope.
        const Element* property = cursor();
        const bool empty = !property || !property->hasChildNodes();
        endOpen(empty);
        m_simpleValueExpected = false;
        break;
    }
    case State::InContainer:
        m_state = State::InDescription;
        closeProperty();
        m_open.pop_back();
        break;
    }
    m_languages.pop_back();
    popNamespaceScope();
}

void RDFToNormTrees::endOpen(bool setEmptyValue)
{
    XMP_ASSERT(!m_open.empty());
    const Open open = m_open.back();
    if (setEmptyValue)
        setCursorValue({});
    m_state = open.isItem ? State::InContainer : State::InDescription;
    foldRdfValue();
    if (!open.isNode)
        closeProperty();
    m_open.pop_back();
}

void RDFToNormTrees::textNode(Text& text)
{
    if (m_state == State::InProperty && m_simpleValueExpected)
        setCursorValue(text.getData());
}

void RDFToNormTrees::foldRdfValue()
{
    NormTree* tree = currentTree();
    if (Element* element = cursor(); tree && element)
        FoldRdfValue(*tree, *element);
}

} // namespace XmpKit
