#include "dom/CharacterData.h"

namespace XmpKit {
namespace {

void checkOffset(size_t offset, size_t length)
{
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
    deleteData(offset, count);
    insertData(offset, data);
}

Text::Text(Document* ownerDocument, XPString data)
    : CharacterData(TEXT_NODE, ownerDocument, std::move(data))
{ }

std::unique_ptr<Node> Text::cloneNode(bool) const
{
    auto copy = std::make_unique<Text>(getOwnerDocument(), m_text);
    copyInto(*copy, false);
    return copy;
}

std::unique_ptr<Text> Text::splitText(size_t)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR);
}

ProcessingInstruction::ProcessingInstruction(Document* ownerDocument, XPString target, XPString data)
    : Node(PROCESSING_INSTRUCTION_NODE, ownerDocument, std::move(target))
    , m_data(std::move(data))
{ }

std::unique_ptr<Node> ProcessingInstruction::cloneNode(bool) const
{
    auto copy = std::make_unique<ProcessingInstruction>(getOwnerDocument(), getNodeName(), m_data);
    copyInto(*copy, false);
    return copy;
}

} // namespace XmpKit
