// Measuring and drawing the items of owner-drawn menus, in the flat look with its icon bar
// or the raised look.

#include "controls/OwnerMenu.h"

#include "OwnerMenuState.h"
#include "platform/afx/AppGlobals.h"
#include "platform/afx/Wnd.h"
#include "platform/systemparameters.h"

#include <algorithm>

using controls_detail::ownerMenuState;

namespace controls_detail {

// The caller deletes the font. The fallback is a stock object, on which DeleteObject does no harm,
// so callers need not tell them apart.
HFONT createMenuFont()
{
    NONCLIENTMETRICSA metrics;
    if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    return ::CreateFontIndirectA(&metrics.lfMenuFont);
}

} // namespace controls_detail

namespace {

// The gap beside the image in the active look.
int imageGap()
{
    // MeasureItem and drawFlat both take the gap from here, so the measured width and the drawn
    // icon bar agree.
    return COwnerMenu::IsFlatLook() && COwnerMenu::GetSettings().imageVariants ? 7 : 4;
}

std::string utf8(const std::u16string& text)
{
    // Text that cannot be converted becomes empty, and the item is then drawn without it.
    return platform::Utf16ToUtf8(text, false).value_or(std::string());
}

void drawTick(CDC* dc, const CRect& box, COLORREF color, bool dot)
{
    // Centres the mark in the box, or starts at its edge when the box is narrower than the mark: a
    // width of 20 gives an offset of 7.
    const int x = box.left + (box.Width() < 6 ? 0 : box.Width() / 2 - 3);
    const int y = box.top + (box.Height() < 6 ? 0 : box.Height() / 2 - 3);
    if (dot) {
        dc->FillSolidRect(x, y, 6, 6, color);
        return;
    }
    // The top of each column, two pixels high: the mark descends to the third column and rises
    // from there to the seventh.
    static constexpr int tops[] = {2, 3, 4, 3, 2, 1, 0};
    for (int column = 0; column < 7; ++column)
        dc->FillSolidRect(x + column, y + tops[column], 1, 2, color);
}

} // namespace

COwnerMenu::Settings& COwnerMenu::GetSettings()
{
    // A reference to the shared state, so a change applies to every owner-drawn menu in the
    // process.
    return ownerMenuState().settings;
}

bool COwnerMenu::IsFlatLook()
{
    const Settings& s = GetSettings();
    // Windows XP has its own look setting; in either one the value 1 stands for the flat look.
    return (IsWindowsXP() ? s.lookXP : s.lookOther) == 1;
}

COLORREF COwnerMenu::LightenColor(COLORREF color, double factor)
{
    // Written as a negated range test so that a NaN factor also leaves the colour unchanged.
    if (!(factor > 0.0 && factor <= 1.0))
        return color;
    // Goes the given share of the way to 255 and truncates: 100 with a factor of 0.25 becomes 138.
    auto step = [factor](BYTE c) { return static_cast<BYTE>(c + factor * (255 - c)); };
    return RGB(step(GetRValue(color)), step(GetGValue(color)), step(GetBValue(color)));
}

COLORREF COwnerMenu::DarkenColor(COLORREF color, double factor)
{
    if (!(factor > 0.0 && factor <= 1.0))
        return color;
    // Takes the given share away and truncates: 255 with a factor of 0.02 becomes 249.
    auto step = [factor](BYTE c) { return static_cast<BYTE>(c - factor * c); };
    return RGB(step(GetRValue(color)), step(GetGValue(color)), step(GetBValue(color)));
}

// Collects an item's drawing in a bitmap and copies it to the target in the destructor, which
// avoids flicker. When printing, or when no memory context can be made, it borrows the target's
// handles and drawing goes straight there.
COwnerMenuMemDC::COwnerMenuMemDC(CDC* target, const RECT& rect)
    : m_target(target)
    , m_rect(rect)
{
    if (target->IsPrinting()) {
        m_hDC = target->m_hDC;
        m_hAttribDC = target->m_hAttribDC;
        return;
    }
    m_memory = CreateCompatibleDC(target) != FALSE;
    if (!m_memory) {
        m_hDC = target->m_hDC;
        m_hAttribDC = target->m_hAttribDC;
        return;
    }
    // The bitmap is made compatible with the target, because a new memory context holds only a
    // monochrome one. An empty rectangle still gets one pixel.
    m_bitmap.CreateCompatibleBitmap(target, std::max(1, m_rect.Width()), std::max(1, m_rect.Height()));
    m_oldBitmap = SelectObject(&m_bitmap);
    // Shifts the origin so that callers draw with the target's coordinates and still land inside
    // the bitmap.
    SetWindowOrg(m_rect.left, m_rect.top);
}

