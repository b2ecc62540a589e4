#pragma once

// Reads the RDF of a packet into normalized property trees straight from the XML parser's
// events: one tree per schema namespace, and one per top-level description that carries an
// rdf:ID (change stamps). It accepts the older forms earlier writers produced (typed nodes,
// property attributes, numbered members, repeated elements for arrays, the Dublin Core 1.0
// namespace) and skips what it does not understand, including names whose prefix no
// declaration binds.
//
// A property element's reading depends on what follows its start tag: whether it has any
// content (its attributes become fields only when it has none), whether its content is a
// lone text (its value), and whether it holds more than one element (then it is no RDF and
// is passed over whole). The reader keeps the open property's attributes until its first
// child or its end, and its text until its end. It reads a property's first element child
// before it can know whether a second follows; when one does, it takes back what the first
// child added (the property's element, the tree prefixes, the about text) and skips the
// property. An error met inside such a first child waits for the same answer: a property
// that is passed over never raises one. Every event function catches what the reading
// throws; failed() and error() tell it once it stands.

#include "tree/NormTree.h"
#include "xmptoolkit/XmpMetadata.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace XmpKit {

class RdfReader {
public:
    RdfReader(TreeMap& schemaTrees, TreeMap& idTrees, bool wrapperRequired);
    RdfReader(const RdfReader&) = delete;
    RdfReader& operator=(const RdfReader&) = delete;

    // attributes: name, value, name, value ..., ended by a null name (as the XML parser gives
    // them; read during the call only).
    void startElement(const char* name, const char* const* attributes);
    void endElement(const char* name);
    void characters(const char* text, size_t count);
    void processingInstruction();

    // True once the reading met an error that stands; error() is what it threw, and nothing
    // after it is read.
    bool failed() const { return m_failed; }
    const std::exception_ptr& error() const { return m_error; }

    // The first non-empty rdf:about met.
    const std::string& about() const { return m_about; }

    // Takes back the namespaces this reading added to the process-wide table (the packet
    // turned out not to be XML).
    void unregisterNamespaces();

private:
    enum class State { Outside, Skipping, InRDF, InDescription, InProperty, InContainer };

    // A name read in place: the namespace is the reader's (a binding's or a constant) and the
    // local name a part of the qualified name, both valid while the element is being read.
    struct ExpandedName {
        const std::string* uri = nullptr; // null when the prefix is not bound
        std::string_view local;
        const std::string& ns() const;
        bool is(const char* wantedNS, const char* wantedLocal) const
        {
            return ns() == wantedNS && local == wantedLocal;
        }
    };

    // An element's start tag while it is being read.
    struct Tag {
        std::string_view name;
        const char* const* attributes;
    };

    struct Open {
        bool isNode; // a nested description or typed node: it opened no property
        bool isItem;
        bool resourceContent; // parseType "Resource": its children are fields
    };

    // A property or item element that was opened, until its end.
    struct Frame {
        int depth;
        State stateBefore;
        bool pending; // its attributes are not read yet
        bool speculative; // a second element child would make it skipped
        bool hasChild = false;
        bool hasText = false;
        bool textSplit = false; // an instruction ended the text read last
        int elements = 0;
        // What a skip takes back.
        NormTree* tree = nullptr;
        Element* opened = nullptr;
        size_t openSize = 0;
        size_t prefixMark = 0;
        bool aboutWasEmpty = false;
    };

    // Names.
    const std::string& prefixOf(const std::string& ns) const;
    bool isReadable(const std::string& ns) const;
    // An attribute name (with its element as owner) or an element name (without).
    ExpandedName expand(std::string_view qualifiedName, const Tag* owner) const;
    ExpandedName expandAnew(std::string_view qualifiedName, const Tag* owner) const;
    const std::string* lookupPrefix(std::string_view prefix) const;
    const char* findAttribute(const Tag& tag, const char* ns, const char* local) const;
    bool hasParseType(const Tag& tag, const char* type) const;
    void pushNamespaceScope(const Tag& tag);
    void popNamespaceScope();
    void pushLanguageScope(const Tag& tag);
    void popLanguageScope();
    const std::string& language() const;

