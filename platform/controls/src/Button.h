#pragma once

// The "Button" class: push buttons, check boxes, radio buttons, group boxes and owner-drawn
// buttons, in the classic look.

#include "platform/standardcontrols.h"

namespace platform::controls {

class Button {
public:
    Button(HWND window, const CREATESTRUCTA& create);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Draws the whole client area; the control class calls it for every painting message.
    void paint(HDC dc);

private:
    DWORD type() const;
    bool isCheckType() const;
    bool isPushLike() const;
    void setPushed(bool pushed);
    void press();
    void release(bool click);
    void click();
    void checkRadioGroup();
    LRESULT dialogCode() const;
    void paintPush(HDC dc, const RECT& client, bool down);
    void paintCheck(HDC dc, const RECT& client);
    void paintGroup(HDC dc, const RECT& client);
    void paintOwnerDrawn(HDC dc, const RECT& client);
    void paintLabel(HDC dc, RECT area, UINT format, bool enabled);
    void redraw();

    HWND m_window;
    WPARAM m_check = BST_UNCHECKED;
    bool m_pushed = false;
    bool m_tracking = false;
    bool m_focused = false;
    bool m_spaceDown = false;
    HANDLE m_image = nullptr;
    UINT m_imageType = IMAGE_BITMAP;
};

} // namespace platform::controls
