// The passes over a whole object: synchronisation (aliases and actuals made equal after a
// parse or when alias processing is switched on) and flagging (which alias elements the
// packet writer leaves out).
#include "aliases/AliasResolution.h"
#include "aliases/AliasTables.h"
#include "enumerate/Paths.h"
#include "metadata/MetadataAccess.h"
#include "registry/NamespaceRegistry.h"
#include "text/PathText.h"
#include "tree/PropertyForms.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpUtility.h"

#include <algorithm>
#include <string_view>

namespace XmpKit {
namespace {

bool present(const Data& data, const std::string& ns, const std::string& path)
{
    return data.lookup(ns, path) != nullptr;
}

// Whether a write also stamps the change (and writes the metadata date).
bool stamping(const Data& data)
{
    return (data.features & XmpFeature::AutoChangeStamps) && data.clock;
}

// The simple value of an element, as a query reads it, without a copy (valid while the element
// keeps its text); null for anything else.
const std::string* simpleValue(const Element& element, uint32_t& form)
{
    form = 0;
    if (PropertyForm(&element) != XmpPropertyForm::Simple)
        return nullptr;
    return NormTree::valueText(element, form);
}

// The simple value of a node, as a query reads it; false for anything else.
bool readNode(const Node* node, std::string& value, uint32_t& form)
{
    form = 0;
    if (!node)
        return false;
    if (node->getNodeType() == ATTRIBUTE_NODE) {
        value = static_cast<const Attr*>(node)->getValue();
        return true;
    }
    if (node->getNodeType() != ELEMENT_NODE)
        return false;
    const std::string* text = simpleValue(static_cast<const Element&>(*node), form);
    if (!text)
        return false;
    value = *text;
    return true;
}

// The n of an item step "*[n]" (n of at most nine digits); 0 for any other step.
size_t itemIndex(std::string_view step)
{
    if (step.size() < 4 || step.size() > 12 || step.substr(0, 2) != "*[" || step.back() != ']')
        return 0;
    size_t n = 0;
    for (size_t i = 2; i + 1 < step.size(); ++i) {
        if (step[i] < '0' || step[i] > '9')
            return 0;
        n = n * 10 + static_cast<size_t>(step[i] - '0');
    }
    return n;
}

// "<array>/*[<n>]" with a plain array path (name steps only, so the item step is the only one
// that selects by position) and n as itemIndex reads it: the array path's length and n.
bool plainItemPath(std::string_view path, size_t& arrayLength, size_t& n)
{
    const size_t open = path.rfind("/*[");
    if (open == std::string_view::npos || open == 0)
        return false;
    n = itemIndex(path.substr(open + 1));
    if (n == 0 || path[open + 3] == '0')
        return false;
    if (path.substr(0, open).find_first_of("@*[]=()") != std::string_view::npos)
        return false;
    arrayLength = open;
    return true;
}

// How a member path is read: through its array when it is a plain item path (arrayLength is
// not 0), else by walking the path.
struct Reach {
    size_t arrayLength = 0;
    size_t n = 0;
    bool oneStep = false; // the array is a top-level property

    static Reach of(std::string_view path)
    {
        Reach reach;
        if (!plainItemPath(path, reach.arrayLength, reach.n))
            return {};
        reach.oneStep = path.find('/') == reach.arrayLength;
        return reach;
    }
};

// The arrays a pass reads item by item, each looked up once while nothing but appended items
// has changed the trees: "<array>/*[n]" selects what the n-th child of what "<array>" selects
// does, so an item is read from its array without walking the path again.
class ArrayMemo {
public:
    // What data.lookup(ns, path) answers for the array path, with the array's tree.
    Node* array(const Data& data, const std::string& ns, std::string_view path, NormTree*& tree)
    {
        for (const Entry& entry : m_entries) {
            if (entry.path == path && entry.ns == ns) {
                tree = entry.tree;
                return entry.node;
            }
        }
        Node* node = data.lookup(ns, std::string(path));
        tree = node ? data.tree(ns) : nullptr;
        if (m_entries.size() >= kCapacity)
            m_entries.erase(m_entries.begin());
        m_entries.push_back({ns, std::string(path), node, tree});
        return node;
    }

