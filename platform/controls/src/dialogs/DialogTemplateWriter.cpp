/*
 * Builds a dialog template as a run of bytes, low byte first. The constructor writes the header
 * and remembers where the control count lies; control() then appends one item at a time and
 * updates that count, so the template is complete after each call. get() points into the same
 * growing buffer, so fetch it after the last control().
 */
#include "DialogTemplateWriter.h"

#include "platform/codepage.h"

namespace platform::controls {

namespace {

constexpr WORD kPointSize = 8;
constexpr const char* kFace = "MS Shell Dlg";

} // namespace

DialogTemplateWriter::DialogTemplateWriter(DWORD style, RECT rect, const std::string& title)
{
    dword(style | DS_SETFONT);
    dword(0);
    m_countAt = m_bytes.size();
    word(0);
    rectangle(rect);
    word(0); // no menu
    word(0); // the dialog class
    text(title);
    word(kPointSize);
    text(kFace);
}

DialogTemplateWriter& DialogTemplateWriter::control(const std::string& className, const std::string& title,
    int id, DWORD style, RECT rect, DWORD extendedStyle)
{
    // Each item must begin on a four-byte boundary: after 50 bytes, two zeros are added.
    while (m_bytes.size() % 4)
        m_bytes.push_back(0);
    dword(style | WS_CHILD | WS_VISIBLE);
    dword(extendedStyle);
    rectangle(rect);
    word(static_cast<WORD>(id));
    text(className);
    text(title);
    word(0); // no creation data
    ++m_count;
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

void DialogTemplateWriter::text(const std::string& utf8)
{
    // Text that cannot be converted becomes an empty string; its closing zero is still written, so
    // later fields stay in place.
    for (char16_t unit : Utf8ToUtf16(utf8, false).value_or(u""))
        word(unit);
    word(0);
}

void DialogTemplateWriter::rectangle(const RECT& rect)
{
    word(static_cast<WORD>(rect.left));
    word(static_cast<WORD>(rect.top));
    // The template holds width and height, not the far corner: 7 to 60 is written as 53.
    word(static_cast<WORD>(rect.right - rect.left));
    word(static_cast<WORD>(rect.bottom - rect.top));
}

} // namespace platform::controls
