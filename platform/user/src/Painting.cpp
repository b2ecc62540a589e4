/*
 * Records which parts of each window must be painted, gets them painted and hands out the contexts
 * for drawing. Invalidation gathers in the window as an update region in client coordinates and
 * the flags eraseNeeded, frameNeeded and internalPaint. windowNeedingPaint and paintNow later act
 * on that state, and BeginPaint takes the region away and clips its context to it. Window contexts
 * draw straight onto the screen surface within visibleRegion, and notifyScreen tells the display
 * which area to show. Contexts from the provider and GetDCEx are listed in heldContexts, so
 * showHeldDrawing can show their drawing before they are released.
 */
#include "Painting.h"
#include "NonClient.h"
#include "Rgn.h"
#include "SavedBits.h"
#include "UiState.h"
#include "WindowManager.h"
#include "platform/gdi_surface.h"
#include "platform/userdisplay.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform::user {

namespace {

// The parent's children are ordered from the top down, so the walk stops at the window itself:
// what follows lies beneath it and hides nothing. Hidden siblings are passed over.
void subtractSiblingsAbove(Rgn& area, const Window& window)
{
    auto parent = findWindow(window.parent);
    if (!parent)
        return;
    for (HWND sibling : parent->children) {
        if (sibling == window.handle)
            break;
        if (auto s = findWindow(sibling); s && (s->style & WS_VISIBLE)) {
            Rgn covered(coveredArea(*s));
            area.subtract(covered.get());
        }
    }
}

// Takes a region in client coordinates, cuts it to the client area and merges it into what is
// already pending. The caller keeps ownership of clientRegion, as the work is done on a copy. An
// empty result changes nothing, not even eraseNeeded.
void addToUpdate(Window& window, HRGN clientRegion, bool erase)
{
    Rgn add = Rgn::copyOf(clientRegion);
    add.intersect(
        RECT{0, 0, window.client.right - window.client.left, window.client.bottom - window.client.top});
    if (add.empty())
        return;
    // A window that does not clip its children paints over them: they paint again after it.
    if (!(window.style & WS_CLIPCHILDREN) && !isDesktop(window.handle))
        for (HWND child : window.children) {
            auto c = findWindow(child);
            if (!c || !(c->style & WS_VISIBLE))
                continue;
            Rgn over = Rgn::copyOf(add.get());
            over.intersect(c->rect);
            if (over.empty())
                continue;
            // c->rect is in the parent's client coordinates and c->client in the child's window
            // coordinates, so their sum leads to the child's client coordinates. For a child at
            // (20, 30) whose client area starts at (2, 2), the parent's point (20, 30) becomes
            // (-2, -2), which is on the child's frame.
            over.offset(-(c->rect.left + c->client.left), -(c->rect.top + c->client.top));
            Rgn frame(RECT{-c->client.left, -c->client.top, c->rect.right - c->rect.left - c->client.left,
                c->rect.bottom - c->rect.top - c->client.top});
            // What remains is the child's frame alone. It is checked here because the recursive
            // call cuts the region to the client area and would lose it.
            frame.subtract(RECT{0, 0, c->client.right - c->client.left, c->client.bottom - c->client.top});
            frame.intersect(over.get());
            if (!frame.empty())
                c->frameNeeded = true;
            // Children are erased whatever the caller asked for the parent, since the parent's
            // painting may have covered their background.
            addToUpdate(*c, over.get(), true);
        }
    // release hands the region over to the window, which owns it until BeginPaint or ValidateRect
    // deletes it. In the other branch add keeps its region and only the combined result stays.
    if (!window.update)
        window.update = add.release();
    else
        CombineRgn(window.update, window.update, add.get(), RGN_OR);
    if (erase)
        window.eraseNeeded = true;
}

bool needsPaint(const Window& window)
{
    // An internal paint request counts even without any update region.
    if (window.internalPaint)
        return true;
    if (!window.update)
        return false;
    RECT box;
    // Validating part by part can leave a region that exists but is empty, so the pointer alone
    // proves nothing.
    return GetRgnBox(window.update, &box) != NULLREGION;
}

// Whether a window has painting to do that reaches into a screen area.
bool waitsToPaintIn(const Window& window, const RECT& screenArea)
{
    RECT overlap;
    const RECT whole = screenRectOf(window);
    if (window.frameNeeded && IntersectRect(&overlap, &whole, &screenArea))
        return true;
    if (!window.update)
        return false;
    // Compares bounding boxes, so a region with a gap at the screen area can still answer true.
    // The cost is a paint earlier than needed.
    RECT box;
    if (GetRgnBox(window.update, &box) == NULLREGION)
        return false;
    const POINT origin = clientOriginOf(window);
    OffsetRect(&box, origin.x, origin.y);
    return IntersectRect(&overlap, &box, &screenArea) != FALSE;
}

bool anySavedBits()
{
    auto desktop = findWindow(desktopHandle());
    if (!desktop)
        return false;
    for (HWND top : desktop->children)
        if (auto t = findWindow(top); t && !t->savedBits.empty())
            return true;
    return false;
}

// A window is given a context to draw with: pop-ups over where it may draw no longer keep
// what lies there. Siblings above do not limit the reach, as a pop-up is one of them.
void noteDrawing(const Window& window, bool clientOnly, HRGN extraClip, bool excludeExtra)
{
    // Leaves early when no top-level window holds saved bits, which spares the region work each
    // time a context is taken.
    if (!anySavedBits())
        return;
    Rgn reach(coveredArea(window));
    if (clientOnly)
        reach.intersect(screenClientOf(window));
    if (extraClip && excludeExtra)
        reach.subtract(extraClip);
    else if (extraClip)
        reach.intersect(extraClip);
    forgetSavedBitsUnder(window.handle, reach.get());
}

HDC clientDC(const Window& window, HRGN extraClip)
{
    // extraClip is in screen coordinates, like the visible region it is intersected with. The
    // context's origin is the client corner, so callers draw in client coordinates.
    noteDrawing(window, true, extraClip, false);
    Rgn visible(visibleRegion(window, true, (window.style & WS_CLIPCHILDREN) != 0));
    if (extraClip)
        visible.intersect(extraClip);
    return gdi::CreateSurfaceDC(gdi::screenSurface(), clientOriginOf(window), visible.get());
}

// Reports the bounding box of the context's clip, not what was really drawn. GetClipBox answers in
// the context's coordinates, so the box is moved by the context's origin to reach the screen's. An
// empty clip or an error reports nothing.
void notifyScreen(HDC dc)
{
    RECT box{};
    const int kind = GetClipBox(dc, &box);
    if (kind == NULLREGION || kind == ERROR)
        return;
    POINT origin{};
    GetDCOrgEx(dc, &origin);
    OffsetRect(&box, origin.x, origin.y);
    display().screenChanged(box);
}

// Window contexts taken and not yet given back. A desktop shows drawing at once; here what is
// drawn through a context held across messages (a rubber band held for a whole drag) is shown
// each time the thread waits for input, not only when the context is given back.
std::mutex heldMutex;
// Guarded by heldMutex. The list does not own the contexts.
std::vector<HDC> heldContexts;

HDC holdForScreen(HDC dc)
{
    if (dc) {
        std::lock_guard lock(heldMutex);
        heldContexts.push_back(dc);
    }
    return dc;
}

void letGoOf(HDC dc)
{
    std::lock_guard lock(heldMutex);
    std::erase(heldContexts, dc);
}

} // namespace