    // What data.lookup(ns, path) answers, path being reached as said.
    Node* lookup(const Data& data, const std::string& ns, const std::string& path, const Reach& reach)
    {
        if (reach.arrayLength == 0)
            return data.lookup(ns, path);
        NormTree* tree = nullptr;
        Node* found = array(data, ns, std::string_view(path).substr(0, reach.arrayLength), tree);
        return found ? tree->itemAt(*found, reach.n) : nullptr;
    }

    // After a write that may have moved or replaced nodes.
    void forget() { m_entries.clear(); }

    // A namespace already found registered (registrations are never taken back).
    bool registered(const std::string& ns) const
    {
        return std::find(m_registered.begin(), m_registered.end(), ns) != m_registered.end();
    }
    void noteRegistered(const std::string& ns) { m_registered.push_back(ns); }

private:
    static constexpr size_t kCapacity = 8;
    struct Entry {
        std::string ns;
        std::string path;
        Node* node;
        NormTree* tree;
    };
    std::vector<Entry> m_entries;
    std::vector<std::string> m_registered; // the few namespaces of alias members
};

void setLangAltItem(XmpMetadata& metadata, const std::string& ns, const std::string& arrayPath,
    const std::string& language, const std::string& value, uint32_t form)
{
    Data& data = MetadataAccess::data(metadata);
    XmpPropertyForm shape;
    try {
        shape = data.getForm(ns, arrayPath);
    } catch (const xmp_no_match&) {
        const std::string qualifier(kLangAttribute);
        CreateArray(
            metadata, ns, arrayPath, value, XmpContainerKind::Alternative, &qualifier, &language, true, form);
        return;
    }
    if (shape != XmpPropertyForm::Array)
        throw xmp_bad_type();
    SetProperty(metadata, ns, LangAltItemPath(arrayPath, language), value, form);
}

// "<property>/*[<n>]" with a one-step property name and n of two or more: the property and the
// index text. Such paths resolve alike for every n (only the first item is special), so the
// items of one array share one resolution.
bool splitItemPath(std::string_view path, std::string_view& property, std::string_view& index)
{
    const size_t open = path.find("/*[");
    if (open == std::string_view::npos || open == 0 || path.back() != ']')
        return false;
    property = path.substr(0, open);
    index = path.substr(open + 3, path.size() - open - 4);
    if (property.find_first_of("/[]@*=") != std::string_view::npos || index.empty() || index == "1"
        || index.front() == '0')
        return false;
    for (const char digit : index) {
        if (digit < '0' || digit > '9')
            return false;
    }
    return true;
}

// The last item path resolved and its targets, to be given to the next item of the same array.
struct ItemResolution {
    std::string ns;
    std::string property;
    std::string index;
    TargetList targets;
    uint8_t form = 0;

