#pragma once

// The properties of one schema in normalized form: a document whose root "ntree:ntree" holds
// one element per top-level property. Structure fields and array items are child elements
// (items named "rdf:Alt", "rdf:Bag" or "rdf:Seq" after the array's kind), simple values are
// text, qualifiers are attributes, and the value flags are the attribute "ntree:f".
//
// Prefixes of element names resolve through the tree's local prefixes and then through the
// process-wide namespace table (looked up on each use, so a tree never holds a reference to a
// table that shut-down freed); the empty prefix and "*" stand for the schema namespace.

#include "dom/Document.h"
#include "tree/EditLog.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace XmpKit {

class NormTree {
public:
    static std::unique_ptr<NormTree> create(const std::string& schemaNS);
    // A copy of the local prefixes and the whole element tree.
    std::unique_ptr<NormTree> clone() const;
    ~NormTree();
    NormTree(const NormTree&) = delete;
    NormTree& operator=(const NormTree&) = delete;

    Document& document() const { return *m_document; }
    Element& root() const { return *m_root; }
    const std::string& schemaNS() const { return m_schemaNS; }
    const std::map<std::string, std::string, std::less<>>& localPrefixes() const { return m_localPrefixes; }

    // The child element with the name's namespace and local name; xmp_bad_path when a prefix
    // (wanted or of a child) cannot be resolved.
    Element* findChild(const Element& parent, const std::string& qualifiedName) const;
    Element* findChildNamed(const Element& parent, std::string_view qualifiedName) const;
    // A new unlinked element; a bare name is qualified with the schema namespace first.
    std::unique_ptr<Element> createElement(const std::string& name) const;
    // "<prefix>:<local>" with the registered (or else local) prefix of the URI, or the bare name.
    std::string qualify(const std::string& uri, const std::string& local) const;
    // The same with the registered prefix of the URI (PrefixOf) already known.
    std::string qualifyWith(
        const std::string& registered, const std::string& uri, const std::string& local) const;
    // Records the URI under its registered prefix. Empty prefix: xmp_assert_failure; empty
    // URI: xmp_bad_xmp.
    void addPrefix(const std::string& prefix, const std::string& uri);
    // addPrefix with prefix the URI's registered one.
    void addRegisteredPrefix(const std::string& prefix, const std::string& uri);
    // Forgets a local prefix (the reader takes back what a passed-over element added).
    void removeLocalPrefix(const std::string& prefix) { m_localPrefixes.erase(prefix); }
    // Copies the name's prefix from the namespace table (xmp_bad_schema when absent).
    void ensurePrefix(const std::string& qualifiedName);
    // The namespace a prefix stands for, or false when neither map holds it.
    bool resolvePrefix(const std::string& prefix, std::string& uri) const;
    // The same without a copy of a local one: the stored namespace, or null. A registered
    // namespace is copied into `registered`, which the answer then points to: the table may
    // change under another thread's parse.
    const std::string* prefixNamespace(std::string_view prefix, std::string& registered) const;

    // The n-th child (from 1; text children count) when it is an element, null otherwise;
    // n outside 1 to the number of children: xmp_bad_number.
    static Element* childAt(const Element& element, size_t n);
    // childAt for path steps, remembering the last child found.
    Element* indexedChild(const Element& element, size_t n);
    // The value and its flags; false when the element holds no readable value.
    static bool getValue(const Element& element, std::string& value, uint32_t& flags);
    // The same without a copy: the value as the element holds it (valid while the element
    // keeps its text), or null when it holds no readable value.
    static const std::string* valueText(const Element& element, uint32_t& flags);
    // Stores a value with its flags and answers the element that took it.
    Element* setValue(Element& element, const std::string& value, uint32_t flags);
    void setText(Element& element, const std::string& text) const;
    static void setAttrValue(Attr& attribute, const std::string& value) { attribute.setValue(value); }