// Returns a region in screen coordinates that the caller must delete or wrap in an Rgn. A window
// that is not really visible gives an empty region, not null. The desktop shows only where no
// visible top-level window covers it.
HRGN visibleRegion(const Window& window, bool clientOnly, bool clipChildren)
{
    if (!reallyVisible(window))
        return Rgn().release();
    if (isDesktop(window.handle)) {
        auto screen = gdi::screenSurface();
        Rgn all(RECT{0, 0, screen->width(), screen->height()});
        for (HWND top : window.children)
            if (auto t = findWindow(top); t && (t->style & WS_VISIBLE))
                all.subtract(Rgn(coveredArea(*t)).get());
        return all.release();
    }
    Rgn area(coveredArea(window));
    if (clientOnly)
        area.intersect(screenClientOf(window));
    // Siblings above clip a window that asks for it; top-level windows always do.
    const Window* level = &window;
    // Keeps the current ancestor alive while level points at it; the raw pointer alone would not.
    std::shared_ptr<Window> holder;
    // Climbs through the ancestors as well, since a window that covers the parent also covers this
    // one.
    while (level && !isDesktop(level->handle)) {
        if (isTopLevel(*level) || (level->style & WS_CLIPSIBLINGS))
            subtractSiblingsAbove(area, *level);
        holder = findWindow(level->parent);
        level = holder.get();
    }
    if (clipChildren)
        for (HWND child : window.children)
            if (auto c = findWindow(child); c && (c->style & WS_VISIBLE))
                area.subtract(Rgn(coveredArea(*c)).get());
    return area.release();
}

