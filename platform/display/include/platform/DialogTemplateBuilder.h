/*
 * Builds the template as one growing byte vector. The constructor appends the header, and each
 * control() call appends one item and then rewrites the item count in that header, so the bytes
 * form a complete template after every call. Controls appear in the order they were added.
 */
#pragma once

// Writes dialog templates in the desktop's classic binary layout, for tests and desktop checks.

#include "platform/dialogs.h"

#include <string>
#include <vector>

class DialogTemplateBuilder {
public:
    DialogTemplateBuilder(DWORD style, RECT rect, const std::string& title, WORD pointSize = 8,
        const std::string& face = "MS Shell Dlg")
    {
        // DS_SETFONT tells the reader that a point size and face name follow the title, so a zero
        // pointSize omits both fields.
        dword(style | (pointSize ? DS_SETFONT : 0));
        dword(0);
        m_countAt = m_bytes.size();
        word(0);
        word(static_cast<WORD>(rect.left));
        word(static_cast<WORD>(rect.top));
        word(static_cast<WORD>(rect.right - rect.left));
        word(static_cast<WORD>(rect.bottom - rect.top));
        word(0); // no menu
        word(0); // the dialog class
        text(title);
        if (pointSize) {
            word(pointSize);
            text(face);
        }
    }

    // A control of a predefined class (0x80 Button, 0x81 Edit, 0x82 Static ...).
    DialogTemplateBuilder& control(WORD atom, const std::string& title, WORD id, DWORD style, RECT rect)
    {
        // Each item must start on a four-byte boundary, and titles vary in length: 50 bytes are
        // padded to 52.
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        word(static_cast<WORD>(rect.left));
        word(static_cast<WORD>(rect.top));
        word(static_cast<WORD>(rect.right - rect.left));
        word(static_cast<WORD>(rect.bottom - rect.top));
        word(id);
        // 0xFFFF announces a class atom instead of a class name string.
        word(0xFFFF);
        word(atom);
        text(title);
        word(0); // no creation data
        ++m_count;
        m_bytes[m_countAt] = static_cast<uint8_t>(m_count);
        m_bytes[m_countAt + 1] = static_cast<uint8_t>(m_count >> 8);
        return *this;
    }

    // Points into the vector, so a later control() call may invalidate it.
    LPCDLGTEMPLATEA get() const { return reinterpret_cast<LPCDLGTEMPLATEA>(m_bytes.data()); }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    void word(WORD w)
    {
        // Low byte first: 0x1234 is stored as 34 12.
        m_bytes.push_back(static_cast<uint8_t>(w));
        m_bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    void dword(DWORD d)
    {
        word(static_cast<WORD>(d));
        word(static_cast<WORD>(d >> 16));
    }
    // UTF-8 in, UTF-16 out (the texts tests use are in the basic plane).
    void text(const std::string& s)
    {
        // Expects well-formed UTF-8. The bytes C3 85 give (3 << 6) | 5 = 0xC5, one word.
        for (size_t i = 0; i < s.size();) {
            const auto c = static_cast<unsigned char>(s[i]);
            uint32_t cp = c;
            size_t n = 1;
            if (c >= 0xE0) {
                cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
                n = 3;
            } else if (c >= 0xC0) {
                cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
                n = 2;
            }
            word(static_cast<WORD>(cp));
            i += n;
        }
        word(0);
    }

    std::vector<uint8_t> m_bytes;
    size_t m_countAt = 0;
    WORD m_count = 0;
};