    // The current tree and its cursor. Asked several times per element: the answer is kept
    // until the key or the trees change.
    NormTree* currentTree() const { return m_treeKnown ? m_tree : findTree(); }
    NormTree* findTree() const;
    NormTree& ensureTree();
    bool cursorAtTop() const;
    Element* cursor() const;
    void openProperty(const std::string& ns, std::string_view local);
    void openInternal(std::string_view name);
    void closeProperty();
    void setCursorValue(const std::string& text);
    void setCursorFlags(uint32_t flags);
    void registerTreePrefix(const std::string& ns);
    void chooseNamespace(const std::string& ns, bool emptyMaySwitch);

    // Elements by state.
    void skip(int depth);
    void start(const Tag& tag);
    // name: as the XML parser gives it (only a few states read it).
    void end(const char* name);
    // False when the tag is about another resource: it is then skipped.
    bool acceptAbout(const Tag& tag);
    bool startDescription(const Tag& tag);
    bool startTypedNode(const Tag& tag, const ExpandedName& name, bool topLevel);
    // parseType: the tag's rdf:parseType, or null.
    void startPropertyLike(const Tag& tag, const ExpandedName& name, bool isItem, const char* parseType);
    void startContainer(const Tag& tag, XmpContainerKind kind);
    void processAttributes(const Tag& tag, bool creating);
    void takeResource(const Tag& tag);
    void endOpen(bool setEmptyValue);
    void foldRdfValue();

    // Frames.
    void keepPendingTag(const Tag& tag);
    Tag pendingTag();
    void resolvePending(bool hasChildren);
    Frame* frameOfCurrent();
    void childOfFrame(bool element);
    void skipFrame(size_t index);

    // Errors.
    void fail(size_t cancellableBelow);
    void settleError();

    TreeMap& m_schemaTrees;
    TreeMap& m_idTrees;
    bool m_wrapperRequired;
    bool m_rdfAllowed;
    bool m_namespacePending = false;
    State m_state = State::Outside;
    State m_savedState = State::Outside;
    int m_skipDepth = 0;
    int m_depth = 0;
    bool m_byID = false;
    std::string m_currentID;
    std::string m_currentNS;
    // Namespace bindings in declaration order; each element's start records where its own
    // begin, so a lookup scans back from the innermost.
    std::vector<std::pair<std::string, std::string>> m_bindings;
    std::vector<size_t> m_scopeStarts;
    // Changes whenever a binding is added or removed.
    uint64_t m_bindingsVersion = 0;
    // The element name expanded last and its answer, kept while the bindings stay as they were:
    // element names come again and again (the items of an array).
    struct LastElementName {
        std::string name;
        uint64_t bindingsVersion = 0;
        const std::string* uri = nullptr;
        size_t localStart = 0;
    };
    mutable LastElementName m_lastElementName;
    std::vector<Open> m_open;
    // Languages given by xml:lang, and for each open element the one in scope.
    std::vector<std::string> m_languageValues;
    std::vector<uint32_t> m_languageScopes;
    std::string m_about;
    std::vector<Frame> m_frames;
    // The newest frame's start tag until its first child: its name, then name, value, ...
    // each ended by a zero byte.
    std::string m_pendingBytes;
    std::vector<size_t> m_pendingOffsets;
    std::vector<const char*> m_pendingPointers;
    // The text of the newest frame while it has no element child.
    std::string m_text;
    // Prefixes added to trees while a frame may still be skipped.
    std::vector<std::pair<NormTree*, std::string>> m_addedPrefixes;
    // Namespaces this reading added to the process-wide table, in order.
    std::vector<std::string> m_registered;
    // An error that a skip may still take back: it stands once no frame below
    // m_cancellableBelow can be skipped any more.
    std::exception_ptr m_error;
    bool m_errorPending = false;
    size_t m_cancellableBelow = 0;
    size_t m_registeredAtError = 0;
    bool m_failed = false;
    // The tree currentTree() found last; unknown after the namespace or the ID changed.
    mutable NormTree* m_tree = nullptr;
    mutable bool m_treeKnown = false;
    // The registered prefix prefixOf() found last; unknown after a registration.
    mutable std::string m_prefixNS;
    mutable std::string m_prefix;
    mutable bool m_prefixKnown = false;
};

} // namespace XmpKit
