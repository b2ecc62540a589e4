#pragma once

#include "dom/Node.h"

#include <string_view>

namespace XmpKit {

// Text held by a node, edited by byte offsets and counts.
class CharacterData : public Node {
public:
    const XPString& getData() const { return m_text; }
    void setData(const XPString& data) { m_text = data; }
    size_t getLength() const { return m_text.size(); }
    XPString getNodeValue() const override { return m_text; }

    // An offset beyond the length gives DOMException 1; a count running past the end stops
    // at the end.
    XPString substringData(size_t offset, size_t count) const;
    void appendData(const XPString& data) { m_text += data; }
    void insertData(size_t offset, const XPString& data);
    void deleteData(size_t offset, size_t count);
    void replaceData(size_t offset, size_t count, const XPString& data);

    // Appends raw characters (the XML parser merges character data this way).
    void appendCharacters(const char* characters, size_t count) { m_text.append(characters, count); }

protected:
    // The text is copied once, straight into the node.
    CharacterData(uint16_t type, NodeArena* arena, std::string_view data)
        : Node(type, arena, &textNodeName())
        , m_text(data)
    { }

    void abandon(Node*& pending) noexcept override;

    XPString m_text;
};

class Text : public CharacterData {
public:
    Text(Document* ownerDocument, std::string_view data);
    Text(NodeArena& arena, std::string_view data);

    std::unique_ptr<Node> cloneNode(bool deep) const override;
    // Not supported: DOMException 11.
    std::unique_ptr<Text> splitText(size_t offset);
};

class ProcessingInstruction : public Node {
public:
    ProcessingInstruction(Document* ownerDocument, XPString target, XPString data);
    ProcessingInstruction(NodeArena& arena, std::string_view target, XPString data);

    const XPString& getTarget() const { return getNodeName(); }
    const XPString& getData() const { return m_data; }
    void setData(const XPString& data) { m_data = data; }
    XPString getNodeValue() const override { return m_data; }

    std::unique_ptr<Node> cloneNode(bool deep) const override;

protected:
    void abandon(Node*& pending) noexcept override;

private:
    XPString m_data;
};

} // namespace XmpKit
