#pragma once

// A tooltip window that shows a small HTML text in a pop-up with optional round corners, an
// anchor pointing at the cursor, a background effect, a border, a shadow and transparency. The
// owner registers tools, relays its messages, and may fill in the text through a notification
// (WM_NOTIFY, code 1124) right before the tip shows. Five timers drive the tip from hidden
// through appearing and shown to disappearing.

#include "platform/afx/Wnd.h"
#include "tooltip/HtmlDrawer.h"

#include <map>
#include <string>
#include <vector>

struct TooltipToolInfo {
    UINT id = 0;
    RECT rect{}; // in the tool window's client coordinates; empty for the whole window
    std::string text;
    UINT mask = 0; // the fields the tool sets itself (the Mask values)
    UINT styles = 0;
    UINT direction = 0;
    UINT effect = 0;
    UINT behaviour = 0;
    BYTE granularity = 0;
    BYTE transparency = 0;
    COLORREF beginColor = 0;
    COLORREF middleColor = 0;
    COLORREF endColor = 0;

    enum Mask : UINT {
        Styles = 1,
        Effect = 2,
        Colors = 4,
        Direction = 8,
        Behaviour = 16,
        Transparency = 32,
    };
};

struct TooltipDisplayNotify {
    NMHDR hdr{};
    HWND toolWindow = nullptr;
    POINT* point = nullptr; // screen coordinates; the receiver may move it
    TooltipToolInfo* info = nullptr; // the receiver may change the text and any field
};

class CHtmlToolTip : public CWnd {
public:
    static constexpr UINT kDisplayNotify = WM_USER + 100;
    static constexpr UINT kRepaintMessage = WM_USER + 101;
    enum Timer : UINT_PTR { Show = 256, Hide = 257, FadeIn = 258, FadeOut = 259, Animate = 260 };
    enum State { Hidden = 0, Appearing = 1, Shown = 2, Disappearing = 3 };
    enum Behaviour : UINT { ForgetOnHide = 1, Track = 2, KeepOnMove = 4, KeepOverTip = 8, NoHideDelay = 16 };

    CHtmlToolTip();
    ~CHtmlToolTip() override;

    BOOL Create(CWnd* parent, bool balloon = true);
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    void SetDefaultSizes(bool balloon);
    void SetSize(int index, int value);
    int GetSize(int index) const { return index >= 0 && index < 9 ? m_sizes[index] : 0; }
    void SetDefaultBehaviour(UINT bits) { m_defaultBehaviour = bits; }
    void SetDefaultDirection(UINT code) { m_defaultDirection = code; }
    void SetDefaultTransparency(UINT value);
    UINT GetDefaultTransparency() const { return m_defaultTransparency; }
    void SetDefaultColors(COLORREF begin, COLORREF end);
    void SetCssStyles(const char* css);
    void SetNotify(bool on);
    void SetDelays(UINT show, UINT hide)
    {
        m_showDelay = show;
        m_hideDelay = hide;
    }
    void SetFadeSteps(UINT in, UINT out)
    {
        m_fadeInStep = in;
        m_fadeOutStep = out;
    }
    void SetShadow(int offsetX, int offsetY)
    {
        m_shadowX = offsetX;
        m_shadowY = offsetY;
    }
    // Shows the window-information table of the point under the cursor in place of tool texts.
    void SetDebugMode(bool on) { m_debug = on; }

    void AddTool(CWnd* window, const char* text = nullptr, const RECT* rect = nullptr, UINT id = 0);
    void AddToolInfo(CWnd* window, const TooltipToolInfo& info);
    void RemoveAllTools() { m_tools.clear(); }
    const std::vector<TooltipToolInfo>* ToolsOf(HWND window) const;

    LRESULT RelayEvent(MSG* msg);
    void HideTooltip();
    void PopTooltip();

    CHtmlDrawer& GetDrawer() { return m_drawer; }
    int GetState() const { return m_state; }
    UINT GetChosenDirection() const { return m_chosenDirection; }
    BYTE GetCurrentTransparency() const { return m_transparency; }
    HRGN GetWindowRegion() const { return m_region; }
    const RECT& GetTextRect() const { return m_textRect; }
    const RECT& GetBodyRect() const { return m_bodyRect; }
    const RECT& GetWindowRectangle() const { return m_windowRect; }
    const TooltipToolInfo& GetShownTool() const { return m_shownTool; }
    int PaintCount() const { return m_paints; }

