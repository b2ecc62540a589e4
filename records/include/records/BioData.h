#pragma once

// The person part of a record: first and family name with their numbers, and the person's
// events and relations.

#include "records/HandlerResult.h"
#include "records/ItemData.h"

#include <cstdint>
#include <memory>
#include <string>

class CBioData {
public:
    CBioData() = default;
    virtual ~CBioData() = default;
    CBioData(const CBioData&) = delete;
    CBioData& operator=(const CBioData&) = delete;

    // 'fstn' the first name, 'famn' the family name, "" for any other code.
    std::string GetName(uint32_t code) const;
    // Success after setting 'fstn' or 'famn'; NotSupported and no change for any other code.
    HandlerResult SetName(uint32_t code, std::string text);
    // 'fstn' or 'fsti' the first-name number, 'famn' or 'fami' the family-name number, else 0.
    int32_t GetNameCode(uint32_t code) const;

    // Replace a list; the old list is deleted with every item still in it, so move out the
    // items you keep before.
    void SetEventList(std::unique_ptr<ItemList> list) { m_pEvents = std::move(list); }
    void SetRelationList(std::unique_ptr<ItemList> list) { m_pRelations = std::move(list); }

    int32_t m_firstNameNumber = 0;
    int32_t m_familyNameNumber = 0;
    std::unique_ptr<ItemList> m_pEvents; // CEventData items; null when none
    std::unique_ptr<ItemList> m_pRelations; // CRelationData items; null when none

private:
    std::string m_firstName;
    std::string m_familyName;
};
