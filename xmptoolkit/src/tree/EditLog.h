#pragma once

// The changes one edit made to the property trees, in order, so that an edit that is refused
// part-way can be taken back: nodes added, nodes removed (kept until the edit ends), attributes
// added or given another value, texts replaced. Taking back runs them backwards, so each node a
// change names is where that change left it.

#include "dom/CharacterData.h"
#include "dom/Element.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace XmpKit {

class EditLog {
public:
    // Makes room for one more change, so that noting it after the change cannot fail.
    void prepare() { m_changes.reserve(m_changes.size() + 1); }
    // After a node was linked into its place (prepare first).
    void added(Node& child);
    // Unlinks a child from its parent and keeps it.
    void remove(Node& child);
    // Before an attribute of the element is set (added when it is not there).
    void settingAttribute(Element& element, std::string_view name);
    void settingAttribute(Attr& attribute);
    // Before a text node's data is replaced.
    void settingText(Text& text);

    // Puts every change back, last first, and forgets them.
    void undo() noexcept;
    // Keeps every change (and lets the removed nodes go).
    void clear() noexcept { m_changes.clear(); }

private:
    struct Change {
        enum class Kind : uint8_t { Added, Removed, AttributeAdded, AttributeValue, TextData };
        Kind kind = Kind::Added;
        // Added: the new node; Removed: the parent; AttributeAdded: the element;
        // AttributeValue: the attribute; TextData: the text node.
        Node* node = nullptr;
        Node* next = nullptr; // Removed: the sibling the node stood before
        std::unique_ptr<Node> kept; // Removed: the node with its subtree
        std::string text; // AttributeAdded: the name; otherwise the value before
    };
    static Change note(Change::Kind kind, Node& node, std::string text = {});

    std::vector<Change> m_changes;
};

} // namespace XmpKit
