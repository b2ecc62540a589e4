/*
 * Holds one relation as a numeric code and six texts. The setters run each text through
 * StorableText, so a getter may return something other than what was passed in.
 */
#pragma once

// A relation of the person (father, mother, child ...), coded by the table of BioCodes.h,
// with its texts.

#include "records/ItemData.h"
#include "records/StorableText.h"

#include <cstdint>
#include <string>

class CRelationData : public CItemData {
public:
    CRelationData() = default;
    // Copies the code and all six texts through the copy constructor, so later edits of either
    // item leave the other alone.
    std::unique_ptr<CItemData> Clone() const override { return std::make_unique<CRelationData>(*this); }

    std::string GetDate() const { return m_date; } // the birth date
    std::string GetName() const { return m_name; }
    std::string GetParish() const { return m_parish; }
    std::string GetPlace() const { return m_place; }
    std::string GetSource() const { return m_source; }
    std::string GetInfo() const { return m_info; }
    void SetDate(std::string text) { m_date = StorableText(text); }
    void SetName(std::string text) { m_name = StorableText(text); }
    void SetParish(std::string text) { m_parish = StorableText(text); }
    void SetPlace(std::string text) { m_place = StorableText(text); }
    void SetSource(std::string text) { m_source = StorableText(text); }
    void SetInfo(std::string text) { m_info = StorableText(text); }

    int32_t m_code = 1;

    // Public because make_unique in Clone calls it. Declaring it suppresses the implicit default
    // constructor, hence the defaulted one above.
    CRelationData(const CRelationData&) = default;

private:
    std::string m_date;
    std::string m_name;
    std::string m_parish;
    std::string m_place;
    std::string m_source;
    std::string m_info;
};
