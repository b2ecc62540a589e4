#pragma once

// A coordinate of a record: its system (Type) and four values, which the editor interprets.

#include <cstdint>
#include <string>

class Coordinate {
public:
    Coordinate(int32_t type, int32_t x, int32_t y, int32_t z, int32_t r)
        : m_type(type)
        , m_x(x)
        , m_y(y)
        , m_z(z)
        , m_r(r)
    { }
    virtual ~Coordinate() = default;

    // Each value in decimal.
    std::string GetXText() const { return std::to_string(m_x); }
    std::string GetYText() const { return std::to_string(m_y); }
    std::string GetZText() const { return std::to_string(m_z); }
    std::string GetRText() const { return std::to_string(m_r); }

    std::string m_text; // empty in every coordinate the record layer makes
    int32_t m_type = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_z = 0;
    int32_t m_r = 0;
};
