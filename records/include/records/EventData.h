#pragma once

// An event of the person (birth, baptism, marriage, death ...), coded by the table of
// BioCodes.h, with its texts.

#include "records/ItemData.h"
#include "records/StorableText.h"

#include <cstdint>
#include <string>

class CEventData : public CItemData {
public:
    CEventData() = default;
    std::unique_ptr<CItemData> Clone() const override { return std::make_unique<CEventData>(*this); }

    std::string GetDate() const { return m_date; }
    std::string GetCountry() const { return m_country; }
    std::string GetCity() const { return m_city; }
    std::string GetParish() const { return m_parish; }
    std::string GetPlace() const { return m_place; }
    std::string GetInfo() const { return m_info; }
    std::string GetSource() const { return m_source; }
    void SetDate(std::string text) { m_date = StorableText(text); }
    void SetCountry(std::string text) { m_country = StorableText(text); }
    void SetCity(std::string text) { m_city = StorableText(text); }
    void SetParish(std::string text) { m_parish = StorableText(text); }
    void SetPlace(std::string text) { m_place = StorableText(text); }
    void SetInfo(std::string text) { m_info = StorableText(text); }
    void SetSource(std::string text) { m_source = StorableText(text); }

    // "Country, City, Place", both separators always present (the parish is not part of it).
    std::string GetPlaceText() const { return m_country + ", " + m_city + ", " + m_place; }

    int32_t m_code = 1;

    CEventData(const CEventData&) = default;

private:
    std::string m_date;
    std::string m_country;
    std::string m_city;
    std::string m_parish;
    std::string m_place;
    std::string m_info;
    std::string m_source;
};
