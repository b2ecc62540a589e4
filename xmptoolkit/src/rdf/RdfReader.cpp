/*
 * Turns a stream of element, text and instruction events into property trees, one per namespace or
 * per rdf:ID. A small state machine decides whether an element opens a node, a property, a
 * container or an item, and the cursor of the current tree marks where the next value goes. A
 * property's attributes are held back in a frame until its first child or its end, since their
 * meaning depends on whether it has content. Errors are held back too while an enclosing frame may
 * still be dropped with all it added. Start and end events must come balanced, because depth,
 * namespace and language scopes are kept by counting them.
 */
#include "rdf/RdfReader.h"

#include "dom/NodeMaking.h"
#include "rdf/RdfNormalization.h"
#include "rdf/RdfTables.h"
#include "registry/NamespaceRegistry.h"
#include "text/NumberText.h"
#include "tree/PropertyForms.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpNamespaces.h"

#include <cstring>

namespace XmpKit {
namespace {

// Stands at index 0 of the language values and means that no language is in scope, so
// setCursorValue can tell it from a real one.
constexpr std::string_view kNoLanguage = "notdef";
constexpr char kXmlNS[] = "xml";
constexpr char kXmlnsNS[] = "xmlns";

// Names the temporary element that collects the items of a container while it is being read.
// closeProperty dissolves it, so the items end up directly under the property.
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

// The item name under an intermediate container element, or empty. Asked for every item
// opened and every element closed, so the common answer (none) comes from the length.
std::string_view itemUnder(const std::string& containerName)
{
    // The prefix takes 6 characters and the kind 3, so a container name such as "ntree:bag" has
    // exactly 9.
    if (containerName.size() != 9 || containerName.compare(0, 6, "ntree:") != 0)
        return {};
    const std::string_view kind = std::string_view(containerName).substr(6);
    if (kind == "alt")
        return kAltItem;
    if (kind == "bag")
        return kBagItem;
    if (kind == "seq")
        return kSeqItem;
    return {};
}

// An unbound name counts as RDF syntax as well, so a plain "about" or "resource" is still
// understood on an element whose own prefix nothing binds.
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

// The value of the attribute written with exactly this name, or null.
const char* attributeNamed(const char* const* attributes, std::string_view name)
{
    // The array holds name and value in turn and ends with a null name. A null value is returned
    // as an empty string, so a null result can only mean that the attribute is absent.
    for (const char* const* a = attributes; a && a[0]; a += 2) {
        if (name == a[0])
            return a[1] ? a[1] : "";
    }
    return nullptr;
}

} // namespace

// When a wrapper is required, rdf:RDF is ignored until start() has met the wrapper element;
// otherwise it is accepted from the outset.
RdfReader::RdfReader(TreeMap& schemaTrees, TreeMap& idTrees, bool wrapperRequired)
    : m_schemaTrees(schemaTrees)
    , m_idTrees(idTrees)
    , m_wrapperRequired(wrapperRequired)
    , m_rdfAllowed(!wrapperRequired)
{
    // These first entries lie outside all element scopes. They let back() on the language scopes
    // work before any element is open, and popLanguageScope takes care to keep value 0.
    m_bindings.emplace_back(kXmlNS, kXmlNS);
    m_languageValues.emplace_back(kNoLanguage);
    m_languageScopes.push_back(0);
}

// ---- Names -------------------------------------------------------------------------------

const std::string& RdfReader::prefixOf(const std::string& ns) const
{
    // Asked several times for each property, nearly always of the namespace asked last.
    if (!m_prefixKnown || ns != m_prefixNS) {
        // The registry's answer is kept until another namespace is asked for or m_prefixKnown is
        // cleared. Code here that registers or unregisters a namespace with the document still
        // being read must clear it, or a stale prefix would name new elements.
        m_prefix = PrefixOf(ns);
        m_prefixNS = ns;
        m_prefixKnown = true;
    }
    return m_prefix;
}

// A property name can be read only in a namespace that a declaration bound and the registry
// holds under a prefix ("xml:" names are bound but have none).
bool RdfReader::isReadable(const std::string& ns) const
{
    return !ns.empty() && !prefixOf(ns).empty();
}

// Searches from the innermost declaration outwards, so an inner binding hides an outer one. A
// binding to an empty name ends the search with null: it undeclares the prefix instead of letting
// the outer one show through.
const std::string* RdfReader::lookupPrefix(std::string_view prefix) const
{
    for (auto binding = m_bindings.rbegin(); binding != m_bindings.rend(); ++binding) {
        if (binding->first == prefix)
            return binding->second.empty() ? nullptr : &binding->second;
    }
    return nullptr;
}

const std::string& RdfReader::ExpandedName::ns() const
{
    static const std::string unbound;
    return uri ? *uri : unbound;
}

// Resolves an element name when owner is null, or an attribute name on the given owner. Only
// element names go through the one-entry cache, as the same attribute text can mean different
// namespaces on different elements.
RdfReader::ExpandedName RdfReader::expand(std::string_view whole, const Tag* owner) const
{
    LastElementName& last = m_lastElementName;
    const bool elementName = owner == nullptr;
    // The version changes whenever a declaration is added or dropped, so a hit proves that the
    // bindings are those the name was resolved under.
    if (elementName && last.bindingsVersion == m_bindingsVersion && whole == last.name)
        return ExpandedName{last.uri, whole.substr(last.localStart)};
    const ExpandedName name = expandAnew(whole, owner);
    if (elementName) {
        last.name.assign(whole);
        last.bindingsVersion = m_bindingsVersion;
        last.uri = name.uri;
        // The local part is stored as an offset because the next caller passes other storage for
        // the same text. For "dc:title" it is 3; for a name with an unbound prefix it is 0, since
        // the whole name is then the local part.
        last.localStart = static_cast<size_t>(name.local.data() - whole.data());
    }
    return name;
}

// Leaves uri null for a name that nothing binds. With an unbound prefix the local part becomes the
// whole written name, so "a:li" cannot be mistaken for "li".
RdfReader::ExpandedName RdfReader::expandAnew(std::string_view whole, const Tag* owner) const
{
    static const std::string xmlNS = kXmlNS;
    static const std::string xmlnsNS = kXmlnsNS;
    ExpandedName name;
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
        // An attribute without a prefix takes the namespace of its element, unlike in plain XML
        // namespaces: role on a dc:creator element is read as a name in the Dublin Core namespace.
        if (prefix.empty()) {
            name.uri = expand(owner->name, nullptr).uri;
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
    // Default declarations are stored under the prefix "xmlns" by pushNamespaceScope, so an
    // element without a prefix is looked up by that word.
    name.uri = lookupPrefix(prefix.empty() ? std::string_view(kXmlnsNS) : prefix);
    if (!name.uri && !prefix.empty())
        name.local = whole;
    if (name.uri)
        name.uri = &MapNamespace(*name.uri);
    return name;
}

// Accepts the name in the given namespace or in none, and returns the first match in written
// order. Null means absent, while an attribute without a value gives an empty string.
const char* RdfReader::findAttribute(const Tag& tag, const char* ns, const char* local) const
{
    for (const char* const* a = tag.attributes; a && a[0]; a += 2) {
        const ExpandedName name = expand(a[0], &tag);
        if (name.local == local && (name.ns() == ns || name.ns().empty()))
            return a[1] ? a[1] : "";
    }
    return nullptr;
}

bool RdfReader::hasParseType(const Tag& tag, const char* type) const
{
    const char* value = findAttribute(tag, Ns::Rdf, "parseType");
    return value && std::strcmp(value, type) == 0;
}

// Records where this element's declarations begin, even if it has none, so that popNamespaceScope
// can cut back to that point. Each declared namespace also goes into the registry, which is where
// the trees get their prefixes.
void RdfReader::pushNamespaceScope(const Tag& tag)
{
    m_scopeStarts.push_back(m_bindings.size());
    for (const char* const* a = tag.attributes; a && a[0]; a += 2) {
        const std::string_view name(a[0]);
        std::string_view prefix;
        if (name == kXmlnsNS)
            prefix = kXmlnsNS;
        else if (name.substr(0, 6) == "xmlns:")
            prefix = name.substr(6);
        else
            continue;
        if (prefix.empty())
            continue; // "xmlns:" declares nothing
        const std::string uri = a[1] ? a[1] : "";
        m_bindings.emplace_back(prefix, uri);
        ++m_bindingsVersion;
        if (!uri.empty()) {
            // This has to be asked before registering, since afterwards every namespace would look
            // known. Only those added here are listed, so unregisterNamespaces leaves alone what
            // was registered before the reading.
            const bool known = !PrefixOf(uri).empty();
            RegisterNamespace(uri, prefix == kXmlnsNS ? std::string() : std::string(prefix));
            if (!known)
                m_registered.push_back(uri);
            m_prefixKnown = false;
        }
    }
}

void RdfReader::popNamespaceScope()
{
    // Bumps the version only if this element declared something, which keeps the element name
    // cache useful across plain elements.
    if (m_bindings.size() != m_scopeStarts.back())
        ++m_bindingsVersion;
    m_bindings.resize(m_scopeStarts.back());
    m_scopeStarts.pop_back();
}

// Pushes one index per element. An element without a language, or with an empty one, repeats the
// index of its parent and so shares the parent's value.
void RdfReader::pushLanguageScope(const Tag& tag)
{
    const char* language = attributeNamed(tag.attributes, kLangAttribute);
    if (!language || !*language) {
        m_languageScopes.push_back(m_languageScopes.back());
        return;
    }
    m_languageScopes.push_back(static_cast<uint32_t>(m_languageValues.size()));
    m_languageValues.emplace_back(language);
}

void RdfReader::popLanguageScope()
{
    const uint32_t scope = m_languageScopes.back();
    m_languageScopes.pop_back();
    // A value goes with the element that introduced it, not with a descendant sharing its index.
    // With scopes 0, 1, 1 the first pop still finds 1 beneath and keeps the value; the second
    // finds 0 and removes it.
    if (scope != 0 && scope + 1 == m_languageValues.size() && m_languageScopes.back() != scope)
        m_languageValues.pop_back();
}

const std::string& RdfReader::language() const
{
    return m_languageValues[m_languageScopes.back()];
}

void RdfReader::unregisterNamespaces()
{
    for (auto uri = m_registered.rbegin(); uri != m_registered.rend(); ++uri)
        UnregisterNamespace(*uri);
    m_registered.clear();
    m_prefixKnown = false;
}

// ---- The current tree and its cursor -----------------------------------------------------

NormTree* RdfReader::findTree() const
{
    const TreeMap& trees = m_byID ? m_idTrees : m_schemaTrees;
    const auto found = trees.find(m_byID ? m_currentID : m_currentNS);
    m_tree = found == trees.end() ? nullptr : found->second.get();
    m_treeKnown = true;
    return m_tree;
}

NormTree& RdfReader::ensureTree()
{
    if (NormTree* tree = currentTree())
        return *tree;
    TreeMap& trees = m_byID ? m_idTrees : m_schemaTrees;
    // Under an rdf:ID the key is the ID, so properties of several namespaces share one tree,
    // created with the namespace current at that moment.
    auto& slot = trees[m_byID ? m_currentID : m_currentNS];
    slot = NormTree::create(m_currentNS);
    m_tree = slot.get();
    m_treeKnown = true;
    return *slot;
}

// A null cursor in the tree stands for its root, so callers get the root in that case and null
// only when no tree exists yet.
Element* RdfReader::cursor() const
{
    NormTree* tree = currentTree();
    if (!tree)
        return nullptr;
    return tree->cursor ? tree->cursor : &tree->root();
}

bool RdfReader::cursorAtTop() const
{
    NormTree* tree = currentTree();
    return !tree || !tree->cursor || tree->cursor == &tree->root();
}

// Appends a child with a fixed internal name and moves the cursor into it; closeProperty is the
// matching step back.
void RdfReader::openInternal(std::string_view name)
{
    NormTree& tree = ensureTree();
    Element* parent = tree.cursor ? tree.cursor : &tree.root();
    tree.cursor = parent->appendNew<Element>(name);
}

// The namespace must have passed isReadable or be known to have a registered prefix, since the
// element is named by the registry's prefix and not by the one written in the document.
void RdfReader::openProperty(const std::string& ns, std::string_view local)
{
    NormTree& tree = ensureTree();
    std::string name = tree.qualifyWith(prefixOf(ns), ns, std::string(local));
    XMP_ASSERT(name.find(':') != std::string::npos); // every property namespace has a prefix
    Element* parent = tree.cursor ? tree.cursor : &tree.root();
    tree.cursor = parent->appendNew<Element>(name);
}

void RdfReader::closeProperty()
{
    NormTree* tree = currentTree();
    XMP_ASSERT(tree && tree->cursor);
    Element* element = tree->cursor;
    Element* parent = ParentElement(*element);
    // The cursor is on a temporary container: its items take its place in the property, and the
    // cursor moves up to that property, which is still open.
    if (!itemUnder(element->getNodeName()).empty()) {
        XMP_ASSERT(parent);
        parent->replaceWithChildren(element);
        tree->cursor = parent;
        return;
    }
    // Repeated fields can be gathered into an array only now, when all children of the structure
    // are present. Top-level properties are handled when rdf:RDF ends, because several
    // descriptions may add to the same tree.
    if (m_state != State::Skipping && PropertyForm(element) == XmpPropertyForm::Structure)
        NormalizeRepeated(*tree, *element);
    tree->cursor = element == &tree->root() ? nullptr : parent;
}

// Does nothing at the top of a tree, where no property is open to take a value. A language in
// scope is written to the element along with the text, so a value inherits the language of an
// enclosing element.
void RdfReader::setCursorValue(const std::string& text)
{
    NormTree* tree = currentTree();
    Element* element = cursor();
    if (!tree || !element || element == &tree->root())
        return;
    tree->setText(*element, text);
    const std::string& scope = language();
    if (scope != kNoLanguage && element->getAttribute(kLangAttribute) != scope)
        element->setAttribute(kLangAttribute, scope);
}

void RdfReader::setCursorFlags(uint32_t flags)
{
    if (Element* element = cursor())
        NormTree::setFlags(*element, flags);
}

void RdfReader::registerTreePrefix(const std::string& ns)
{
    if (ns.empty())
        return;
    const std::string& prefix = prefixOf(ns);
    XMP_ASSERT(!prefix.empty());
    NormTree& tree = ensureTree();
    // While a frame may still be skipped, what it adds must be able to go again.
    if (!m_frames.empty() && tree.localPrefixes().find(prefix) == tree.localPrefixes().end())
        m_addedPrefixes.emplace_back(&tree, prefix);
    tree.addRegisteredPrefix(prefix, ns);
}

// Switches trees only between top-level properties: inside one, a field or qualifier of another
// namespace stays in the tree of the property around it. The first name read in a top-level node
// switches regardless, as m_namespacePending is set for it.
void RdfReader::chooseNamespace(const std::string& ns, bool emptyMaySwitch)
{
    if (m_namespacePending || (cursorAtTop() && ns != m_currentNS && (emptyMaySwitch || !ns.empty()))) {
        m_currentNS = ns;
        m_treeKnown = false;
        m_namespacePending = false;
    }
}

// ---- Events ------------------------------------------------------------------------------

RdfReader::Frame* RdfReader::frameOfCurrent()
{
    // Gives the newest frame only if its element is the innermost one open. Inside a container or
    // a description the depths differ, so text and children there do not count towards the
    // property further out.
    return !m_frames.empty() && m_frames.back().depth == m_depth ? &m_frames.back() : nullptr;
}

void RdfReader::startElement(const char* name, const char* const* attributes)
{
    if (m_failed) {
        ++m_depth;
        return;
    }
    const Tag tag{name, attributes};
    // The parent hears of its child before the child's scopes are pushed, so that attributes held
    // back for the parent are resolved under the parent's own declarations and language.
    childOfFrame(true);
    pushNamespaceScope(tag);
    pushLanguageScope(tag);
    ++m_depth;
    // With an error waiting, the element is not interpreted, but its scopes were pushed all the
    // same, so reading can go on correctly if an outer frame is dropped and the error with it.
    if (m_errorPending)
        return;
    try {
        start(tag);
    } catch (...) {
        // The error arose within the content of all open frames, so dropping any one of them takes
        // it back.
        fail(m_frames.size());
    }
}

void RdfReader::endElement(const char* name)
{
    if (m_failed) {
        --m_depth;
        return;
    }
    // The held-back attributes and the text are applied before end() runs, because end() looks for
    // child nodes to tell an empty property and then moves the cursor away.
    if (Frame* frame = frameOfCurrent()) {
        if (!m_errorPending) {
            try {
                if (frame->pending)
                    resolvePending(false);
                if (frame->elements == 0 && frame->hasText)
                    setCursorValue(m_text);
            } catch (...) {
                // The frame being closed has its final count of children and can no longer be
                // dropped, so only the frames outside it may take this error back.
                fail(m_frames.size() - 1);
            }
        }
        m_frames.pop_back();
        if (m_frames.empty())
            m_addedPrefixes.clear();
        // Closing a frame narrows the set that could still cancel the error. With two frames open
        // and a limit of 2, the first close lowers it to 1 and the second to 0, where the error
        // becomes final.
        if (m_errorPending && m_cancellableBelow > m_frames.size()) {
            m_cancellableBelow = m_frames.size();
            settleError();
        }
    }
    if (!m_errorPending && !m_failed) {
        try {
            end(name);
        } catch (...) {
            fail(m_frames.size());
        }
    }
    // Scopes are popped last, since end() still expands the element's name and may write the
    // language in scope.
    if (!m_failed) {
        popLanguageScope();
        popNamespaceScope();
    }
    --m_depth;
}

// Text may arrive in several pieces, which are joined here and stored when the element ends. One
// buffer is enough: a nested property may overwrite it, but its parent then has an element child
// and its text is not used.
void RdfReader::characters(const char* text, size_t count)
{
    if (m_failed || m_errorPending)
        return;
    Frame* frame = frameOfCurrent();
    if (!frame)
        return;
    childOfFrame(false);
    if (m_errorPending || frame->elements > 0)
        return;
    // Text parted by an instruction is two texts, and the value is the one read last.
    if (!frame->hasText || frame->textSplit)
        m_text.clear();
    m_text.append(text, count);
    frame->hasText = true;
    frame->textSplit = false;
}

void RdfReader::processingInstruction()
{
    if (m_failed || m_errorPending)
        return;
    Frame* frame = frameOfCurrent();
    if (!frame)
        return;
    childOfFrame(false);
    // Text so far is kept until more follows: "ab", an instruction and "cd" give "cd", but "ab"
    // and an instruction alone still give "ab".
    frame->textSplit = true;
}

// A child event of the current element: when that element is the newest frame's, its
// attributes can now be read, and a second element child makes it skipped.
void RdfReader::childOfFrame(bool element)
{
    Frame* frame = frameOfCurrent();
    if (!frame)
        return;
    const size_t index = m_frames.size() - 1;
    frame->hasChild = true;
    if (frame->pending && !m_errorPending) {
        try {
            resolvePending(true);
        } catch (...) {
            // The attributes were read before the children were looked at: the frame's own
            // skip does not take this error back.
            fail(index);
        }
    }
    if (!element)
        return;
    ++frame->elements;
    // A waiting error does not stop the drop if it came from this frame's content. With index 0
    // and a limit of 1, the error belongs to the first child and disappears with it.
    if (frame->speculative && frame->elements == 2 && (!m_errorPending || index < m_cancellableBelow))
        skipFrame(index);
}

// Copies the tag, since the frame outlives the start event whose strings it came from. One buffer
// serves all frames because a parent's attributes are resolved before a child's start is
// interpreted.
void RdfReader::keepPendingTag(const Tag& tag)
{
    m_pendingOffsets.clear();
    if (!tag.attributes || !tag.attributes[0])
        return; // nothing to read later
    m_pendingBytes.clear();
    m_pendingOffsets.push_back(0);
    m_pendingBytes.append(tag.name);
    m_pendingBytes.push_back('\0');
    for (const char* const* a = tag.attributes; a && a[0]; a += 2) {
        // Offsets are stored rather than pointers, as later appends may move the buffer. For dc:t
        // with rdf:resource="u" they are 0, 5 and 18.
        m_pendingOffsets.push_back(m_pendingBytes.size());
        m_pendingBytes.append(a[0]);
        m_pendingBytes.push_back('\0');
        m_pendingOffsets.push_back(m_pendingBytes.size());
        m_pendingBytes.append(a[1] ? a[1] : "");
        m_pendingBytes.push_back('\0');
    }
}

// Rebuilds the null-terminated name and value array from the copy. The result points into the
// pending buffers and is valid until they are filled again.
RdfReader::Tag RdfReader::pendingTag()
{
    m_pendingPointers.clear();
    for (size_t i = 1; i < m_pendingOffsets.size(); ++i)
        m_pendingPointers.push_back(m_pendingBytes.data() + m_pendingOffsets[i]);
    m_pendingPointers.push_back(nullptr);
    return Tag{std::string_view(m_pendingBytes.data()), m_pendingPointers.data()};
}

// The rest of a property element's start: its attributes become fields or qualifiers only
// when it has no content, and its rdf:resource is its value only then.
void RdfReader::resolvePending(bool hasChildren)
{
    Frame& frame = m_frames.back();
    frame.pending = false;
    if (m_pendingOffsets.size() <= 1)
        return; // no attributes: nothing to read
    const Tag tag = pendingTag();
    const State state = m_state;
    // The attributes are read as if the start event were happening now: processAttributes tells a
    // property element from a node by the state, which has since moved to InProperty.
    m_state = frame.stateBefore;
    processAttributes(tag, !hasChildren);
    if (!hasChildren)
        takeResource(tag);
    m_state = state;
}

// A property with two element values and no parseType "Resource" is no RDF: its element goes
// again with all that its first value added, and its content is passed over.
void RdfReader::skipFrame(size_t index)
{
    // A copy is needed, because the frame is removed from m_frames below while its marks are still
    // in use.
    const Frame frame = m_frames[index];
    for (size_t i = m_addedPrefixes.size(); i > frame.prefixMark; --i)
        m_addedPrefixes[i - 1].first->removeLocalPrefix(m_addedPrefixes[i - 1].second);
    m_addedPrefixes.resize(frame.prefixMark);
    if (frame.aboutWasEmpty)
        m_about.clear();
    NormTree& tree = *frame.tree;
    Element* parent = ParentElement(*frame.opened);
    // The cursor may stand deep inside the element about to be removed, so it is first moved out
    // to the element's parent.
    tree.cursor = parent == &tree.root() ? nullptr : parent;
    frame.opened->getParentNode()->removeChild(frame.opened);
    m_open.resize(frame.openSize);
    m_frames.resize(index);
    if (m_frames.empty())
        m_addedPrefixes.clear();
    m_treeKnown = false;
    m_state = frame.stateBefore;
    // Skipping starts at the property's own depth, not at that of the second child, so it lasts
    // until the property closes and then returns to the state before it.
    skip(frame.depth);
    m_errorPending = false;
    m_error = nullptr;
}

// Must be called from a catch block, as it takes the exception in flight. Frames with an index
// below the argument can still cancel it; 0 makes it final at once.
void RdfReader::fail(size_t cancellableBelow)
{
    m_error = std::current_exception();
    m_errorPending = true;
    m_cancellableBelow = cancellableBelow;
    m_registeredAtError = m_registered.size();
    settleError();
}

void RdfReader::settleError()
{
    if (!m_errorPending || m_cancellableBelow > 0)
        return;
    // The reading stops where the error was met: declarations read after it add nothing.
    m_errorPending = false;
    m_failed = true;
    // Only namespaces registered after the error was met are taken back, newest first; earlier
    // ones stay listed for unregisterNamespaces.
    for (size_t i = m_registered.size(); i > m_registeredAtError; --i)
        UnregisterNamespace(m_registered[i - 1]);
    m_registered.resize(m_registeredAtError);
    m_frames.clear();
    m_addedPrefixes.clear();
}

// ---- Elements by state -------------------------------------------------------------------

void RdfReader::skip(int depth)
{
    m_skipDepth = depth;
    m_savedState = m_state;
    m_state = State::Skipping;
}

// The caller has already raised m_depth and pushed the tag's scopes, so the name resolves with its
// own declarations and skip(m_depth) covers this very element.
void RdfReader::start(const Tag& tag)
{
    const ExpandedName name = expand(tag.name, nullptr);
    // The namespace is compared once; the syntax names below differ in the local name.
    const bool rdf = name.ns() == Ns::Rdf;
    switch (m_state) {
    case State::Outside:
        if (rdf && name.local == "RDF" && m_rdfAllowed)
            m_state = State::InRDF;
        else if (m_wrapperRequired && (name.is(Ns::Meta, "xmpmeta") || name.is(Ns::Meta, "xapmeta")))
            m_rdfAllowed = true;
        break;
    case State::Skipping:
        break;
    case State::InRDF:
        if (rdf && name.local == "Description") {
            if (findAttribute(tag, Ns::Rdf, "aboutEach") || findAttribute(tag, Ns::Rdf, "aboutEachPrefix")) {
                skip(m_depth);
                break;
            }
            // Set before the attributes are read, since a property written as an attribute may be
            // the first name to choose the tree.
            m_namespacePending = true;
            if (startDescription(tag))
                m_state = State::InDescription;
        } else if ((rdf && (name.local == "Alt" || name.local == "Bag" || name.local == "Seq"))
            || !isReadable(name.ns())) {
            skip(m_depth);
        } else {
            m_namespacePending = true;
            if (startTypedNode(tag, name, true))
                m_state = State::InDescription;
        }
        break;
    case State::InDescription:
        startPropertyLike(tag, name, false, findAttribute(tag, Ns::Rdf, "parseType"));
        break;
    case State::InProperty: {
        if (rdf && (name.local == "Alt" || name.local == "Bag" || name.local == "Seq")) {
            const XmpContainerKind kind = name.local == "Alt" ? XmpContainerKind::Alternative
                : name.local == "Bag"                         ? XmpContainerKind::Unordered
                                                              : XmpContainerKind::Ordered;
            m_state = State::InContainer;
            startContainer(tag, kind);
            // The first flag tells endOpen that a node opened no element of its own, the second
            // marks an item, and the third says that the content is read as properties.
            m_open.push_back({false, false, hasParseType(tag, "Resource")});
        } else if (rdf && name.local == "Description") {
            if (startDescription(tag)) {
                m_open.push_back({true, false, hasParseType(tag, "Resource")});
                m_state = State::InDescription;
            }
        } else if (!m_open.empty() && m_open.back().resourceContent) {
            // Under parseType "Resource" there is no node element in between: the children are
            // themselves fields of the property, so they are read as in a description.
            m_state = State::InDescription;
            startPropertyLike(tag, name, false, findAttribute(tag, Ns::Rdf, "parseType"));
        } else if (!isReadable(name.ns())) {
            skip(m_depth);
        } else {
            if (startTypedNode(tag, name, false)) {
                m_open.push_back({true, false, hasParseType(tag, "Resource")});
                m_state = State::InDescription;
            }
        }
        break;
    }
    case State::InContainer: {
        const char* parseType
            = rdf && name.local == "li" ? findAttribute(tag, Ns::Rdf, "parseType") : nullptr;
        if (!(rdf && name.local == "li") || (parseType && std::strcmp(parseType, "Literal") == 0))
            skip(m_depth);
        else
            startPropertyLike(tag, name, true, parseType);
        break;
    }
    }
}

// Opens the element for a property or a container item and sets up its frame. The reading state is
// left at InProperty, and m_open and m_frames each gain one entry that the end of the element
// removes.
void RdfReader::startPropertyLike(
    const Tag& tag, const ExpandedName& name, bool isItem, const char* parseType)
{
    const State stateBefore = m_state;
    if (!isItem) {
        // A name whose prefix nothing binds has no namespace to be read into.
        if (!isReadable(name.ns()) || isItemLike(name.ns(), name.local)) {
            skip(m_depth);
            return;
        }
        chooseNamespace(name.ns(), true);
        if (parseType && std::strcmp(parseType, "Literal") == 0) {
            skip(m_depth);
            return;
        }
        openProperty(name.ns(), name.local);
        registerTreePrefix(name.ns());
    } else {
        const Element* container = cursor();
        // The item takes its name from the temporary container under the cursor, so the kind of
        // array stays visible after that container is dissolved.
        const std::string_view itemName
            = container ? itemUnder(container->getNodeName()) : std::string_view();
        if (itemName.empty())
            throw xmp_bad_xml({}, 0);
        openInternal(itemName);
    }
    // The attributes are read at the first child or the end, when it is known whether there
    // is content.
    const bool resourceContent = parseType && std::strcmp(parseType, "Resource") == 0;
    NormTree* tree = currentTree();
    Frame frame{m_depth, stateBefore, true, !resourceContent};
    frame.tree = tree;
    frame.opened = tree->cursor;
    // Taken before this property's own entry is pushed, so dropping the frame removes that entry
    // too.
    frame.openSize = m_open.size();
    frame.prefixMark = m_addedPrefixes.size();
    frame.aboutWasEmpty = m_about.empty();
    keepPendingTag(tag);
    m_open.push_back({false, isItem, resourceContent});
    m_state = State::InProperty;
    m_frames.push_back(frame);
}

void RdfReader::takeResource(const Tag& tag)
{
    if (const char* resource = findAttribute(tag, Ns::Rdf, "resource")) {
        setCursorValue(resource);
        setCursorFlags(XmpValueForm::Resource);
    }
}

bool RdfReader::acceptAbout(const Tag& tag)
{
    // A description about another resource than the first one met is skipped whole.
    const char* about = findAttribute(tag, Ns::Rdf, "about");
    if (about && *about) {
        if (!m_about.empty() && m_about != about) {
            skip(m_depth);
            return false;
        }
        m_about = about;
    }
    return true;
}

bool RdfReader::startDescription(const Tag& tag)
{
    if (!acceptAbout(tag))
        return false;
    // Only a description directly under rdf:RDF selects a tree by rdf:ID. A nested one adds to the
    // property around it, and its attributes become fields there.
    if (m_state == State::InRDF) {
        const char* id = findAttribute(tag, Ns::Rdf, "ID");
        m_byID = id != nullptr;
        m_currentID = id ? id : "";
        m_treeKnown = false;
    }
    processAttributes(tag, true);
    return true;
}

bool RdfReader::startTypedNode(const Tag& tag, const ExpandedName& name, bool topLevel)
{
    if (!acceptAbout(tag))
        return false;
    if (topLevel) {
        const char* id = findAttribute(tag, Ns::Rdf, "ID");
        m_byID = id != nullptr;
        m_currentID = id ? id : "";
        m_treeKnown = false;
    }
    chooseNamespace(name.ns(), false);
    // The element's name is kept as an rdf:type property whose value is the namespace directly
    // followed by the local name. It comes before the attributes, so it is the first child added
    // for this node.
    openProperty(Ns::Rdf, "type");
    std::string type = name.ns();
    type += name.local;
    setCursorValue(type);
    closeProperty();
    processAttributes(tag, true);
    return true;
}

void RdfReader::startContainer(const Tag& tag, XmpContainerKind kind)
{
    openInternal(containerName(kind));
    // Looks first for any attribute shaped like _1, so that the usual container without numbered
    // items is spared building and searching names.
    bool numbered = false;
    for (const char* const* a = tag.attributes; a && a[0] && !numbered; a += 2) {
        const ExpandedName name = expand(a[0], &tag);
        numbered = isRdfSyntax(name.ns()) && name.local.size() >= 2 && name.local[0] == '_'
            && name.local[1] >= '1' && name.local[1] <= '9';
    }
    if (!numbered)
        return;
    for (uint32_t i = 1;; ++i) {
        const char* value = attributeNamed(tag.attributes, "rdf:_" + UnsignedToText(i));
        // Items are taken in numeric order whatever order they were written in, and reading stops
        // at the first gap or empty value: with _1, _2 and _4 there are two items.
        if (!value || !*value)
            break;
        openInternal(ItemName(kind));
        setCursorValue(value);
        closeProperty();
    }
}

// Handles the language attribute in either case, but turns other attributes into child properties
// only when creating is set. For a property element with content it is not, so those attributes
// add nothing.
void RdfReader::processAttributes(const Tag& tag, bool creating)
{
    bool resourceNoted = false;
    for (const char* const* a = tag.attributes; a && a[0]; a += 2) {
        const std::string_view written(a[0]);
        const char* value = a[1] ? a[1] : "";
        const ExpandedName name = expand(written, &tag);
        if (isRdfSyntax(name.ns())
            && (name.local == "ID" || name.local == "bagID" || name.local == "about"
                || name.local == "parseType" || name.local == "nodeID" || name.local == "datatype"))
            continue;
        if (isRdfSyntax(name.ns()) && name.local == "resource") {
            resourceNoted = true;
            continue;
        }
        // A bare "xmlns" has no prefix and so resolves to the element's namespace, which is why
        // the written name is compared as well.
        if (name.ns() == kXmlnsNS || written == kXmlnsNS || (name.ns() == kXmlNS && name.local == "space"))
            continue;
        if ((name.ns() == kXmlNS || name.ns().empty()) && name.local == "lang") {
            // A language is a qualifier of the property or item whose attribute it is; on a
            // node element it only sets the scope for the values below.
            NormTree* tree = currentTree();
            Element* target = cursor();
            if (tree && target && target != &tree->root() && m_state != State::InRDF)
                target->setAttribute(kLangAttribute, value);
            continue;
        }
        if (!creating || !isReadable(name.ns()) || isItemLike(name.ns(), name.local))
            continue;
        // At the top of a description each attribute may move to the tree of its own namespace; on
        // an open property the cursor is not at the top, so the new child stays in that property's
        // tree.
        chooseNamespace(name.ns(), false);
        openProperty(name.ns(), name.local);
        setCursorValue(value);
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
}

void RdfReader::end(const char* elementName)
{
    switch (m_state) {
    case State::Outside:
        if (m_wrapperRequired && expand(elementName, nullptr).is(Ns::Meta, "xmpmeta"))
            m_rdfAllowed = false;
        break;
    case State::Skipping:
        // The depth is lowered only after end() returns, so it still equals the one the skipped
        // element had at its start.
        if (m_depth == m_skipDepth)
            m_state = m_savedState;
        break;
    case State::InRDF:
        if (expand(elementName, nullptr).is(Ns::Rdf, "RDF")) {
            m_state = State::Outside;
            // The trees are normalized when rdf:RDF closes, with all its descriptions read, so a
            // property repeated across two of them becomes one array. The trees held by rdf:ID are
            // not touched here.
            for (auto& [ns, tree] : m_schemaTrees) {
                NormalizeRepeated(*tree, tree->root());
                if (ns == Ns::DC)
                    DefaultDublinCoreLanguage(*tree);
            }
        }
        break;
    case State::InDescription:
        // With nothing open, the element ending is the top-level node itself; otherwise it is a
        // nested node, or a property whose container or node value has already been closed.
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
        break;
    }
    case State::InContainer:
        // The property around the container now has its value, so its own end is handled under
        // InDescription, without the test for an empty property. The items move up into the
        // property in closeProperty.
        m_state = State::InDescription;
        closeProperty();
        m_open.pop_back();
        break;
    }
}

// Ends a nested node or a property. Folding comes before closing because it works on the element
// under the cursor; for a node that is the surrounding property, which stays open until its own
// end tag.
void RdfReader::endOpen(bool setEmptyValue)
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

void RdfReader::foldRdfValue()
{
    NormTree* tree = currentTree();
    if (Element* element = cursor(); tree && element)
        FoldRdfValue(*tree, *element);
}

} // namespace XmpKit
