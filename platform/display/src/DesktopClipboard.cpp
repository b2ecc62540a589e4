/*
 * Carries text between the two clipboards, with m_last as the shared guard: each direction stops
 * when the text equals it, so text just passed one way is not echoed back the other way.
 */
#include "DesktopClipboard.h"

#include "platform/user.h"

#include <SDL.h>

#include <cstring>
#include <memory>

namespace platform::display {

namespace {

struct SdlFree {
    void operator()(char* text) const { SDL_free(text); }
};

bool programText(std::string& text)
{
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(nullptr))
        return false;
    bool found = false;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const auto* bytes = static_cast<const char*>(GlobalLock(block))) {
            // The block's size bounds the search for the terminator, so text without one is not
            // read past its end.
            text.assign(bytes, strnlen(bytes, GlobalSize(block)));
            found = true;
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return found;
}

} // namespace

void DesktopClipboard::sendChanges()
{
    std::string text;
    if (!programText(text) || text == m_last)
        return;
    // Set before SDL is called, so that takeDesktopText finds its own text if the desktop reports
    // this change.
    m_last = text;
    SDL_SetClipboardText(text.c_str());
}

void DesktopClipboard::takeDesktopText()
{
    if (!SDL_HasClipboardText())
        return;
    std::unique_ptr<char, SdlFree> desktop(SDL_GetClipboardText());
    if (!desktop || m_last == desktop.get())
        return;
    m_last = desktop.get();
    // One byte more for the terminator: "abc" takes 4.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, m_last.size() + 1);
    if (!block)
        return;
    if (auto* bytes = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(bytes, m_last.c_str(), m_last.size() + 1);
        GlobalUnlock(block);
    }
    if (!OpenClipboard(nullptr)) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    // Once accepted, the block belongs to the clipboard; it is freed here only when refused.
    if (!SetClipboardData(CF_TEXT, block))
        GlobalFree(block);
    CloseClipboard();
}

} // namespace platform::display
