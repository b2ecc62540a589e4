#pragma once

// Writes a dialog template in the desktop's classic binary layout, so that the layer's own
// dialogs are made by the dialog manager like any program's.

#include "platform/dialogs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::controls {

class DialogTemplateWriter {
public:
    // `rect` in dialog units; the font is the shell's dialog font at 8 points.
    DialogTemplateWriter(DWORD style, RECT rect, const std::string& title);

    // A control of a class named by its text ("Button", "SysListView32" ...); WS_CHILD and
    // WS_VISIBLE are added.
    DialogTemplateWriter& control(const std::string& className, const std::string& title, int id, DWORD style,
        RECT rect, DWORD extendedStyle = 0);

    LPCDLGTEMPLATEA get() const { return reinterpret_cast<LPCDLGTEMPLATEA>(m_bytes.data()); }

private:
    void word(WORD value);
    void dword(DWORD value);
    void text(const std::string& utf8);
    void rectangle(const RECT& rect);

    std::vector<uint8_t> m_bytes;
    size_t m_countAt = 0;
    WORD m_count = 0;
};

} // namespace platform::controls