// Keeps of a region of a child's client area the part that its parents' client areas let show:
// what lies outside is never seen, and painting it would draw nothing.
void keepInsideParents(const Window& window, Rgn& clientRegion)
{
    if (isTopLevel(window))
        return;
    // Each parent's client area is moved into this window's client coordinates. With this client
    // at (100, 100) on screen and the parent's from (90, 90) to (150, 150), the limit is (-10,
    // -10) to (50, 50).
    const RECT client = screenClientOf(window);
    std::shared_ptr<Window> parent = findWindow(window.parent);
    while (parent && !isDesktop(parent->handle)) {
        RECT shown = screenClientOf(*parent);
        OffsetRect(&shown, -client.left, -client.top);
        clientRegion.intersect(shown);
        if (isTopLevel(*parent))
            break;
        parent = findWindow(parent->parent);
    }
}

// A null rect means the whole client area. Visibility is not tested here; InvalidateRect does so
// before it calls.
void invalidateClient(Window& window, const RECT* rect, bool erase)
{
    const RECT all{0, 0, window.client.right - window.client.left, window.client.bottom - window.client.top};
    Rgn r(rect ? *rect : all);
    keepInsideParents(window, r);
    addToUpdate(window, r.get(), erase);
}

void invalidateClientRegion(Window& window, HRGN region, bool erase)
{
    Rgn r = Rgn::copyOf(region);
    keepInsideParents(window, r);
    addToUpdate(window, r.get(), erase);
}

void invalidateWholeWindow(Window& window)
{
    window.frameNeeded = true;
    invalidateClient(window, nullptr, true);
}

void exposeScreenArea(HRGN screenArea)
{
    // Hands each visible window its share of an uncovered screen area: what lies outside the
    // client area sets frameNeeded, and the rest goes to the update region in client coordinates.
    for (HWND h : windowsBelow(desktopHandle())) {
        auto w = findWindow(h);
        if (!w || !reallyVisible(*w))
            continue;
        // A parent that does not clip its children paints under them first (a group box draws
        // only its frame, so what lies inside it is the parent's background).
        Rgn part(visibleRegion(*w, false, (w->style & WS_CLIPCHILDREN) != 0));
        part.intersect(screenArea);
        if (part.empty())
            continue;
        const RECT client = screenClientOf(*w);
        Rgn frame = Rgn::copyOf(part.get());
        frame.subtract(client);
        if (!frame.empty())
            w->frameNeeded = true;
        part.intersect(client);
        part.offset(-client.left, -client.top);
        addToUpdate(*w, part.get(), true);
    }
}

