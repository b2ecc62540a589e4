#include "enumerate/Paths.h"
#include "text/NumberText.h"
#include "tree/DOMWalker.h"
#include "tree/NormTree.h"
#include "tree/PropertyForms.h"
#include "xmptoolkit/XmpErrors.h"

#include <unordered_map>

namespace XmpKit {
namespace {

class PropertyEnumerator : public DOMWalker {
public:
    PropertyEnumerator(NormTree& tree, Element& start, PathSink& list, int32_t levels,
        const std::function<bool(const std::string&)>* keep = nullptr)
        : m_tree(tree)
        , m_start(start)
        , m_list(list)
        , m_levels(levels)
        , m_keep(keep)
    { }

    bool startElement(Element& element) override
    {
        if (&element == &m_start)
            return true;
        const std::string step = stepOf(element);
        if (step.empty())
            return true;
        if (m_keep && m_stack.empty() && !(*m_keep)(step))
            return false;
        const std::string path = m_stack.empty() ? step : m_stack.back() + "/" + step;
        if (m_levels != 0 && m_stack.size() == static_cast<size_t>(m_levels) - 1) {
            m_list.add(m_tree.schemaNS(), path);
            return false;
        }
        m_stack.push_back(path);
        if (element.getAttributes() && element.getAttributeNode(kLangAttribute) && languageListed(element))
            m_list.add(m_tree.schemaNS(), path + "/@" + kLangAttribute);
        int elements = 0, texts = 0;
        CountChildren(&element, elements, texts);
        uint32_t flags = 0;
        GetValueFlags(element, flags);
        if ((elements > 0 && flags != 0) || (elements == 0 && texts <= 1))
            m_list.add(m_tree.schemaNS(), path);
        return true;
    }

    void endElement(Element&) override
    {
        if (!m_stack.empty())
            m_stack.pop_back();
    }

    void otherNode(Node& node) override
    {
        throw xmp_bad_xmp(std::string("Unknown node type: ") + NodeTypeName(node.getNodeType()));
    }

private:
    static bool languageListed(const Element& element)
    {
        const Element* parent = ParentElement(element);
        if (parent && PropertyForm(parent) == XmpPropertyForm::Array)
            return ArrayKind(*parent) != XmpContainerKind::Alternative;
        return PropertyForm(&element) == XmpPropertyForm::Simple;
    }

    // The canonical step; item positions are counted on from the previous sibling, so long
    // arrays are listed in linear time.
    std::string stepOf(const Element& element)
    {
        if (!IsItemName(element.getNodeName())
            || (element.getNodeName() == kAltItem && element.getAttributeNode(kLangAttribute)))
            return m_tree.stepName(element);
        const Node* parent = element.getParentNode();
        size_t position = 0;
        if (const auto known = m_positions.find(parent);
            known != m_positions.end() && known->second.first == element.getPreviousSibling())
            position = known->second.second + 1;
        else
            position = ItemPosition(element);
        m_positions[parent] = {&element, position};
        return "*[" + UnsignedToText(static_cast<uint32_t>(position)) + "]";
    }

    NormTree& m_tree;
    Element& m_start;
    PathSink& m_list;
    int32_t m_levels;
    const std::function<bool(const std::string&)>* m_keep;
    std::vector<std::string> m_stack;
    std::unordered_map<const Node*, std::pair<const Node*, size_t>> m_positions;
};

} // namespace

void EnumerateTree(NormTree& tree, Element* start, Paths& list, int32_t levels)
{
    Element& from = start ? *start : tree.root();
    PropertyEnumerator walker(tree, from, list, levels);
    DOMWalker::walk(walker, &from);
}

void EnumerateProperties(NormTree& tree, PathSink& list, const std::function<bool(const std::string&)>& keep)
{
    PropertyEnumerator walker(tree, tree.root(), list, 0, &keep);
    DOMWalker::walk(walker, &tree.root());
}

} // namespace XmpKit