    // The targets of another item of the same array: every target that addressed the item
    // addresses the other one.
    bool reuse(const std::string& itemNS, std::string_view itemProperty, std::string_view itemIndex,
        TargetList& result, uint8_t& resultForm) const
    {
        if (targets.empty() || itemNS != ns || itemProperty != property)
            return false;
        // Assigned into the strings already there, which keep their room from item to item.
        result.resize(targets.size());
        const size_t suffix = index.size() + 4; // "/*[" index "]"
        for (size_t i = 0; i < targets.size(); ++i) {
            const auto& [targetNS, targetPath] = targets[i];
            result[i].first.assign(targetNS);
            if (targetPath.size() > suffix && targetPath.compare(targetPath.size() - suffix, 3, "/*[") == 0
                && targetPath.compare(targetPath.size() - suffix + 3, index.size(), index) == 0
                && targetPath.back() == ']') {
                result[i].second.assign(targetPath, 0, targetPath.size() - suffix + 3);
                result[i].second.append(itemIndex);
                result[i].second += ']';
            } else {
                result[i].second.assign(targetPath);
            }
        }
        resultForm = form;
        return true;
    }
};

// What InsertArrayItem does after the last item of an array while alias processing is off,
// with the array already found.
void appendItem(
    Data& data, ArrayMemo& memo, const std::string& ns, Node& array, const std::string& value, uint32_t form)
{
    CheckValueForm(form);
    if (!memo.registered(ns)) {
        RequireNamespace(ns);
        memo.noteRegistered(ns);
    }
    data.insertItemAt(ns, array.getLastChild(), value, false, form);
}

// The leaves a pass visits, listed before it copies anything: each namespace once, each path
// with the number of its namespace and, for a range of plain items, the last item's index.
class Leaves : public ItemRangeSink {
public:
    struct Leaf {
        size_t ns = 0;
        std::string path;
        size_t last = 0; // not 0: the items 1 to last of the array at path
    };

    void add(const std::string& ns, const std::string& path) override { paths.push_back({number(ns), path}); }
    void addItems(const std::string& ns, const std::string& arrayPath, size_t last) override
    {
        paths.push_back({number(ns), arrayPath, last});
    }