    // The body a text takes when shown: its measured size with the margins, top-left at 0, 0.
    RECT MeasureBody(const std::string& text);
    // Placement: the chosen code; the anchor in window coordinates; the window rectangle.
    UINT PlaceTooltip(UINT direction, POINT point, POINT& anchor, RECT& body, RECT& window, RECT& text) const;
    // The tip's outline (body with round corners and anchor triangle) for a window w x h.
    HRGN SetWindowRegion(UINT direction, POINT anchor, int width, int height) const;

    bool FindToolWindow(POINT clientPoint, HWND& window, TooltipToolInfo& info, bool requireTool) const;
    bool FindTool(HWND window, POINT clientPoint, TooltipToolInfo& info) const;
    static bool IsComboBoxControl(HWND window);
    bool IsCursorOverTooltip() const;
    // The HTML of the window-information table for a point in the parent's client coordinates.
    std::string WindowInfoTable(POINT clientPoint) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void OnDrawBorder(HDC dc, HRGN region);

private:
    void onMouseMove(POINT screenPoint);
    void requestTooltip(HWND window, const TooltipToolInfo& info, bool withDelay);
    void showStep(); // timer 256
    bool mayShowFor(HWND tool, POINT cursor) const;
    void hideStep(); // timer 257
    void fadeInStep(); // timer 258
    void fadeOutStep(); // timer 259
    void setAutoHideTimer();
    void startAnimation(); // timer 260, while a shown tip has an animated picture
    void moveTooltip(POINT screenPoint);
    bool isInShownTool(POINT screenPoint) const;
    void displayTooltip(POINT point);
    void outputTooltip(HDC dc, int transparency);
    void repaint();
    void freeResources();
    void forgetShownTool();
    void sendNotify(POINT& point, TooltipToolInfo& info);

    CHtmlDrawer m_drawer;
    HWND m_parent = nullptr;
    HWND m_notify = nullptr;
    bool m_repaintOnRequest = true;
    bool m_debug = false;
    POINT m_lastMouse{};
    HWND m_shownWindow = nullptr;
    TooltipToolInfo m_shownTool;
    bool m_queuedWithDelay = false;
    bool m_queued = false;
    HWND m_nextWindow = nullptr;
    TooltipToolInfo m_nextTool;
    UINT m_chosenDirection = 0;
    BYTE m_transparency = 0;
    int m_state = Hidden;
    COLORREF m_beginColor = 0;
    COLORREF m_middleColor = 0;
    COLORREF m_endColor = 0;
    HBITMAP m_background = nullptr;
    HBITMAP m_screen = nullptr;
    bool m_screenCaptured = false;
    HBRUSH m_borderBrush = nullptr;
    int m_borderWidth = 1;
    int m_borderHeight = 1;
    bool m_shadowGradient = true;
    int m_shadowX = 6;
    int m_shadowY = 6;
    int m_shadowDepthX = 7;
    int m_shadowDepthY = 7;
    BYTE m_shadowDarkness = 50;
    HRGN m_region = nullptr; // the window's outline, shadow included
    HRGN m_tipRegion = nullptr; // the tip alone
    UINT m_hideDelay = 5000;
    UINT m_showDelay = 500;
    UINT m_fadeInStep = 0;
    UINT m_fadeOutStep = 0;
    UINT m_defaultBehaviour = 0;
    UINT m_defaultEffect = 0;
    UINT m_defaultDirection = 16;
    UINT m_defaultStyles = 0;
    BYTE m_defaultGranularity = 0;
    BYTE m_defaultTransparency = 0;
    bool m_fadeIn = true;
    bool m_fadeOut = true;
    int m_sizes[9] = {16, 16, 12, 12, 12, 16, 16, 0, 0};
    RECT m_textRect{};
    RECT m_bodyRect{};
    RECT m_windowRect{};
    std::map<HWND, std::vector<TooltipToolInfo>> m_tools;
    bool m_painting = false; // an output is under way; a repaint asked meanwhile waits for WM_PAINT
    int m_paints = 0;
};
