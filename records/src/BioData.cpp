/*
 * Reads and writes a person's two names, and reads their numbers, by field code.
 */
#include "records/BioData.h"

#include "records/FieldCodes.h"
#include "records/HandlerResult.h"
#include "records/StorableText.h"

std::string CBioData::GetName(uint32_t code) const
{
    if (code == FieldCode::FamilyName)
        return m_familyName;
    if (code == FieldCode::FirstName)
        return m_firstName;
    return {};
}

// The text is stored as StorableText returns it; an unknown code changes nothing.
HandlerResult CBioData::SetName(uint32_t code, std::string text)
{
    if (code == FieldCode::FamilyName)
        m_familyName = StorableText(text);
    else if (code == FieldCode::FirstName)
        m_firstName = StorableText(text);
    else
        return HandlerResult::NotSupported;
    return HandlerResult::Success;
}

int32_t CBioData::GetNameCode(uint32_t code) const
{
    // The name's own code also leads to its number, whereas GetName does not take the number's
    // code.
    if (code == FieldCode::FamilyNameNumber || code == FieldCode::FamilyName)
        return m_familyNameNumber;
    if (code == FieldCode::FirstNameNumber || code == FieldCode::FirstName)
        return m_firstNameNumber;
    // A stored zero gives the same answer as an unknown code.
    return 0;
}