    std::vector<std::string> namespaces;
    std::vector<Leaf> paths;

private:
    size_t number(const std::string& ns)
    {
        if (namespaces.empty() || namespaces.back() != ns)
            namespaces.push_back(ns);
        return namespaces.size() - 1;
    }
};

// The member whose value the others take, as read; read again after every write, which may
// have changed it.
struct Source {
    const std::pair<std::string, std::string>* member = nullptr;
    Reach reach;
    bool read = false;
    bool readable = false;
    std::string value;
    uint32_t form = 0;
};

// Copies the source member's value onto the target member; wrote tells whether a write was
// begun (it may have failed half-way).
void copyValue(XmpMetadata& metadata, ArrayMemo& memo, Source& source,
    const std::pair<std::string, std::string>& target, const Reach& reach, uint8_t aliasForm, bool& wroteHere,
    bool& appended)
{
    Data& data = MetadataAccess::data(metadata);
    const auto& [sourceNS, sourcePath] = *source.member;
    const auto& [targetNS, targetPath] = target;
    if (!source.read) {
        // A simple value is never an array, so reading it answers the form's question too.
        source.readable
            = readNode(memo.lookup(data, sourceNS, sourcePath, source.reach), source.value, source.form);
        source.read = true;
    }
    if (!source.readable)
        return;
    std::string targetProperty, targetItem;
    Node* property = nullptr;
    // The target itself: the property, or its item read from the property found just now.
    const Node* targetNode = nullptr;
    if (reach.arrayLength != 0 && reach.oneStep) {
        // A top-level array and its item, the usual case: the array comes from the memo.
        targetProperty.assign(targetPath, 0, reach.arrayLength);
        targetItem.assign(targetPath, reach.arrayLength + 1);
        NormTree* tree = nullptr;
        property = memo.array(data, targetNS, targetProperty, tree);
        targetNode = property ? tree->itemAt(*property, reach.n) : nullptr;
    } else {
        SplitPropertyPath(targetPath, targetProperty, targetItem);
        property = data.lookup(targetNS, targetItem.empty() ? targetPath : targetProperty);
        const size_t n = itemIndex(targetItem);
        if (targetItem.empty())
            targetNode = property;
        else if (n != 0 && targetPath.size() == targetProperty.size() + 1 + targetItem.size()
            && targetPath.compare(0, targetProperty.size(), targetProperty) == 0)
            targetNode = property ? data.tree(targetNS)->itemAt(*property, n) : nullptr;
        else
            targetNode = data.lookup(targetNS, targetPath);
    }
    const bool targetPresent = property != nullptr;
    const std::string& value = source.value;
    const uint32_t form = source.form;
    std::string existing;
    uint32_t existingForm = 0;
    const bool same
        = readNode(targetNode, existing, existingForm) && existing == value && existingForm == form;
    if (aliasForm == AliasForm::Simple || targetItem.empty()) {
        if (!same) {
            wroteHere = true;
            SetProperty(metadata, targetNS, targetPath, value, form);
        }
        return;
    }
    if (targetPresent) {
        if (same)
            return;
        std::string language = LanguageOf(sourcePath);
        // A source without a language (a simple alias) lands on the target's language item.
        if (language.empty())
            language = LanguageOf(targetPath);
        wroteHere = true;
        if (!language.empty()) {
            setLangAltItem(metadata, targetNS, targetProperty, language, value, form);
        } else {
            appended = true;
            appendItem(data, memo, targetNS, *property, value, form);
        }
        return;
    }
    wroteHere = true;
    if (aliasForm == AliasForm::Alternative) {
        std::string language = LanguageOf(sourcePath);
        if (language.empty())
            language = LanguageOf(targetPath);
        if (!language.empty()) {
            const std::string qualifier(kLangAttribute);
            CreateArray(metadata, targetNS, targetProperty, value, XmpContainerKind::Alternative, &qualifier,
                &language, true, form);
        } else {
            CreateArray(metadata, targetNS, targetProperty, value, XmpContainerKind::Alternative, nullptr,
                nullptr, false, form);
        }
        return;
    }
    CreateArray(metadata, targetNS, targetProperty, value, static_cast<XmpContainerKind>(aliasForm), nullptr,
        nullptr, false, form);
}

// Copies the source member's value onto the target member; any failure ends the copy.
// Answers whether a write was begun.
bool propagate(XmpMetadata& metadata, ArrayMemo& memo, Source& source,
    const std::pair<std::string, std::string>& target, const Reach& reach, uint8_t aliasForm)
{
    const Data& data = MetadataAccess::data(metadata);
    XMP_ASSERT(!(data.features & XmpFeature::AliasProcessing));
    bool wroteHere = false;
    bool appended = false;
    try {
        copyValue(metadata, memo, source, target, reach, aliasForm, wroteHere, appended);
    } catch (...) {
        // A member that cannot take the value keeps its own.
    }
    if (wroteHere) {
        source.read = false;
        // An item appended to an array moves no node the memo holds, unless a change stamp
        // wrote a date or an XML value brought a prefix with it.
        if (!appended || (source.form & XmpValueForm::Xml) || stamping(data))
            memo.forget();
    }
    return wroteHere;
}

// The top-level properties a pass wrote to, to tell whether a second pass would change anything.
class Written {
public:
    Written() { m_properties.reserve(16); }

    void add(const std::string& ns, const std::string& path)
    {
        // Few properties, each written many times (once per item of an array): each is kept once.
        const std::string_view step = std::string_view(path).substr(0, path.find('/'));
        for (const auto& [writtenNS, writtenStep] : m_properties) {
            if (writtenStep == step && writtenNS == ns)
                return;
        }
        m_properties.emplace_back(ns, std::string(step));
    }

