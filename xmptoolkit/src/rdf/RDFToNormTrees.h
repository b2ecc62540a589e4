#pragma once

// Reads the RDF of a parsed packet into normalized property trees: one tree per schema
// namespace, and one per top-level description that carries an rdf:ID (change stamps). It
// accepts the older forms earlier writers produced (typed nodes, property attributes,
// numbered members, repeated elements for arrays, the Dublin Core 1.0 namespace) and skips
// what it does not understand, including names whose prefix no declaration binds.

#include "tree/DOMWalker.h"
#include "tree/NormTree.h"
#include "xmptoolkit/XmpMetadata.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace XmpKit {

class RDFToNormTrees : public DOMWalker {
public:
    RDFToNormTrees(TreeMap& schemaTrees, TreeMap& idTrees, bool wrapperRequired);

    bool startElement(Element& element) override;
    void endElement(Element& element) override;
    void textNode(Text& text) override;

    // The first non-empty rdf:about met.
    const std::string& about() const { return m_about; }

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

    struct Open {
        Element* element;
        bool isNode; // a nested description or typed node: it opened no property
        bool isItem;
    };

    // Names.
    const std::string& prefixOf(const std::string& ns) const;
    bool isReadable(const std::string& ns) const;
    ExpandedName expand(const std::string& qualifiedName, const Element* owner) const;
    // The namespace the prefix is bound to, or null when none (or an empty one) is.
    const std::string* lookupPrefix(std::string_view prefix) const;
    bool findAttribute(const Element& element, const char* ns, const char* local, std::string& value) const;
    bool hasParseType(const Element& element, const char* type) const;
    void pushNamespaceScope(const Element& element);
    void popNamespaceScope();
    void pushLanguageScope(const Element& element);

    // The current tree and its cursor.
    NormTree* currentTree() const;
    NormTree& ensureTree();
    bool cursorAtTop() const;
    Element* cursor() const;
    void openProperty(const std::string& ns, const std::string& local);
    void openInternal(const std::string& name);
    void closeProperty();
    void setCursorValue(const std::string& text);
    void setCursorFlags(uint32_t flags);
    void registerTreePrefix(const std::string& ns);
    void chooseNamespace(const std::string& ns, bool emptyMaySwitch);

    // Elements by state.
    void skip(Element& element);
    bool startDescription(Element& element);
    bool startTypedNode(Element& element, const ExpandedName& name, bool topLevel);
    void startPropertyLike(Element& element, const ExpandedName& name, bool isItem);
    void startContainer(Element& element, XmpContainerKind kind);
    int processAttributes(Element& element, bool creating);
    void takeResource(Element& element);
    void endOpen(bool setEmptyValue);
    void foldRdfValue();

    TreeMap& m_schemaTrees;
    TreeMap& m_idTrees;
    bool m_wrapperRequired;
    bool m_rdfAllowed;
    bool m_simpleValueExpected = false;
    bool m_namespacePending = false;
    State m_state = State::Outside;
    State m_savedState = State::Outside;
    Element* m_skipped = nullptr;
    bool m_byID = false;
    std::string m_currentID;
    std::string m_currentNS;
    // Namespace bindings in declaration order; each element's start records where its own
    // begin, so a lookup scans back from the innermost.
    std::vector<std::pair<std::string, std::string>> m_bindings;
    std::vector<size_t> m_scopeStarts;
    std::vector<Open> m_open;
    std::vector<std::string> m_languages;
    std::string m_about;
    // The tree currentTree() found last; unknown after the namespace or the ID changed.
    mutable NormTree* m_tree = nullptr;
    mutable bool m_treeKnown = false;
    // The registered prefix prefixOf() found last; unknown after a registration.
    mutable std::string m_prefixNS;
    mutable std::string m_prefix;
    mutable bool m_prefixKnown = false;
};

} // namespace XmpKit
