#include "enumerate/Paths.h"
#include "text/NumberText.h"
#include "tree/DOMWalker.h"
#include "tree/NormTree.h"
#include "tree/PropertyForms.h"
#include "xmptoolkit/XmpErrors.h"

#include <vector>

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

    // The items of a top-level array of plain items go to the sink as one range.
    void takeItemRanges(ItemRangeSink& ranges) { m_ranges = &ranges; }

    bool startElement(Element& element) override
    {
        if (&element == &m_start)
            return true;
        stepOf(element, m_step);
        if (m_step.empty())
            return true;
        if (m_keep && m_depth == 0 && !(*m_keep)(m_step))
            return false;
        // The paths of the open elements are kept in strings that keep their room from one
        // element to the next.
        if (m_paths.size() == m_depth)
            m_paths.emplace_back();
        std::string& path = m_paths[m_depth];
        if (m_depth == 0) {
            path = m_step;
        } else {
            path.assign(m_paths[m_depth - 1]);
            path += '/';
            path += m_step;
        }
        if (m_levels != 0 && m_depth == static_cast<size_t>(m_levels) - 1) {
            m_list.add(m_tree.schemaNS(), path);
            return false;
        }
        ++m_depth;
        if (element.getAttributes() && element.getAttributeNode(kLangAttribute) && languageListed(element))
            m_list.add(m_tree.schemaNS(), path + "/@" + std::string(kLangAttribute));
        int elements = 0, texts = 0;
        CountChildren(&element, elements, texts);
        uint32_t flags = 0;
        GetValueFlags(element, flags);
        if ((elements > 0 && flags != 0) || (elements == 0 && texts <= 1))
            m_list.add(m_tree.schemaNS(), path);
        if (m_ranges && m_depth == 1 && plainItems(element)) {
            m_ranges->addItems(m_tree.schemaNS(), path, element.childCount());
            --m_depth;
            return false;
        }
        return true;
    }

    void endElement(Element&) override
    {
        if (m_depth > 0)
            --m_depth;
    }

    void otherNode(Node& node) override
    {
        throw xmp_bad_xmp(std::string("Unknown node type: ") + NodeTypeName(node.getNodeType()));
    }

private:
    // True when the element has two children or more and each would be listed as
    // "<path>/*[n]" (and perhaps its language) with nothing below: an element named as an
    // item, no language item, holding at most one text.
    static bool plainItems(const Element& element)
    {
        const Node* first = element.getFirstChild();
        if (!first || !first->getNextSibling())
            return false;
        // The items of an array share one name string (their document keeps one of each name),
        // so a name is looked at once, not once per item.
        const XPString* name = nullptr;
        bool alternative = false;
        for (const Node* child = first; child; child = child->getNextSibling()) {
            if (child->getNodeType() != ELEMENT_NODE)
                return false;
            const auto& item = static_cast<const Element&>(*child);
            if (&item.getNodeName() != name) {
                name = &item.getNodeName();
                if (!IsItemName(*name))
                    return false;
                alternative = *name == kAltItem;
            }
            if (alternative && item.getAttributeNode(kLangAttribute))
                return false;
            const Node* text = item.getFirstChild();
            if (text && (text->getNodeType() != TEXT_NODE || text->getNextSibling()))
                return false;
        }
        return true;
    }

    static bool languageListed(const Element& element)
    {
        const Element* parent = ParentElement(element);
        if (parent && PropertyForm(parent) == XmpPropertyForm::Array)
            return ArrayKind(*parent) != XmpContainerKind::Alternative;
        return PropertyForm(&element) == XmpPropertyForm::Simple;
    }

    // The canonical step; item positions are counted on from the previous sibling, so long
    // arrays are listed in linear time.
    void stepOf(const Element& element, std::string& step)
    {
        if (!IsItemName(element.getNodeName())
            || (element.getNodeName() == kAltItem && element.getAttributeNode(kLangAttribute))) {
            step = m_tree.stepName(element);
            return;
        }
        // The item read last among the children of each open element: the siblings of one
        // parent are at one depth, and a parent whose entry a cousin took counts anew.
        if (m_positions.size() <= m_depth)
            m_positions.resize(m_depth + 1);
        Position& known = m_positions[m_depth];
        const Node* parent = element.getParentNode();
        size_t position = 0;
        if (known.parent == parent && known.item && known.item == element.getPreviousSibling())
            position = known.position + 1;
        else
            position = ItemPosition(element);
        known = {parent, &element, position};
        step.assign("*[");
        step += UnsignedToText(static_cast<uint32_t>(position));
        step += ']';
    }

    NormTree& m_tree;
    Element& m_start;
    PathSink& m_list;
    int32_t m_levels;
    const std::function<bool(const std::string&)>* m_keep;
    ItemRangeSink* m_ranges = nullptr;
    struct Position {
        const Node* parent = nullptr;
        const Node* item = nullptr;
        size_t position = 0;
    };

    size_t m_depth = 0;
    std::vector<std::string> m_paths;
    std::string m_step;
    std::vector<Position> m_positions;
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

void EnumerateAliasLeaves(
    NormTree& tree, ItemRangeSink& list, const std::function<bool(const std::string&)>& keep)
{
    PropertyEnumerator walker(tree, tree.root(), list, 0, &keep);
    walker.takeItemRanges(list);
    DOMWalker::walk(walker, &tree.root());
}

} // namespace XmpKit