    // True when a second pass would end where this one did. That pass removes every alias
    // present with its actual, lists the leaves and copies them as this one did. When this pass
    // wrote only to aliases it made (absent when its copying began) whose actuals are present,
    // that removal leaves the trees as this pass found them before copying, and the second pass
    // makes the same copies again. Anything else (a write to an actual or to an alias that was
    // there, a change stamp) is left to the second pass.
    bool settled(const Data& data, const std::vector<bool>& aliasAtStart) const
    {
        if (m_properties.empty())
            return true;
        if (stamping(data))
            return false;
        std::vector<const Node*> removable;
        size_t row = 0;
        for (const auto& [alias, actual] : Aliases().rows) {
            const Node* node = data.lookup(alias.first, alias.second);
            if (node && present(data, actual.actualNS, actual.actualPath)) {
                if (aliasAtStart[row])
                    return false;
                removable.push_back(node);
            }
            ++row;
        }
        for (const auto& [ns, step] : m_properties) {
            if (step.empty() || step.find_first_of("@*[]=()") != std::string::npos)
                return false;
            const Node* node = data.lookup(ns, step);
            if (node && std::find(removable.begin(), removable.end(), node) == removable.end())
                return false;
        }
        return true;
    }

private:
    std::vector<std::pair<std::string, std::string>> m_properties;
};

// True when two elements hold the same value: the same flags, texts and child elements.
bool sameContent(const Element& a, const Element& b)
{
    uint32_t flagsA = 0, flagsB = 0;
    GetValueFlags(a, flagsA);
    GetValueFlags(b, flagsB);
    if (flagsA != flagsB)
        return false;
    const Node* x = a.getFirstChild();
    const Node* y = b.getFirstChild();
    for (; x && y; x = x->getNextSibling(), y = y->getNextSibling()) {
        if (x->getNodeType() != y->getNodeType())
            return false;
        if (x->getNodeType() == TEXT_NODE) {
            if (x->getNodeValue() != y->getNodeValue())
                return false;
        } else if (x->getNodeType() == ELEMENT_NODE) {
            const auto& ex = static_cast<const Element&>(*x);
            const auto& ey = static_cast<const Element&>(*y);
            if (ex.getNodeName() != ey.getNodeName()
                || ex.getAttribute(kLangAttribute) != ey.getAttribute(kLangAttribute) || !sameContent(ex, ey))
                return false;
        }
    }
    return !x && !y;
}

// The copying part of a synchronisation: each listed leaf, or range of array items, made
// equal across its alias class.
class SyncPass {
public:
    SyncPass(XmpMetadata& metadata, bool& wrote)
        : m_metadata(metadata)
        , m_data(MetadataAccess::data(metadata))
        , m_wrote(wrote)
    { }

    void copy(const Leaves& leaves)
    {
        std::string itemPath;
        for (const auto& [nsNumber, path, last] : leaves.paths) {
            const std::string& ns = leaves.namespaces[nsNumber];
            if (last == 0) {
                copyLeaf(ns, path);
                continue;
            }
            // The first two items one by one: they make the other arrays of the class, and the
            // second leaves its resolution for the rest to reuse.
            for (size_t n = 1; n <= last; n = n == 2 ? appendItems(ns, path, last) : n + 1) {
                itemPath.assign(path);
                itemPath += "/*[";
                itemPath += std::to_string(n);
                itemPath += ']';
                copyLeaf(ns, itemPath);
            }
        }
    }

    bool settled(const std::vector<bool>& aliasAtStart) const
    {
        return m_written.settled(m_data, aliasAtStart);
    }

private:
    // How each target of the leaf at item n is reached, as the targets were reused.
    void reuseReaches(size_t n)
    {
        m_reaches = m_itemReaches;
        for (size_t i = 0; i < m_targets.size(); ++i) {
            if (n == 0 || m_lastN == 0)
                m_reaches[i] = Reach::of(m_targets[i].second);
            else if (m_reaches[i].arrayLength != 0 && m_reaches[i].n == m_lastN)
                m_reaches[i].n = n;
        }
    }