// Finds the first window of the calling thread that needs WM_PAINT, limited to filter and its
// children if one is given. Windows that need nothing but their frame are settled on the way with
// WM_NCPAINT and not returned. A returned window keeps frameNeeded, as BeginPaint draws its frame.
HWND windowNeedingPaint(HWND filter)
{
    const DWORD thread = GetCurrentThreadId();
    for (HWND h : windowsBelow(desktopHandle())) {
        auto w = findWindow(h);
        if (!w || w->threadId != thread || !reallyVisible(*w))
            continue;
        if (filter && h != filter && !IsChild(filter, h))
            continue;
        if (needsPaint(*w))
            return h;
        if (w->frameNeeded) {
            // Cleared before the message is sent, so a request made by the handler itself is not
            // lost. A wParam of 1 stands for the whole frame.
            w->frameNeeded = false;
            deliver(h, WM_NCPAINT, 1, 0);
        }
    }
    return nullptr;
}

// Paints this thread's windows that have work within the area, leaving out except and its
// children. Painting one window can invalidate another, so the walk repeats until a round finds
// nothing, or the limit is reached.
void finishPaintingIn(const RECT& screenArea, HWND except)
{
    const DWORD thread = GetCurrentThreadId();
    // A paint may ask for more; a window that always does is not waited for without end.
    constexpr int kMostRounds = 4;
    for (int round = 0; round < kMostRounds; ++round) {
        bool painted = false;
        for (HWND h : windowsBelow(desktopHandle())) {
            auto w = findWindow(h);
            if (!w || w->threadId != thread || !reallyVisible(*w) || h == except || IsChild(except, h)
                || !waitsToPaintIn(*w, screenArea))
                continue;
            // Gives up the reference before the window's own code runs, so this loop does not keep
            // a window alive that is destroyed there.
            w.reset();
            paintNow(h);
            painted = true;
        }
        if (!painted)
            return;
    }
}

void paintNow(HWND h)
{
    auto w = findWindow(h);
    if (!w || !reallyVisible(*w))
        return;
    // With only the frame outstanding WM_NCPAINT is enough. If the client area needs painting too,
    // WM_PAINT is sent and BeginPaint sees to the frame.
    if (w->frameNeeded && !needsPaint(*w)) {
        w->frameNeeded = false;
        deliver(h, WM_NCPAINT, 1, 0);
        return;
    }
    if (needsPaint(*w)) {
        // Cleared first, so a handler that never calls BeginPaint does not leave the request
        // standing.
        w->internalPaint = false;
        deliver(h, WM_PAINT, 0, 0);
    }
}

void showHeldDrawing()
{
    std::vector<HDC> held;
    {
        std::lock_guard lock(heldMutex);
        held = heldContexts;
    }
    for (HDC dc : held)
        notifyScreen(dc);
}

void installWindowDCProvider()
{
    gdi::WindowDCProvider provider;
    provider.get = [](HWND window, bool whole) -> HDC {
        auto w = findWindow(window);
        if (!w)
            return nullptr;
        // The desktop's context covers the whole surface, has no clip region and is not entered in
        // heldContexts.
        if (isDesktop(window))
            return gdi::CreateSurfaceDC(gdi::screenSurface(), POINT{}, nullptr);
        if (!whole)
            return holdForScreen(clientDC(*w, nullptr));
        noteDrawing(*w, false, nullptr, false);
        Rgn visible(visibleRegion(*w, false, (w->style & WS_CLIPCHILDREN) != 0));
        const RECT r = screenRectOf(*w);
        return holdForScreen(gdi::CreateSurfaceDC(gdi::screenSurface(), POINT{r.left, r.top}, visible.get()));
    };
    provider.release = [](HWND, HDC dc) -> int {
        // The context leaves the list first, so it is not found there after deletion. notifyScreen
        // must come before DeleteDC, since it reads the clip and origin from the context.
        letGoOf(dc);
        notifyScreen(dc);
        return DeleteDC(dc) ? 1 : 0;
    };
    gdi::setWindowDCProvider(provider);
}

} // namespace platform::user

