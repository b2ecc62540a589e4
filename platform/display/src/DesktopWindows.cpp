/*
 * Mirrors top-level windows of the layer into borderless SDL windows, kept by handle in m_windows.
 * update() creates, places, shows or hides an entry and marks it as changed; invalidate() and
 * invalidateWindow() add changed parts, and present() copies them from the screen surface and
 * clears them. Three coordinate systems meet here: the virtual screen, the desktop, which is the
 * virtual screen plus m_origin, and each window's own, in which changed parts are kept. A window
 * destroyed from outside passes through lostFromOutside() into m_lost, from where
 * forgetDestroyed() builds it anew.
 */
#include "DesktopWindows.h"

#include "DesktopX11.h"
#include "DesktopXErrors.h"

#include "platform/gdi_surface.h"
#include "platform/user.h"

#include <algorithm>
#include <string>

namespace platform::display {

namespace {

int widthOf(const RECT& r)
{
    return r.right - r.left;
}

int heightOf(const RECT& r)
{
    return r.bottom - r.top;
}

std::string titleOf(HWND window)
{
    // Titles are cut to 255 characters and the closing zero.
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Menus, drop-down lists and tooltips: pop-ups without a caption take no focus on the desktop.
Uint32 kindFlags(HWND window)
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE));
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared: a
    // pop-up with just a border still counts as one without a caption.
    const bool popup = (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
    if (!popup)
        return (style & WS_THICKFRAME) ? SDL_WINDOW_RESIZABLE : 0;
    char cls[64] = {};
    GetClassNameA(window, cls, sizeof cls);
    // Either sign is enough: a class name containing "tooltip" in lower case, or all three
    // extended styles together. Other pop-ups are treated as menus.
    const bool tooltip = std::string(cls).find("tooltip") != std::string::npos
        || ((exStyle & WS_EX_TOOLWINDOW) && (exStyle & WS_EX_TOPMOST) && (exStyle & WS_EX_NOACTIVATE));
    return SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP
        | (tooltip ? SDL_WINDOW_TOOLTIP : SDL_WINDOW_POPUP_MENU);
}

} // namespace

DesktopWindows::DesktopWindows(POINT origin, std::function<void(SDL_Window*)> created)
    : m_origin(origin)
    , m_created(std::move(created))
{ }

std::unique_ptr<SDL_Window, DesktopWindows::SdlWindowClose> DesktopWindows::create(
    HWND window, const RECT& rect)
{
    const Uint32 kind = kindFlags(window);
    // The size is raised to at least 1 by 1, so an empty rectangle still gives a valid window.
    std::unique_ptr<SDL_Window, SdlWindowClose> desktop(SDL_CreateWindow(titleOf(window).c_str(),
        m_origin.x + rect.left, m_origin.y + rect.top, std::max(widthOf(rect), 1),
        std::max(heightOf(rect), 1), SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | kind));
    if (!desktop)
        return desktop;
    // The window's pixels are set up while it is hidden: should SDL re-create the window for
    // them (SDL_FRAMEBUFFER_ACCELERATION set in the environment), that happens before anyone
    // can see it, and before the settings below are given to the window that stays.
    if (!SDL_GetWindowSurface(desktop.get()))
        SDL_LogWarn(SDL_LOG_CATEGORY_VIDEO, "no pixels for a desktop window yet: %s", SDL_GetError());
    // A dialog stays above its owner.
    if (HWND owner = GetWindow(window, GW_OWNER))
        if (SDL_Window* ownerDesktop = desktopWindowOf(owner))
            SDL_SetWindowModalFor(desktop.get(), ownerDesktop);
    if (m_created)
        m_created(desktop.get());
    return desktop;
}