    void copyLeaf(const std::string& ns, const std::string& path)
    {
        // A qualifier travels with its property; copied on its own it would land as a value
        // of the alias.
        if (path.find("/@") != std::string::npos)
            return;
        uint8_t aliasForm = 0;
        std::string_view property, index;
        const bool isItem = splitItemPath(path, property, index);
        if (isItem && m_lastItem.reuse(ns, property, index, m_targets, aliasForm)) {
            // The targets that took the item's index are read at the item's position.
            reuseReaches(itemIndex(std::string_view(path).substr(property.size() + 1)));
        } else {
            bool resolved = false;
            m_data.features |= XmpFeature::AliasProcessing;
            try {
                resolved = ResolveAliasesOnce(m_metadata, ns, path, m_targets, aliasForm);
            } catch (const std::exception&) {
                resolved = false;
            }
            m_data.features &= ~XmpFeature::AliasProcessing;
            if (!resolved)
                return;
            m_reaches.resize(m_targets.size());
            for (size_t i = 0; i < m_targets.size(); ++i)
                m_reaches[i] = Reach::of(m_targets[i].second);
            if (isItem) {
                m_lastItem = {ns, std::string(property), std::string(index), m_targets, aliasForm};
                m_itemReaches = m_reaches;
                m_lastN = itemIndex(std::string_view(path).substr(property.size() + 1));
            }
        }
        Source source;
        for (size_t i = 0; i < m_targets.size(); ++i) {
            const auto& [targetNS, targetPath] = m_targets[i];
            if (readNode(
                    m_memo.lookup(m_data, targetNS, targetPath, m_reaches[i]), source.value, source.form)) {
                source.member = &m_targets[i];
                source.reach = m_reaches[i];
                source.read = source.readable = true;
                break;
            }
        }
        if (!source.member)
            return;
        for (size_t i = 0; i < m_targets.size(); ++i) {
            if (&m_targets[i] != source.member
                && propagate(m_metadata, m_memo, source, m_targets[i], m_reaches[i], aliasForm)) {
                m_wrote = true;
                m_written.add(m_targets[i].first, m_targets[i].second);
            }
        }
    }

    // One target array of a range of items.
    struct Mirror {
        std::string ns;
        std::string step;
        Node* array = nullptr;
        NormTree* tree = nullptr;
        bool prepared = false; // its namespace checked and its tree's change noted
    };

    // The targets of item n of the array, reused from the last item resolved, when each one
    // is "<top-level array>/*[n]": the arrays, the array's own place among them and the form.
    bool itemTargets(const std::string& ns, const std::string& property, size_t n,
        std::vector<Mirror>& mirrors, size_t& own)
    {
        uint8_t form = 0;
        const std::string index = std::to_string(n);
        if (!m_lastItem.reuse(ns, property, index, m_targets, form) || form == AliasForm::Simple)
            return false;
        reuseReaches(n);
        mirrors.clear();
        own = m_targets.size();
        for (size_t i = 0; i < m_targets.size(); ++i) {
            const auto& [targetNS, targetPath] = m_targets[i];
            const Reach& reach = m_reaches[i];
            if (reach.arrayLength == 0 || !reach.oneStep || reach.n != n
                || targetPath.size() != reach.arrayLength + index.size() + 4)
                return false;
            const std::string_view step = std::string_view(targetPath).substr(0, reach.arrayLength);
            for (const Mirror& mirror : mirrors) {
                if (mirror.step == step && mirror.ns == targetNS)
                    return false;
            }
            if (targetNS == ns && step == property) {
                if (own != m_targets.size())
                    return false;
                own = i;
            }
            mirrors.push_back({targetNS, std::string(step), nullptr});
        }
        return own != m_targets.size();
    }

