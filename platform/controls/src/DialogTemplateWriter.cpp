/*
 * Builds a dialog template by appending 16-bit words, low byte first, to one byte vector. The
 * constructor writes the header with a control count of zero; each call of control then appends
 * one item and rewrites that count in place, so the bytes are a complete template after every
 * call.
 */
#include "DialogTemplateWriter.h"

#include "platform/codepage.h"

namespace platform::controls {

DialogTemplateWriter::DialogTemplateWriter(DWORD style, RECT rect, std::string_view title)
{
    // DS_SETFONT announces the point size and face name written after the title; without it a
    // reader would take them for something else.
    dword(style | DS_SETFONT);
    dword(0);
    m_countAt = m_bytes.size();
    word(0);
    word(static_cast<WORD>(rect.left));
    word(static_cast<WORD>(rect.top));
    word(static_cast<WORD>(rect.right - rect.left));
    word(static_cast<WORD>(rect.bottom - rect.top));
    word(0); // no menu
    word(0); // the standard dialog class
    text(title);
    word(8);
    text("MS Shell Dlg");
}

DialogTemplateWriter& DialogTemplateWriter::control(
    std::string_view className, std::string_view title, WORD id, DWORD style, RECT rect, DWORD exStyle)
{
    // Items start on 4-byte boundaries: after 50 bytes, two zeros bring the item to 52.
    while (m_bytes.size() % 4)
        m_bytes.push_back(0);
    dword(style | WS_CHILD);
    dword(exStyle);
    word(static_cast<WORD>(rect.left));
    word(static_cast<WORD>(rect.top));
    word(static_cast<WORD>(rect.right - rect.left));
    word(static_cast<WORD>(rect.bottom - rect.top));
    word(id);
    text(className);
    text(title);
    word(0); // no creation data
    ++m_count;
    // The count is patched low byte first: 258 controls give 2, then 1.
    m_bytes[m_countAt] = static_cast<uint8_t>(m_count);
    m_bytes[m_countAt + 1] = static_cast<uint8_t>(m_count >> 8);
    return *this;
}

void DialogTemplateWriter::word(WORD value)
{
    m_bytes.push_back(static_cast<uint8_t>(value));
    m_bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void DialogTemplateWriter::dword(DWORD value)
{
    word(static_cast<WORD>(value));
    word(static_cast<WORD>(value >> 16));
}

void DialogTemplateWriter::text(std::string_view utf8)
{
    // An empty text is just the zero word, with no conversion of zero bytes.
    if (!utf8.empty()) {
        const int length
            = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
        std::vector<WCHAR> wide(static_cast<size_t>(std::max(0, length)));
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
        for (WCHAR c : wide)
            word(static_cast<WORD>(c));
    }
    word(0);
}

} // namespace platform::controls