void DesktopWindows::update(HWND window, const RECT& rect, bool shown)
{
    auto it = m_windows.find(window);
    if (!shown) {
        // Hiding keeps the entry and its stored rectangle. When the window is shown again, the
        // comparisons below are made against that older rectangle and catch up with any move in
        // between.
        if (it != m_windows.end() && it->second.visible) {
            SDL_HideWindow(it->second.desktop.get());
            it->second.visible = false;
        }
        return;
    }
    if (it == m_windows.end()) {
        auto desktop = create(window, rect);
        if (!desktop) {
            SDL_LogWarn(SDL_LOG_CATEGORY_VIDEO, "no desktop window: %s", SDL_GetError());
            return;
        }
        const bool popup = (kindFlags(window) & (SDL_WINDOW_POPUP_MENU | SDL_WINDOW_TOOLTIP)) != 0;
        const unsigned long xid = DesktopX11::windowOf(desktop.get());
        // The entry starts with the rectangle it was created at and as not visible, so the steps
        // below skip moving and sizing and go straight to showing it.
        it = m_windows.emplace(window, Shown{std::move(desktop), rect, false, popup, {}, xid}).first;
    }
    Shown& s = it->second;
    if (s.rect.left != rect.left || s.rect.top != rect.top)
        SDL_SetWindowPosition(s.desktop.get(), m_origin.x + rect.left, m_origin.y + rect.top);
    if (widthOf(s.rect) != widthOf(rect) || heightOf(s.rect) != heightOf(rect))
        SDL_SetWindowSize(s.desktop.get(), std::max(widthOf(rect), 1), std::max(heightOf(rect), 1));
    s.rect = rect;
    if (!s.visible) {
        SDL_ShowWindow(s.desktop.get());
        s.visible = true;
    }
    // Marked whole even after a plain move, since the window then lies over other pixels of the
    // virtual screen.
    invalidateWindow(window);
}

void DesktopWindows::invalidate(const RECT& area)
{
    for (auto& [window, s] : m_windows) {
        RECT part;
        if (!s.visible || !IntersectRect(&part, &area, &s.rect))
            continue;
        // From screen to window coordinates: an area {90,40,130,60} over a window at
        // {100,50,300,250} is cut to {100,50,130,60} and kept as {0,0,30,10}.
        OffsetRect(&part, -s.rect.left, -s.rect.top);
        s.changed.add(part);
    }
}

void DesktopWindows::invalidateWindow(HWND window)
{
    auto it = m_windows.find(window);
    if (it != m_windows.end())
        it->second.changed.add(RECT{0, 0, widthOf(it->second.rect), heightOf(it->second.rect)});
}

size_t DesktopWindows::present()
{
    size_t copied = 0;
    for (auto& [window, s] : m_windows)
        if (s.visible && !s.changed.empty())
            copied += copyToDesktop(s);
    return copied;
}

size_t DesktopWindows::copyToDesktop(Shown& s)
{
    SDL_Surface* target = SDL_GetWindowSurface(s.desktop.get());
    auto screen = gdi::screenSurface();
    // The copy below reads four bytes per pixel, so it can work from a plain 32-bit screen surface
    // alone.
    if (!target || !screen->plain32()) {
        s.changed.clear();
        return 0;
    }
    const RECT onScreen{0, 0, screen->width(), screen->height()};
    const RECT inTarget{0, 0, target->w, target->h};
    std::vector<SDL_Rect> sent;
    size_t copied = 0;
    for (RECT part : s.changed.parts()) {
        // Only what lies both on the virtual screen and in the desktop window can be copied.
        RECT screenPart = part;
        OffsetRect(&screenPart, s.rect.left, s.rect.top);
        if (!IntersectRect(&screenPart, &screenPart, &onScreen))
            continue;
        // Back to window coordinates after the cut. With the window's left edge at -20, a part
        // from 0 to 50 covers -20 to 30 on the screen, is cut to 0 to 30 and becomes 20 to 50
        // here.
        OffsetRect(&screenPart, -s.rect.left, -s.rect.top);
        if (!IntersectRect(&part, &screenPart, &inTarget))
            continue;
        const int w = widthOf(part);
        const int h = heightOf(part);
        // Both cuts above keep this row and column inside the screen surface; for the window at
        // -20 the first column read is -20 + 20 = 0.
        const uint8_t* from
            = screen->row(s.rect.top + part.top) + static_cast<size_t>(s.rect.left + part.left) * 4;
        auto* to = static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(part.top) * target->pitch
            + static_cast<size_t>(part.left) * target->format->BytesPerPixel;
        // SDL's RGB888 takes 32 bits per pixel, with one byte unused. The call converts to
        // whatever format the window's surface has, and each side keeps its own row length.
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, from, static_cast<int>(screen->stride()),
            target->format->format, to, target->pitch);
        sent.push_back(SDL_Rect{part.left, part.top, w, h});
        copied += static_cast<size_t>(w) * static_cast<size_t>(h);
    }
    s.changed.clear();
    // All parts go out in one call, after the last has been copied.
    if (!sent.empty())
        SDL_UpdateWindowSurfaceRects(s.desktop.get(), sent.data(), static_cast<int>(sent.size()));
    return copied;
}