using namespace platform::user;

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint)
{
    auto w = findWindow(window);
    if (!w || !paint)
        return nullptr;
    *paint = PAINTSTRUCT{};
    if (w->frameNeeded) {
        w->frameNeeded = false;
        deliver(window, WM_NCPAINT, 1, 0);
        // The WM_NCPAINT handler may have destroyed the window, so it is looked up again.
        w = findWindow(window);
        if (!w)
            return nullptr;
    }
    ++w->beginPaints;
    HideCaret(window);
    Rgn update;
    // The region is taken out of the window before any drawing, so what is invalidated during the
    // erase or the paint gathers in a new one. Without a pending region update stays empty, and
    // the context's clip is empty too.
    if (w->update) {
        update = Rgn::copyOf(w->update);
        DeleteObject(w->update);
        w->update = nullptr;
    }
    w->internalPaint = false;
    const bool erase = w->eraseNeeded;
    w->eraseNeeded = false;
    paint->rcPaint = update.box();
    Rgn clip = Rgn::copyOf(update.get());
    const POINT origin = clientOriginOf(*w);
    // rcPaint stays in client coordinates, while clientDC expects its clip in screen coordinates.
    clip.offset(origin.x, origin.y);
    paint->hdc = clientDC(*w, clip.get());
    if (erase)
        paint->fErase
            = deliver(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) ? FALSE : TRUE;
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    // Balances the HideCaret in BeginPaint, so each BeginPaint needs its EndPaint.
    ShowCaret(window);
    if (paint->hdc) {
        notifyScreen(paint->hdc);
        DeleteDC(paint->hdc);
    }
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    if (!window)
        window = desktopHandle();
    auto w = findWindow(window);
    if (!w)
        return FALSE;
    // A window that cannot be seen records nothing, yet the call succeeds.
    if (!reallyVisible(*w))
        return TRUE;
    invalidateClient(*w, rect, erase != FALSE);
    return TRUE;
}

BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase)
{
    auto w = findWindow(window);
    if (!w)
        return FALSE;
    if (!region)
        return InvalidateRect(window, nullptr, erase);
    if (reallyVisible(*w))
        invalidateClientRegion(*w, region, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect)
{
    auto w = findWindow(window);
    if (!w)
        return FALSE;
    // A null rect drops all pending client work, including the erase and internal paint requests.
    // A frame still due stays due. With a rect only the region shrinks and the flags are kept.
    if (!rect) {
        if (w->update)
            DeleteObject(w->update);
        w->update = nullptr;
        w->eraseNeeded = false;
        w->internalPaint = false;
    } else if (w->update) {
        CombineRgn(w->update, w->update, Rgn(*rect).get(), RGN_DIFF);
    }
    return TRUE;
}

BOOL ValidateRgn(HWND window, HRGN region)
{
    auto w = findWindow(window);
    if (!w)
        return FALSE;
    if (!region)
        return ValidateRect(window, nullptr);
    if (w->update)
        CombineRgn(w->update, w->update, region, RGN_DIFF);
    return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase)
{
    auto w = findWindow(window);
    if (!w)
        return FALSE;
    RECT box{};
    if (w->update)
        GetRgnBox(w->update, &box);
    if (rect)
        *rect = box;
    // Erases without touching the update region, so the window still gets its paint. The flag is
    // cleared first, so BeginPaint will not erase a second time.
    if (erase && w->eraseNeeded && !IsRectEmpty(&box)) {
        HDC dc = GetDC(window);
        w->eraseNeeded = false;
        deliver(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(window, dc);
    }
    return IsRectEmpty(&box) ? FALSE : TRUE;
}

int GetUpdateRgn(HWND window, HRGN region, BOOL erase)
{
    auto w = findWindow(window);
    if (!w || !region)
        return ERROR;
    RECT box;
    // Called for the erasing; the box is not used. The region is read afterwards because the
    // WM_ERASEBKGND handler may change it.
    GetUpdateRect(window, &box, erase);
    if (!w->update)
        return CombineRgn(region, Rgn().get(), nullptr, RGN_COPY);
    return CombineRgn(region, w->update, nullptr, RGN_COPY);
}

BOOL UpdateWindow(HWND window)
{
    if (!IsWindow(window))
        return FALSE;
    paintNow(window);
    return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags)
{
    if (!window)
        window = desktopHandle();
    auto w = findWindow(window);
    if (!w)
        return FALSE;
    std::vector<HWND> targets{window};
    if (flags & RDW_ALLCHILDREN) {
        targets = windowsBelow(window);
    }
    // The area in screen coordinates, so that children get their own part of it.
    const RECT client = screenClientOf(*w);
    Rgn area;
    // A region takes precedence over a rect, and both arrive in the window's client coordinates.
    // With neither, the area is the client area, or the whole window when RDW_FRAME is set.
    if (region) {
        area = Rgn::copyOf(region);
        area.offset(client.left, client.top);
    } else if (rect) {
        RECT r = *rect;
        OffsetRect(&r, client.left, client.top);
        area = Rgn(r);
    } else {
        area = Rgn((flags & RDW_FRAME) ? screenRectOf(*w) : client);
    }
    for (HWND h : targets) {
        auto t = findWindow(h);
        if (!t || !reallyVisible(*t))
            continue;
        const RECT tc = screenClientOf(*t);
        Rgn part = Rgn::copyOf(area.get());
        part.intersect((flags & RDW_FRAME) ? screenRectOf(*t) : tc);
        if (part.empty())
            continue;
        // Splits the target's share into client and frame parts, as they are recorded differently:
        // one as a region in client coordinates, the other only as a flag.
        Rgn inClient = Rgn::copyOf(part.get());
        inClient.intersect(tc);
        Rgn inFrame = Rgn::copyOf(part.get());
        inFrame.subtract(tc);
        inClient.offset(-tc.left, -tc.top);
        if (flags & RDW_INVALIDATE) {
            addToUpdate(*t, inClient.get(), (flags & RDW_ERASE) != 0);
            if ((flags & RDW_FRAME) && !inFrame.empty())
                t->frameNeeded = true;
            if (flags & RDW_INTERNALPAINT)
                t->internalPaint = true;
        } else if (flags & RDW_VALIDATE) {
            if (t->update)
                CombineRgn(t->update, t->update, inClient.get(), RGN_DIFF);
            if (flags & RDW_NOFRAME)
                t->frameNeeded = false;
            if (flags & RDW_NOERASE)
                t->eraseNeeded = false;
        }
    }
    // Runs after all targets are marked, so no window paints before the others have their regions.
    // Either flag leads to a full paintNow.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        for (HWND h : targets)
            paintNow(h);
    return TRUE;
}

HDC GetDCEx(HWND window, HRGN clip, DWORD flags)
{
    auto w = findWindow(window);
    if (!window || (w && isDesktop(window)))
        return GetDC(nullptr);
    if (!w)
        return nullptr;
    const bool whole = (flags & DCX_WINDOW) != 0;
    Rgn visible(visibleRegion(*w, !whole, (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN)));
    const RECT origin = whole ? screenRectOf(*w) : screenClientOf(*w);
    if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        Rgn c = Rgn::copyOf(clip);
        // The clip is taken relative to the context's origin, which is the window corner with
        // DCX_WINDOW and the client corner otherwise, and moved to the screen to match visible.
        c.offset(origin.left, origin.top);
        noteDrawing(*w, !whole, c.get(), (flags & DCX_EXCLUDERGN) != 0);
        if (flags & DCX_INTERSECTRGN)
            visible.intersect(c.get());
        else
            visible.subtract(c.get());
    } else {
        noteDrawing(*w, !whole, nullptr, false);
    }
    if (clip)
        DeleteObject(clip); // the context takes the region, as the desktop does
    return holdForScreen(platform::gdi::CreateSurfaceDC(
        platform::gdi::screenSurface(), POINT{origin.left, origin.top}, visible.get()));
}

BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* rect, const RECT* clip)
{
    // Scrolling repaints rather than moving pixels: the result a person sees is the same.
    (void)dx;
    (void)dy;
    (void)clip;
    // As no pixels move, the window draws the scrolled content from its own state at the next
    // WM_PAINT. A null rect repaints the whole client area.
    return InvalidateRect(window, rect, TRUE);
}
