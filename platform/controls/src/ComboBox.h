#pragma once

// The "ComboBox" class: a field (an edit child for CBS_DROPDOWN, a drawn one for
// CBS_DROPDOWNLIST) over a list box that drops down as a pop-up. The items live in the list
// box; CB_ messages are passed to it.

#include "platform/standardcontrols.h"

#include <string>

namespace platform::controls {

class ComboBox {
public:
    static constexpr int kEditId = 1001;

    ComboBox(HWND window, const CREATESTRUCTA& create);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Draws the whole client area; the control class calls it for every painting message.
    void paint(HDC dc);

private:
    bool hasEdit() const;
    int fieldHeight() const;
    RECT buttonRect() const;
    int selection() const;
    // The item of the dropped list under a point of the combo box, or -1.
    int listItemAt(POINT inCombo) const;
    std::string itemText(int index) const;
    void create(const CREATESTRUCTA& create);
    void showSelectionInField();
    void setFieldText(const std::string& text);
    void dropDown();
    void closeUp(bool accept);
    void choose(int index);
    void onListNotification(WORD code);
    void onEditNotification(WORD code);
    bool onKey(WPARAM key);

    HWND m_window;
    HWND m_list = nullptr;
    HWND m_edit = nullptr;
    int m_droppedHeight = 100;
    bool m_dropped = false;
    bool m_focused = false;
    bool m_settingText = false; // the combo box changes its own edit: no CBN_EDITCHANGE
    int m_selectionWhenDropped = -1;
};

} // namespace platform::controls