COwnerMenuMemDC::~COwnerMenuMemDC()
{
    if (!m_memory) {
        m_hDC = nullptr; // borrowed, not ours to delete
        m_hAttribDC = nullptr;
        return;
    }
    // Source and target positions are the same because of the window origin set in the
    // constructor.
    m_target->BitBlt(
        m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    // The bitmap must be out of the context before the member that owns it is destroyed.
    SelectObject(m_oldBitmap);
}

// Fills in the size Windows reserves for an item, using the record behind the item data. The
// widths added here have to cover what drawFlat and drawRaised leave around the text.
void COwnerMenu::MeasureItem(MEASUREITEMSTRUCT* item)
{
    auto* record = item ? reinterpret_cast<COwnerMenuData*>(item->itemData) : nullptr;
    if (!record)
        return;
    const Settings& s = GetSettings();
    const bool flat = IsFlatLook();
    const int gap = imageGap();
    if (record->flags & MF_SEPARATOR) {
        // Separators ask for no width, so the other items decide how wide the menu gets.
        item->itemWidth = 0;
        item->itemHeight = flat ? 3 : std::max((gap + s.iconHeight) / 2, ::GetSystemMetrics(SM_CYMENU) / 2);
        return;
    }
    CWnd* main = AfxGetMainWnd();
    // Any window will do for measuring, so the desktop stands in when there is no main window yet.
    HWND window = main && main->m_hWnd ? main->m_hWnd : ::GetDesktopWindow();
    HDC dc = ::GetDC(window);
    const int os = GetWindowsVersion();
    HFONT font = nullptr;
    HGDIOBJ old = nullptr;
    // For lower version codes the text is measured in the font the device context already has.
    if (os > 1) {
        font = controls_detail::createMenuFont();
        old = ::SelectObject(dc, font);
    }
    int textWidth = 0;
    if (os == 0) {
        const std::string text = utf8(record->text);
        RECT calc = {0, 0, 0, 0};
        ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &calc, DT_SINGLELINE | DT_CALCRECT);
        TEXTMETRICA metrics = {};
        ::GetTextMetricsA(dc, &metrics);
        // This branch adds three pixels and three average character widths to the measured text.
        textWidth = calc.right - calc.left + 3 + 3 * metrics.tmAveCharWidth;
    } else {
        SIZE size = {};
        ::GetTextExtentPoint32W(dc, record->text.c_str(), static_cast<int>(record->text.size()), &size);
        textWidth = size.cx;
    }
    if (font) {
        ::SelectObject(dc, old);
        ::DeleteObject(font);
    }
    ::ReleaseDC(window, dc);
    // With 16-pixel icons, a gap of 4 and a text of 100 pixels, the flat look gives 100 + 16 + 4 +
    // 8 = 128 and the raised look 100 + 32 + 1 = 133.
    item->itemWidth
        = static_cast<UINT>(flat ? textWidth + s.iconWidth + gap + 8 : textWidth + 2 * s.iconWidth + 1);
    item->itemHeight = static_cast<UINT>(std::max(s.iconHeight + gap, ::GetSystemMetrics(SM_CYMENU)));
}

// Prefers the item's own image list and falls back to the shared one. On false the out parameters
// are left untouched, so callers set them beforehand.
bool COwnerMenu::imageOf(const COwnerMenuData& record, CImageList*& list, int& index, bool& variants) const
{
    if (record.images && record.imageIndex >= 0 && record.imageIndex < record.images->GetImageCount()) {
        list = record.images.get();
        index = record.imageIndex;
        // An own list counts as having variants only when the item uses its first image and the
        // list holds at least three.
        variants = record.imageIndex == 0 && record.images->GetImageCount() > 2;
        return true;
    }
    auto& shared = ownerMenuState().shared;
    if (shared && record.sharedOffset >= 0 && record.sharedOffset < shared->GetImageCount()) {
        list = shared.get();
        index = record.sharedOffset;
        variants = SharedImageHasVariants(record.sharedOffset);
        return true;
    }
    return false;
}