SDL_Window* DesktopWindows::desktopWindowOfX(unsigned long xid) const
{
    // An id of 0 stands for no X window and matches nothing, even where entries hold 0 because the
    // desktop is not X11.
    for (const auto& [window, shown] : m_windows)
        if (xid != 0 && shown.xid == xid)
            return shown.desktop.get();
    return nullptr;
}

HWND DesktopWindows::lostFromOutside(unsigned long xid)
{
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (xid == 0 || it->second.xid != xid)
            continue;
        noteGoneWindow(xid); // SDL's letting go of it reports errors about it
        // Both preparations must come before erase() below, which destroys the SDL window along
        // with the entry.
        DesktopX11::prepareToLetGo(it->second.desktop.get());
        const HWND window = it->first;
        // A hidden window is not queued: it gets a new desktop window when update() next shows it.
        if (it->second.visible)
            m_lost.push_back(window);
        m_windows.erase(it);
        return window;
    }
    return nullptr;
}

void DesktopWindows::forgetDestroyed()
{
    const std::vector<HWND> lost = std::move(m_lost);
    m_lost.clear();
    for (HWND window : lost) {
        RECT rect;
        // Since it was lost, the window may have been destroyed, hidden, or already given a new
        // desktop window by update(); in these cases nothing is made here.
        if (IsWindow(window) && IsWindowVisible(window) && GetWindowRect(window, &rect)
            && !m_windows.count(window))
            update(window, rect, true);
    }
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (!IsWindow(it->first)) {
            // erase() answers the next entry, so the step at the end of the loop must be skipped.
            it = m_windows.erase(it);
            continue;
        }
        if (it->second.visible) {
            const std::string title = titleOf(it->first);
            // Titles are compared here on each call, and SDL is told only of a difference. Hidden
            // windows catch up on a later call, once visible.
            if (title != SDL_GetWindowTitle(it->second.desktop.get()))
                SDL_SetWindowTitle(it->second.desktop.get(), title.c_str());
        }
        ++it;
    }
}

HWND DesktopWindows::windowOf(uint32_t desktopId) const
{
    SDL_Window* desktop = SDL_GetWindowFromID(desktopId);
    // An unknown id gives a null SDL window, which matches no entry because update() stores none
    // without one.
    for (const auto& [window, s] : m_windows)
        if (s.desktop.get() == desktop)
            return window;
    return nullptr;
}

SDL_Window* DesktopWindows::desktopWindowOf(HWND window) const
{
    auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : it->second.desktop.get();
}

bool DesktopWindows::isPopup(HWND window) const
{
    auto it = m_windows.find(window);
    return it != m_windows.end() && it->second.popup;
}

POINT DesktopWindows::toScreen(uint32_t desktopId, int x, int y) const
{
    // For an id that belongs to no entry the rectangle stays zero and the point comes back
    // unchanged.
    RECT rect{};
    if (HWND window = windowOf(desktopId))
        GetWindowRect(window, &rect);
    return POINT{rect.left + x, rect.top + y};
}

} // namespace platform::display
