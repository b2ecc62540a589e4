/*
 * Records tree changes with what is needed to reverse them, and reverses them on undo. Attribute
 * and text changes are noted before they are made, while the old value is still there; an added
 * node is noted after it is linked; remove makes its change itself. Entries hold plain node
 * pointers, and a removed node stays alive in its entry until undo puts it back or the log is
 * cleared.
 */
#include "tree/EditLog.h"

namespace XmpKit {

EditLog::Change EditLog::note(Change::Kind kind, Node& node, std::string text)
{
    Change change;
    change.kind = kind;
    change.node = &node;
    change.text = std::move(text);
    return change;
}

void EditLog::added(Node& child)
{
    m_changes.push_back(note(Change::Kind::Added, child));
}

void EditLog::remove(Node& child)
{
    Node* parent = child.getParentNode();
    Change change = note(Change::Kind::Removed, *parent);
    // The sibling must be read before the child is unlinked, as it marks where undo puts the child
    // back.
    change.next = child.getNextSibling();
    m_changes.reserve(m_changes.size() + 1); // so that keeping the node cannot fail
    change.kept = parent->removeChild(&child);
    m_changes.push_back(std::move(change));
}

void EditLog::settingAttribute(Element& element, std::string_view name)
{
    if (Attr* attribute = element.getAttributeNode(name)) {
        settingAttribute(*attribute);
        return;
    }
    // The attribute does not exist yet, so its name is kept: undo takes it away instead of
    // restoring a value.
    m_changes.push_back(note(Change::Kind::AttributeAdded, element, std::string(name)));
}

void EditLog::settingAttribute(Attr& attribute)
{
    m_changes.push_back(note(Change::Kind::AttributeValue, attribute, attribute.getValue()));
}

void EditLog::settingText(Text& text)
{
    m_changes.push_back(note(Change::Kind::TextData, text, text.getData()));
}

void EditLog::undo() noexcept
{
    // Removing B, then C, from A B C notes C as B's successor. Going backwards puts C back first,
    // so B finds it there.
    for (auto change = m_changes.rbegin(); change != m_changes.rend(); ++change) {
        try {
            switch (change->kind) {
            case Change::Kind::Added:
                if (Node* parent = change->node->getParentNode())
                    parent->removeChild(change->node);
                break;
            case Change::Kind::Removed:
                change->node->insertBefore(std::move(change->kept), change->next);
                break;
            case Change::Kind::AttributeAdded:
                static_cast<Element*>(change->node)->takeAttribute(change->text);
                break;
            case Change::Kind::AttributeValue:
                static_cast<Attr*>(change->node)->setValue(change->text);
                break;
            case Change::Kind::TextData:
                static_cast<Text*>(change->node)->setData(change->text);
                break;
            }
        } catch (...) {
            // Only running out of memory; what can be put back still is.
        }
    }
    m_changes.clear();
}

} // namespace XmpKit