    // Copies the items from n = 3 on of a plain array onto the other arrays of its class, as
    // copyLeaf would item by item, while each of those arrays is present and shorter than n: the
    // array's own item is then the only one readable, no other array holds an item n to
    // compare with, and each takes the item appended after its last one, as appendItem does.
    // Answers the first item not copied.
    size_t appendItems(const std::string& ns, const std::string& property, size_t last)
    {
        constexpr size_t first = 3;
        if (last < first)
            return first;
        std::vector<Mirror> mirrors, later;
        size_t own = 0, laterOwn = 0;
        // The targets of two items show which paths take the item's index.
        if (!itemTargets(ns, property, first + 1, later, laterOwn)
            || !itemTargets(ns, property, first, mirrors, own) || later.size() != mirrors.size()
            || laterOwn != own)
            return first;
        for (size_t i = 0; i < mirrors.size(); ++i) {
            if (later[i].step != mirrors[i].step || later[i].ns != mirrors[i].ns)
                return first;
        }
        Node* array = m_data.lookup(ns, property);
        if (!array || array->getNodeType() != ELEMENT_NODE)
            return first;
        // A change stamp writes the metadata date, which must be none of the arrays.
        const Node* date = stamping(m_data) ? m_data.lookup(Ns::Xap, "MetadataDate") : nullptr;
        for (size_t i = 0; i < mirrors.size(); ++i) {
            Mirror& mirror = mirrors[i];
            mirror.array = i == own ? array : m_data.lookup(mirror.ns, mirror.step);
            if (!mirror.array || mirror.array == date)
                return first;
            for (size_t j = 0; j < i; ++j) {
                if (mirrors[j].array == mirror.array)
                    return first;
            }
            if (i != own && !appendable(*mirror.array, first))
                return first;
            mirror.tree = m_data.tree(mirror.ns);
        }
        NormTree* tree = m_data.tree(ns);
        Node* item = tree->itemAt(*array, first);
        uint32_t form = 0;
        size_t n = first;
        // The array's own items are not written to, so they are read in turn, each value where
        // the item holds it. A value in XML form is left to copyLeaf: it brings a prefix into
        // the tree the arrays are in.
        for (; n <= last && item; ++n, item = item->getNextSibling()) {
            if (item->getNodeType() != ELEMENT_NODE)
                break;
            const std::string* value = simpleValue(static_cast<const Element&>(*item), form);
            if (!value || (form & XmpValueForm::Xml))
                break;
            for (size_t i = 0; i < mirrors.size(); ++i) {
                if (i == own)
                    continue;
                if (n == first) {
                    m_wrote = true;
                    m_written.add(mirrors[i].ns, mirrors[i].step);
                }
                try {
                    append(mirrors[i], *value, form);
                } catch (...) {
                    // A member that cannot take the value keeps its own.
                }
            }
        }
        // The arrays read through the memo took items, and a change stamp may have written.
        m_memo.forget();
        return n;
    }

    // True when the node is an array of fewer than n children that appendItem would add to:
    // its last child an item that is no array itself.
    static bool appendable(const Node& node, size_t n)
    {
        if (node.getNodeType() != ELEMENT_NODE || node.childCount() >= n)
            return false;
        const auto& array = static_cast<const Element&>(node);
        const Node* last = array.getLastChild();
        if (!last || last->getNodeType() != ELEMENT_NODE || PropertyForm(&array) != XmpPropertyForm::Array)
            return false;
        const auto& item = static_cast<const Element&>(*last);
        return IsItemName(item.getNodeName()) && PropertyForm(&item) != XmpPropertyForm::Array;
    }

    // What appendItem does for an array that appendable accepted: an item named as the last
    // one, holding the value, appended after it. The new item is again one appendable takes.
    void append(Mirror& mirror, const std::string& value, uint32_t form)
    {
        CheckValueForm(form);
        if (!mirror.prepared) {
            // Once per array: both answer alike for every item after the first.
            if (!m_memo.registered(mirror.ns)) {
                RequireNamespace(mirror.ns);
                m_memo.noteRegistered(mirror.ns);
            }
            m_data.willChange(mirror.ns);
            mirror.prepared = true;
        }
        auto& array = static_cast<Element&>(*mirror.array);
        const auto& last = static_cast<const Element&>(*array.getLastChild());
        Element* inserted = mirror.tree->appendNewElement(array, last.getNodeName());
        // The new item holds nothing yet: a plain value is just its text.
        if (!value.empty() && form == 0)
            mirror.tree->setText(*inserted, value);
        else if (!value.empty())
            mirror.tree->setValue(*inserted, value, form);
        if (stamping(m_data))
            m_data.recordChange(mirror.ns, *mirror.tree, array, XmpChangeKind::Set);
    }

