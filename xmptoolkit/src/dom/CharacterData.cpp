/*
 * Gives text and processing-instruction nodes their editing, copying and clearing. Edits check the
 * offset first and then change the node's string in place; copies are made in the arena of the
 * source node. When a node is abandoned, only its string is destroyed.
 */
#include "dom/CharacterData.h"

#include "dom/Document.h"
#include "dom/NodeArena.h"
#include "dom/NodeMaking.h"

namespace XmpKit {
namespace {

void checkOffset(size_t offset, size_t length)
{
    // An offset equal to the length passes, which lets insertData append at the end.
    if (offset > length)
        throw DOMException(DOMException::INDEX_SIZE_ERR);
}

} // namespace

XPString CharacterData::substringData(size_t offset, size_t count) const
{
    checkOffset(offset, m_text.size());
    return m_text.substr(offset, count);
}

void CharacterData::insertData(size_t offset, const XPString& data)
{
    checkOffset(offset, m_text.size());
    m_text.insert(offset, data);
}

void CharacterData::deleteData(size_t offset, size_t count)
{
    checkOffset(offset, m_text.size());
    m_text.erase(offset, count);
}

void CharacterData::replaceData(size_t offset, size_t count, const XPString& data)
{
    // The offset stays valid after the deletion, which removes nothing before it: "abcde" with
    // offset 3 and count 9 becomes "abc", and the insertion at 3 goes to the end.
    deleteData(offset, count);
    insertData(offset, data);
}

void CharacterData::abandon(Node*&) noexcept
{
    // The node itself is never destroyed: only its text goes.
    m_text.~XPString();
}

Text::Text(Document* ownerDocument, std::string_view data)
    : Text(ownerDocument->arena(), data)
{ }

Text::Text(NodeArena& arena, std::string_view data)
    : CharacterData(TEXT_NODE, &arena, data)
{ }

std::unique_ptr<Node> Text::cloneNode(bool) const
{
    auto copy = NodeMaker<Text>::make(arena(), m_text);
    copyInto(*copy, false);
    return copy;
}

std::unique_ptr<Text> Text::splitText(size_t)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR);
}

ProcessingInstruction::ProcessingInstruction(Document* ownerDocument, XPString target, XPString data)
    : ProcessingInstruction(ownerDocument->arena(), target, std::move(data))
{ }

ProcessingInstruction::ProcessingInstruction(NodeArena& arena, std::string_view target, XPString data)
    : Node(PROCESSING_INSTRUCTION_NODE, &arena, &arena.intern(target))
    , m_data(std::move(data))
{ }

void ProcessingInstruction::abandon(Node*&) noexcept
{
    // The target needs nothing here: its name is interned in the arena, not held by the node.
    m_data.~XPString();
}

std::unique_ptr<Node> ProcessingInstruction::cloneNode(bool) const
{
    auto copy = NodeMaker<ProcessingInstruction>::make(arena(), getNodeName(), m_data);
    copyInto(*copy, false);
    return copy;
}

} // namespace XmpKit
