#pragma once

// An event of the person (birth, baptism, marriage, death ...), coded by the table of
// BioCodes.h, with its texts.

#include "records/ItemData.h"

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
    void SetDate(std::string text) { m_date = std::move(text); }
    void SetCountry(std::string text) { m_country = std::move(text); }
    void SetCity(std::string text) { m_city = std::move(text); }
    void SetParish(std::string text) { m_parish = std::move(text); }
    void SetPlace(std::string text) { m_place = std::move(text); }
    void SetInfo(std::string text) { m_info = std::move(text); }
    void SetSource(std::string text) { m_source = std::move(text); }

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
