#pragma once

// Writes dialog templates in the classic binary layout (texts in UTF-16, items on 4-byte
// boundaries) for the dialogs this layer builds itself: message boxes and common dialogs.

#include "platform/dialogs.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::controls {

class DialogTemplateWriter {
public:
    // A rectangle in dialog units; the font is the dialog font at 8 points.
    DialogTemplateWriter(DWORD style, RECT rect, std::string_view title);

    // A control of a class named by its text ("Button", "SysListView32" ...).
    DialogTemplateWriter& control(std::string_view className, std::string_view text, WORD id, DWORD style,
        RECT rect, DWORD exStyle = 0);

    LPCDLGTEMPLATEA get() const { return reinterpret_cast<LPCDLGTEMPLATEA>(m_bytes.data()); }

private:
    void word(WORD value);
    void dword(DWORD value);
    void text(std::string_view utf8);

    std::vector<uint8_t> m_bytes;
    size_t m_countAt = 0;
    WORD m_count = 0;
};

} // namespace platform::controls
