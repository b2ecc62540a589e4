#pragma once

// The "ToolbarWindow32" class: buttons and separators in rows, with images from an image
// list, texts from a string pool, check and group buttons, flat and list styles with hot
// tracking, and the state saved to and restored from the registry.

#include "platform/commoncontrols.h"

#include <string>
#include <vector>

namespace platform::controls {

class Toolbar {
public:
    Toolbar(HWND window, const CREATESTRUCTA& create);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Draws the whole client area; the control class calls it for every painting message.
    void paint(HDC dc);

private:
    int count() const { return static_cast<int>(m_buttons.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    int indexOf(int command) const;
    std::string textOf(const TBBUTTON& button) const;
    bool showsText(const TBBUTTON& button) const;
    SIZE buttonSize(const TBBUTTON& button) const;
    void layout();
    int buttonAt(POINT point) const;
    LRESULT setState(int command, BYTE state);
    bool insert(int at, const TBBUTTON& button);
    void click(int index);
    void setHot(int index);
    bool save(const TBSAVEPARAMSA& where);
    bool restore(const TBSAVEPARAMSA& where);
    void autosize();
    void paintButton(HDC dc, int index);
    HWND owner() const;

    HWND m_window;
    HWND m_owner = nullptr; // TB_SETPARENT's window, else the parent
    std::vector<TBBUTTON> m_buttons;
    std::vector<RECT> m_rects;
    std::vector<std::string> m_strings;
    HIMAGELIST m_images = nullptr;
    bool m_ownsImages = false;
    SIZE m_bitmapSize{16, 15};
    SIZE m_buttonSize{23, 22};
    DWORD m_exStyle = 0;
    int m_maxTextRows = 1;
    int m_pressed = -1;
    bool m_pressedInside = false;
    int m_hot = -1;
};

} // namespace platform::controls