    // While an edit runs, the changes made through the operations below (and through setValue,
    // setText and path creation) are noted in its log, so that a refused edit can be taken back.
    void setEditLog(EditLog* log) { m_log = log; }
    void restoreLocalPrefixes(std::map<std::string, std::string, std::less<>> prefixes)
    {
        m_localPrefixes = std::move(prefixes);
    }
    // Links a new node before another child (at the end when before is null) and answers it.
    template <class T> T* insertNew(Element& parent, std::unique_ptr<T>&& child, Node* before)
    {
        if (m_log)
            m_log->prepare();
        T* inserted = parent.insertBefore(std::move(child), before);
        if (m_log)
            m_log->added(*inserted);
        return inserted;
    }
    // Makes an element of this tree and links it as the last child of parent.
    Element* appendNewElement(Element& parent, std::string_view name);
    // Unlinks a child from its parent and deletes it (or keeps it in the log).
    void removeNode(Node& child);
    void setAttributeOf(Element& element, std::string_view name, const std::string& value);
    void setAttributeValue(Attr& attribute, const std::string& value);
    // Before a qualifier of a resource value written as the attribute rdf:resource gets more
    // than a plain text (a value form or a language of its own): the value is then written in
    // an rdf:value element, beside which its qualifiers keep whatever they hold.
    void keepQualifiersWritable(Element& value);
    static bool getFlags(const Element& element, uint32_t& flags);
    static void setFlags(Element& element, uint32_t flags);
    // The outermost array element from the node up to (not including) the root, or null.
    Element* topArrayAncestor(Node& node) const;

    // Path evaluation: the selected element or attribute, or null. In create mode missing
    // nodes are made where the path language allows it.
    Node* find(const std::string& path, bool create) { return evaluate(true, path, create); }
    Node* evaluate(bool strict, const std::string& path, bool create);
    // What a non-strict evaluation selects, or null when it selects nothing or would fail: a
    // missing item, a missing property or a path that cannot be read are all "absent" here
    // (only running out of memory is thrown).
    // For the toolkit's own passes, which ask about paths that are often absent.
    Node* lookup(const std::string& path);
    // What lookup gives for "<path of node>/*[n]": the n-th child when it is an element.
    Element* itemAt(Node& node, size_t n) noexcept;
    // The number of items when the path ends in "*" and selects an array.
    bool countItems(const std::string& path, size_t& count);
    // The canonical path of a node (when null, of what the path selects: xmp_no_match when
    // nothing).
    std::string pathOf(const std::string& path, Node* node);
    // The canonical step of one element.
    std::string stepName(const Element& element) const;

    // The element the RDF reader fills.
    Element* cursor = nullptr;

private:
    explicit NormTree(std::string schemaNS);
    static Node* nthChild(const Element& element, size_t n);
    // quiet: an index outside the children selects nothing instead of failing.
    Node* walkPath(bool strict, const std::string& path, bool create, bool quiet);
    // xmp_bad_path for a name of the RDF syntax, which no property may carry.
    void requireNoSyntaxName(const std::string& name) const;
    // Before an attribute is made: xmp_bad_path for one the packet writer would not keep.
    void prepareAttribute(Element& element, std::string_view name);
    // xmp_bad_path for a top-level property name of another namespace than the schema's.
    void requireOwnNamespace(const std::string& name) const;

    struct IndexCache {
        const Element* parent = nullptr;
        uint64_t version = 0;
        size_t index = 0;
        Node* child = nullptr;
    };
    IndexCache m_indexCache;
    // The children of one element in order, while they do not change.
    struct ChildTable {
        const Element* parent = nullptr;
        uint64_t version = 0;
        std::vector<Node*> children;
    };
    ChildTable m_childTable;
    // A walk this long or shorter costs less than filling the table.
    static constexpr size_t kShortWalk = 16;

    std::map<std::string, std::string, std::less<>> m_localPrefixes;
    EditLog* m_log = nullptr;
    std::unique_ptr<Document> m_document;
    Element* m_root = nullptr;
    std::string m_schemaNS;
};

// Trees by schema namespace (or by rdf:ID), in byte order of the key.
using TreeMap = std::map<std::string, std::unique_ptr<NormTree>>;

// The root element's name and the internal prefix's namespace.
inline constexpr char kTreeRootName[] = "ntree:ntree";
inline constexpr char kTreeNamespace[] = "kavel:ns:ntree/";

} // namespace XmpKit