    XmpMetadata& m_metadata;
    Data& m_data;
    bool& m_wrote;
    ItemResolution m_lastItem;
    TargetList m_targets;
    ArrayMemo m_memo;
    Written m_written;
    // How each target is read: of the last item resolution (its index is lastN), and of the
    // current leaf.
    std::vector<Reach> m_itemReaches, m_reaches;
    size_t m_lastN = 0;
};

} // namespace

bool SyncAliases(XmpMetadata& metadata, bool* changed, bool* settled)
{
    Data& data = MetadataAccess::data(metadata);
    XMP_ASSERT(!(data.features & XmpFeature::AliasProcessing));
    bool unreported = false;
    bool& wrote = changed ? *changed : unreported;
    wrote = false;
    bool unasked = false;
    bool& done = settled ? *settled : unasked;
    done = false;
    try {
        // A packet with no schema of any alias or actual holds none of them: nothing to look up.
        const auto& aliased = Aliases().steps;
        if (std::none_of(data.schemaTrees.begin(), data.schemaTrees.end(),
                [&aliased](const auto& schema) { return aliased.count(schema.first) != 0; })) {
            done = true;
            return true;
        }
        bool copying = false;
        // Which aliases are there when the copying begins.
        std::vector<bool> aliasAtStart;
        aliasAtStart.reserve(Aliases().rows.size());
        for (const auto& [alias, row] : Aliases().rows) {
            const bool hasAlias = present(data, alias.first, alias.second);
            const bool hasActual = present(data, row.actualNS, row.actualPath);
            if (hasAlias && hasActual) {
                wrote = true;
                data.remove(alias.first, alias.second); // the actual's value wins
                // (a packet may hold the same property twice: one removal leaves the other)
                aliasAtStart.push_back(present(data, alias.first, alias.second));
            } else {
                aliasAtStart.push_back(hasAlias);
            }
            copying = copying || hasAlias || hasActual;
        }
        if (!copying) {
            done = true;
            return true;
        }
        // The leaves of the aliased properties, listed before anything is copied.
        Leaves leaves;
        for (const auto& [schemaNS, tree] : data.schemaTrees) {
            const auto steps = aliased.find(schemaNS);
            if (steps == aliased.end())
                continue;
            EnumerateAliasLeaves(
                *tree, leaves, [&](const std::string& step) { return steps->second.count(step) != 0; });
        }
        SyncPass pass(metadata, wrote);
        pass.copy(leaves);
        done = pass.settled(aliasAtStart);
        return true;
    } catch (...) {
        data.features &= ~XmpFeature::AliasProcessing;
        return false;
    }
}

void FlagAliases(XmpMetadata& metadata)
{
    Data& data = MetadataAccess::data(metadata);
    for (const auto& [ns, tree] : data.schemaTrees) {
        for (Element* property = FirstElementChild(tree->root()); property;
             property = NextElementSibling(*property)) {
            AliasRow row;
            std::string step;
            try {
                step = tree->stepName(*property);
            } catch (const std::exception&) {
                continue;
            }
            if (!LookupAlias(ns, step, row))
                continue;
            Node* actual = nullptr;
            try {
                actual = data.findNode(false, row.actualNS, row.actualPath, false);
            } catch (const std::exception&) {
                actual = nullptr; // a failed lookup is no element
            }
            // The alias is left out only where the packet carries its value under the actual.
            if (actual && actual->getNodeType() == ELEMENT_NODE
                && sameContent(*property, static_cast<Element&>(*actual))) {
                property->setNodeFlags(AliasMark::IsAlias);
                actual->setNodeFlags(AliasMark::IsActual);
            } else {
                property->clearNodeFlags(AliasMark::IsAlias);
            }
        }
    }
}

} // namespace XmpKit