void COwnerMenu::DrawItem(DRAWITEMSTRUCT* item)
{
    auto* record = item ? reinterpret_cast<COwnerMenuData*>(item->itemData) : nullptr;
    CDC* dc = item ? CDC::FromHandle(item->hDC) : nullptr;
    if (!record || !dc)
        return;
    // Palette devices get the raised look whatever the settings say, since the flat look relies on
    // blended tints.
    const bool palette = (dc->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0;
    if (palette || !IsFlatLook())
        drawRaised(dc, *item, *record);
    else
        drawFlat(dc, *item, *record);
}

// Draws one item in the flat look, from back to front: the background with the icon bar, the image
// or check mark, then the texts.
void COwnerMenu::drawFlat(CDC* target, const DRAWITEMSTRUCT& item, COwnerMenuData& record)
{
    const Settings& s = GetSettings();
    const bool xp = IsWindowsXP();
    const int gap = imageGap();
    const CRect r(item.rcItem);
    const int bar = s.iconWidth + gap;
    const COLORREF back
        = xp ? ::GetSysColor(COLOR_BTNFACE) : LightenColor(::GetSysColor(COLOR_BTNFACE), 0.25);
    const COLORREF itemBack = DarkenColor(::GetSysColor(COLOR_WINDOW), 0.02);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF selection = LightenColor(highlight, xp ? 0.7 : 0.85);
    // Either source is enough: the state Windows passes or the flags kept in the record.
    const bool grayed = (item.itemState & (ODS_GRAYED | ODS_DISABLED)) || (record.flags & MF_GRAYED);
    const bool checked = (item.itemState & ODS_CHECKED) || (record.flags & MF_CHECKED);
    bool selected = (item.itemState & ODS_SELECTED) != 0;
    // From here on a grayed item counts as selected only if the settings allow its highlight.
    if (grayed && !s.highlightGrayed)
        selected = false;

    // The finished item reaches the screen when this object is destroyed, on the early return for
    // separators as well. The font is deselected and deleted before that.
    COwnerMenuMemDC memory(target, r);
    CDC* dc = &memory;
    HFONT font = controls_detail::createMenuFont();
    HGDIOBJ oldFont = ::SelectObject(*dc, font);
    const CRect barRect(r.left, r.top, r.left + bar, r.bottom);

    if (record.flags & MF_SEPARATOR) {
        dc->FillSolidRect(&r, itemBack);
        dc->FillSolidRect(&barRect, back);
        // Two pixels high around the middle, of which DrawEdge uses the top: an item 3 pixels high
        // gives offsets 0 to 2.
        CRect line(r.left + bar + gap, r.top + r.Height() / 2 - 1, r.right, r.top + r.Height() / 2 + 1);
        dc->DrawEdge(&line, EDGE_ETCHED, BF_TOP);
        ::SelectObject(*dc, oldFont);
        ::DeleteObject(font);
        return;
    }
    if (selected) {
        // The selection covers the icon bar too, so the bar is painted only for items that are not
        // selected.
        dc->FillSolidRect(&r, selection);
        CBrush frame(highlight);
        dc->FrameRect(&r, &frame);
    } else {
        dc->FillSolidRect(&r, itemBack);
        dc->FillSolidRect(&barRect, back);
    }

    // The added 1 rounds an odd remainder up: a bar of 23 with a 16-pixel icon puts the image at
    // offset 4.
    const CPoint at(r.left + (bar - s.iconWidth + 1) / 2, r.top + (r.Height() - s.iconHeight + 1) / 2);
    const CRect box(at.x - 2, at.y - 2, at.x + s.iconWidth + 2, at.y + s.iconHeight + 2);
    CImageList* list = nullptr;
    int index = -1;
    bool variants = false;
    auto frameBox = [&](COLORREF fill, COLORREF edge) {
        dc->FillSolidRect(&box, fill);
        CBrush frame(edge);
        dc->FrameRect(&box, &frame);
    };
    if (imageOf(record, list, index, variants)) {
        variants = variants && s.imageVariants;
        if (grayed) {
            if (variants)
                list->Draw(dc, index + 3, at, ILD_TRANSPARENT);
            else
                DrawEmbossed(dc, *list, index, at, selected ? selection : back, m_bOldDisabledStyle != FALSE);
            // Reached only when the settings let grayed items be highlighted.
            if (selected) {
                CBrush frame(highlight);
                dc->FrameRect(&box, &frame);
            }
        } else if (checked) {
            // The smaller factor lightens less, so a checked item gets a stronger tint while it is
            // selected.
            frameBox(LightenColor(highlight, selected ? 0.55 : 0.85), highlight);
            list->Draw(dc, index, CPoint(at.x - 1, at.y - 1), ILD_TRANSPARENT);
        } else if (selected) {
            if (variants) {
                // The variant at index + 2 goes one pixel down and right, then the normal image
                // one pixel up and left over it, so the image seems to lift off. Drawn the other
                // way round, the variant would cover it.
                list->Draw(dc, index + 2, CPoint(at.x + 1, at.y + 1), ILD_TRANSPARENT);
                list->Draw(dc, index, CPoint(at.x - 1, at.y - 1), ILD_TRANSPARENT);
            } else {
                list->Draw(dc, index, at, ILD_TRANSPARENT);
            }
        } else {
            frameBox(back, back);
            // At rest an image with variants shows the one after it; the plain image is kept for
            // the selected and checked states.
            list->Draw(dc, variants ? index + 1 : index, at, ILD_TRANSPARENT);
        }
    } else if (checked) {
        frameBox(LightenColor(highlight, selected ? 0.55 : 0.85), highlight);
        MENUITEMINFOA info;
        info.fMask = MIIM_CHECKMARKS;
        const bool dot = ::GetMenuItemInfoA(reinterpret_cast<HMENU>(item.hwndItem), item.itemID, FALSE, &info)
            && info.hbmpChecked;
        drawTick(dc, box, ::GetSysColor(COLOR_MENUTEXT), dot);
    }

    COLORREF textColor = ::GetSysColor(COLOR_MENUTEXT);
    if (grayed) {
        textColor = ::GetSysColor(COLOR_GRAYTEXT);
        // Outside Windows XP the gray text is lightened further, except on the selection.
        if (!selected && !xp)
            textColor = LightenColor(textColor, 0.4);
    }
    dc->SetTextColor(textColor);
    dc->SetBkMode(TRANSPARENT);
    const size_t firstTab = record.text.find(u'\t');
    const size_t lastTab = record.text.rfind(u'\t');
    // The caption ends at the first tab and the shortcut starts after the last, so anything
    // between two tabs is not drawn. Without a tab the caption is the whole text.
    const std::string caption = utf8(record.text.substr(0, firstTab));
    // The 8 pixels beside the bar are the same 8 that MeasureItem adds.
    CRect textRect(r.left + bar + 8, r.top, r.right, r.bottom);
    dc->DrawText(
        caption.c_str(), static_cast<int>(caption.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (lastTab != std::u16string::npos) {
        const std::string shortcut = utf8(record.text.substr(lastTab + 1));
        // The shortcut ends one icon width before the right edge.
        CRect shortcutRect(r.left + bar + 8, r.top, r.right - s.iconWidth, r.bottom);
        dc->DrawText(shortcut.c_str(), static_cast<int>(shortcut.size()), &shortcutRect,
            DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
    ::SelectObject(*dc, oldFont);
    ::DeleteObject(font);
}

// Draws one item in the raised look. Unlike drawFlat it highlights a selected item even when it is
// grayed.
void COwnerMenu::drawRaised(CDC* target, const DRAWITEMSTRUCT& item, COwnerMenuData& record)
{
    const Settings& s = GetSettings();
    const CRect r(item.rcItem);
    const COLORREF background = ::GetSysColor(IsWindowsXP() ? COLOR_BTNFACE : COLOR_MENU);
    const bool grayed = (item.itemState & (ODS_GRAYED | ODS_DISABLED)) || (record.flags & MF_GRAYED);
    const bool checked = (item.itemState & ODS_CHECKED) || (record.flags & MF_CHECKED);
    const bool selected = (item.itemState & ODS_SELECTED) != 0;

    COwnerMenuMemDC memory(target, r);
    CDC* dc = &memory;
    HFONT font = controls_detail::createMenuFont();
    HGDIOBJ oldFont = ::SelectObject(*dc, font);
    dc->FillSolidRect(&r, background);
    if (record.flags & MF_SEPARATOR) {
        CRect line(r.left, r.top + r.Height() / 2 - 1, r.right, r.top + r.Height() / 2 + 1);
        dc->DrawEdge(&line, EDGE_ETCHED, BF_TOP);
        ::SelectObject(*dc, oldFont);
        ::DeleteObject(font);
        return;
    }
    // Leaves two pixels on either side of the icon.
    const CRect box(r.left, r.top, r.left + s.iconWidth + 4, r.bottom);
    CRect textArea(box.right, r.top, r.right, r.bottom);
    // Only the text area is highlighted; the image box keeps the menu background, and its edge
    // shows the state.
    if (selected)
        dc->FillSolidRect(&textArea, ::GetSysColor(COLOR_HIGHLIGHT));

    CImageList* list = nullptr;
    int index = -1;
    bool variants = false;
    if (imageOf(record, list, index, variants)) {
        const CPoint at(box.left + 2, box.top + (box.Height() - s.iconHeight) / 2);
        if (checked) {
            dc->FillSolidRect(&box, LightenColor(background, 0.6));
            // Shadow at the top left and light at the bottom right make a checked box look pressed
            // in. The selected case below swaps the two colours and looks raised.
            dc->Draw3dRect(&box, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        } else if (selected && !grayed) {
            dc->Draw3dRect(&box, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        }
        if (grayed) {
            // The disabled image has to be made on the colour already in the box, because it is
            // copied as an opaque rectangle.
            const COLORREF boxColor = checked ? LightenColor(background, 0.6) : background;
            if (s.disabledImage) {
                // The disabled variant, made on the spot on the box colour.
                HICON icon = list->ExtractIcon(index);
                ICONINFO info = {};
                // GetIconInfo hands out copies of both bitmaps, which have to be deleted here in
                // addition to the icon.
                if (icon && ::GetIconInfo(icon, &info)) {
                    HBITMAP disabled = MakeVariant(info.hbmColor, Variant::Disabled, boxColor);
                    CDC source;
                    source.CreateCompatibleDC(dc);
                    HGDIOBJ old = ::SelectObject(source, disabled);
                    dc->BitBlt(at.x, at.y, s.iconWidth, s.iconHeight, &source, 0, 0, SRCCOPY);
                    ::SelectObject(source, old);
                    ::DeleteObject(disabled);
                    ::DeleteObject(info.hbmColor);
                    ::DeleteObject(info.hbmMask);
                }
                if (icon)
                    ::DestroyIcon(icon);
            } else {
                DrawEmbossed(dc, *list, index, at, boxColor, m_bOldDisabledStyle != FALSE);
            }
        } else {
            list->Draw(dc, index, at, ILD_TRANSPARENT);
        }
    } else if (checked) {
        drawTick(dc, box, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT), false);
    }

    dc->SetBkMode(TRANSPARENT);
    const size_t firstTab = record.text.find(u'\t');
    const size_t lastTab = record.text.rfind(u'\t');
    const std::string caption = utf8(record.text.substr(0, firstTab));
    // Without a tab the shortcut is empty and nothing is drawn for it.
    const std::string shortcut = lastTab == std::u16string::npos ? "" : utf8(record.text.substr(lastTab + 1));
    // The area is passed by value, so making room at the right for the shortcut does not change
    // the caller's rectangle.
    auto drawTexts = [&](CRect area, COLORREF color) {
        dc->SetTextColor(color);
        dc->DrawText(
            caption.c_str(), static_cast<int>(caption.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        area.right -= s.iconWidth;
        dc->DrawText(shortcut.c_str(), static_cast<int>(shortcut.size()), &area,
            DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    };
    CRect text(box.right + 9, r.top, r.right, r.bottom);
    if (grayed) {
        CRect shifted = text;
        shifted.OffsetRect(1, 1);
        // The light copy, one pixel down and right, must come first; the gray text over it then
        // looks engraved.
        drawTexts(shifted, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        drawTexts(text, ::GetSysColor(COLOR_GRAYTEXT));
    } else {
        drawTexts(text, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    }
    ::SelectObject(*dc, oldFont);
    ::DeleteObject(font);
}
