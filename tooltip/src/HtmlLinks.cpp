// Link areas, the hovered link and its repaint request, opening links, the animation of image
// strips and the string resources.
#include "tooltip/HtmlDrawer.h"

#include "platform/afx/AppGlobals.h"
#include "platform/shell.h"
#include "platform/user.h"
#include "platform/userresources.h"

namespace {

// Both far edges count as inside: a rectangle from left 10 to right 20 is hit by x = 10 and by x =
// 20.
bool contains(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

} // namespace

void CHtmlDrawer::SetCallbackRepaint(HWND window, UINT message, LPARAM lParam)
{
    // A null window stores an empty Callback, which makes OnSetCursor skip its SendMessage.
    m_repaint = window ? Callback{window, message, lParam} : Callback{};
}

void CHtmlDrawer::SetCallbackLinkMessage(HWND window, UINT message, LPARAM lParam)
{
    m_linkMessage = window ? Callback{window, message, lParam} : Callback{};
}

// Returns an index into m_linkAreas, not a link number. Where areas overlap, the one stored first
// wins. The index holds only until the areas are rebuilt, so callers use it at once.
int CHtmlDrawer::FindLinkArea(POINT point) const
{
    for (size_t i = 0; i < m_linkAreas.size(); ++i)
        if (contains(m_linkAreas[i].rect, point))
            return static_cast<int>(i);
    return -1;
}

bool CHtmlDrawer::OnSetCursor(POINT point)
{
    const int found = FindLinkArea(point);
    if (found < 0) {
        // -2 means no link is hovered. The message goes out on the change alone, so moving about
        // outside the links asks for a single repaint.
        if (m_hoveredLink != -2) {
            m_hoveredLink = -2;
            if (m_repaint.window && m_repaint.message)
                SendMessage(m_repaint.window, m_repaint.message, static_cast<WPARAM>(-2), m_repaint.lParam);
        }
        return false;
    }
    // The repaint below draws again, which makes the link areas anew: what is needed of the
    // area is copied first.
    const int link = m_linkAreas[static_cast<size_t>(found)].link;
    const bool hasTarget = !m_linkAreas[static_cast<size_t>(found)].target.empty();
    // Link numbers are compared, not area indexes, so crossing between two areas of one link sends
    // nothing. The new number is stored before SendMessage, because drawing done inside that call
    // reads it to choose the hover style.
    if (link != m_hoveredLink) {
        m_hoveredLink = link;
        if (m_repaint.window && m_repaint.message)
            SendMessage(m_repaint.window, m_repaint.message, static_cast<WPARAM>(link), m_repaint.lParam);
    }
    if (hasTarget && m_handCursor) {
        SetCursor(m_handCursor);
        return true;
    }
    return false;
}

void CHtmlDrawer::OnLButtonDown(POINT point)
{
    const int found = FindLinkArea(point);
    if (found >= 0)
        RunLink(found);
}

void CHtmlDrawer::RunLink(int area)
{
    if (area < 0 || static_cast<size_t>(area) >= m_linkAreas.size())
        return;
    // Copied: whatever the link starts may lead to a repaint that makes the areas anew.
    const HtmlLinkArea link = m_linkAreas[static_cast<size_t>(area)];
    if (link.target.empty())
        return;
    if (link.kind == kHtmlLinkHref) {
        OpenLink(link.target, SW_SHOW);
    } else if (link.kind == kHtmlLinkMessage && m_linkMessage.window && m_linkMessage.message) {
        // SendMessage returns after the receiver has handled the message, so the pointer into the
        // local copy is valid until then; a receiver that needs the target later has to copy it.
        SendMessage(m_linkMessage.window, m_linkMessage.message,
            reinterpret_cast<WPARAM>(link.target.c_str()), m_linkMessage.lParam);
    }
}

intptr_t CHtmlDrawer::OpenLink(const std::string& target, int show)
{
    LoadHandCursor();
    return platform::controls::OpenAddress("open", target, show);
}

bool CHtmlDrawer::OnTimer()
{
    bool changed = false;
    for (HtmlAnimation& animation : m_animations) {
        if (animation.frameCount <= 0)
            continue;
        // With ticksPerFrame 3, two calls only count and the third moves on a frame; after the
        // last frame comes frame 0.
        if (++animation.tick >= animation.ticksPerFrame) {
            animation.tick = 0;
            animation.currentFrame
                = animation.currentFrame + 1 >= animation.frameCount ? 0 : animation.currentFrame + 1;
            changed = true;
        }
    }
    return changed;
}

std::string CHtmlDrawer::LoadResourceString(UINT id)
{
    if (id == 0)
        return {};
    char buffer[4096] = {};
    const int length = LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

std::string CHtmlDrawer::GetResourceString(UINT id, int index)
{
    const std::string text = LoadResourceString(id);
    if (text.empty() || index < 0)
        return {};
    size_t start = 0;
    // Lines count from 0. For the three lines a, b, c and index 1 the loop leaves start at 2, the
    // next feed is at 3, and "b" is returned. Too few lines give an empty string.
    for (int line = 0; line < index; ++line) {
        const size_t feed = text.find('\n', start);
        if (feed == std::string::npos)
            return {};
        start = feed + 1;
    }
    const size_t feed = text.find('\n', start);
    return text.substr(start, feed == std::string::npos ? std::string::npos : feed - start);
}
