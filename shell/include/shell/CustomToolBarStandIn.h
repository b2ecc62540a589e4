/*
 * Creates a combo box or button as a child of the toolbar and lays it over the separator with the
 * same command id. That shared id ties slot to control, so it must be unique on the bar. The
 * toolbar owns the controls; callers get plain pointers.
 */
#pragma once

// Stand-in for the customisable toolbar until it lands: a toolbar that carries child controls
// in separator slots, with the two operations the main window uses.

#include "platform/afx.h"

#include <memory>
#include <vector>

class CCustomToolBar : public CToolBar {
public:
    CWnd* InsertControl(
        CRuntimeClass* runtimeClass, LPCSTR text, CRect& rect, UINT id, DWORD style, BOOL addSlot)
    {
        style |= WS_CHILD | WS_VISIBLE;
        std::unique_ptr<CWnd> control;
        BOOL made = FALSE;
        if (runtimeClass->IsDerivedFrom(RUNTIME_CLASS(CComboBox))) {
            auto combo = std::make_unique<CComboBox>();
            made = combo->Create(style, rect, this, id);
            control = std::move(combo);
        } else if (runtimeClass->IsDerivedFrom(RUNTIME_CLASS(CButton))) {
            auto button = std::make_unique<CButton>();
            made = button->Create(text, style, rect, this, id);
            control = std::move(button);
        }
        // Leaving before the slot is added means a failed or unsupported control leaves no empty
        // gap.
        if (!made)
            return nullptr;
        if (addSlot)
            AddButton(-1, nullptr, id, 0, TBSTYLE_SEP);
        const int index = CommandToIndex(id);
        if (index >= 0) {
            // For a separator the image argument is its width in pixels.
            SetButtonInfo(index, id, TBBS_SEPARATOR, rect.Width());
            CRect slot;
            GetItemRect(index, &slot);
            // Centres the control: slot top 2, heights 22 and 18 give 4. A taller rectangle, 200,
            // gives -87, so the slot's top is used.
            const int top = slot.top + (slot.Height() - rect.Height()) / 2;
            control->SetWindowPos(
                nullptr, slot.left, top > 0 ? top : slot.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            control->SetFont(GetFont());
        }
        // Growing the vector moves only the owning pointers, so addresses returned earlier stay
        // valid.
        m_controls.push_back(std::move(control));
        return m_controls.back().get();
    }

    BOOL AddButton(int image, LPCSTR text, UINT id, DWORD_PTR data, BYTE style)
    {
        TBBUTTON button;
        button.iBitmap = image;
        button.idCommand = static_cast<int>(id);
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = style;
        button.dwData = data;
        button.iString = -1;
        return GetToolBarCtrl().AddButtons(1, &button);
    }

private:
    std::vector<std::unique_ptr<CWnd>> m_controls;
};
