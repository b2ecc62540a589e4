/*
 * Keeps the records behind owner-drawn menu items and builds such menus from binary menu
 * templates. LoadMenu finds the resource and lets loadLevel read it through a bounds-checked
 * reader, one nested COwnerMenu for each pop-up. Items go in through AppendItem, which hands the
 * address of its record to Windows as the item data, so a record has to stay at its address while
 * the menu uses it. The menu handles are also entered in one process-wide list, by which
 * IsCOwnerMenuHandle recognises them. When items were added or removed behind the class's back,
 * resynchronise rebuilds the records in menu order.
 */
#include "controls/OwnerMenu.h"

#include "OwnerMenuState.h"
#include "platform/afx/AppGlobals.h"
#include "platform/afx/Exceptions.h"
#include "platform/codepage.h"
#include "platform/resources.h"
#include "platform/shell.h"

#include <algorithm>
#include <cwctype>

IMPLEMENT_DYNAMIC(COwnerMenu, CMenu)

namespace controls_detail {

OwnerMenuState& ownerMenuState()
{
    // Built on the first call, so static objects in other source files can use it whatever their
    // order of construction.
    static OwnerMenuState state;
    return state;
}

std::u16string lowerText(std::u16string text)
{
    // Works on single UTF-16 units with the C locale's rules; a character stored as a surrogate
    // pair is not treated as one.
    for (char16_t& c : text)
        c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

} // namespace controls_detail

using controls_detail::ownerMenuState;

namespace {

// Deeper menu templates than this are taken as damaged.
constexpr int kMaxMenuDepth = 16;

// Ignores null and handles already listed, so registering the same pop-up from both loadLevel and
// AppendItem leaves one entry.
void addHandle(HMENU menu)
{
    auto& handles = ownerMenuState().handles;
    if (menu && std::find(handles.begin(), handles.end(), menu) == handles.end())
        handles.push_back(menu);
}

void removeHandle(HMENU menu)
{
    auto& handles = ownerMenuState().handles;
    handles.erase(std::remove(handles.begin(), handles.end(), menu), handles.end());
}

// Reads a menu template with bounds checks; any read past its end fails.
class TemplateReader {
public:
    TemplateReader(const unsigned char* data, size_t size)
        : m_data(data)
        , m_size(size)
    { }
    bool word(WORD& value)
    {
        if (m_at + 2 > m_size)
            return false;
        // Low byte first: the bytes 0x34 0x12 give 0x1234.
        value = static_cast<WORD>(m_data[m_at] | (m_data[m_at + 1] << 8));
        m_at += 2;
        return true;
    }
    // Reads UTF-16 units up to a terminating zero, which is consumed but not stored. On failure
    // the value holds whatever was read so far.
    bool text(std::u16string& value)
    {
        value.clear();
        for (WORD unit = 0;;) {
            if (!word(unit))
                return false;
            if (unit == 0)
                return true;
            value.push_back(static_cast<char16_t>(unit));
        }
    }
    bool skip(size_t count)
    {
        if (m_at + count > m_size)
            return false;
        m_at += count;
        return true;
    }

private:
    const unsigned char* m_data;
    size_t m_size;
    size_t m_at = 0;
};

} // namespace

void COwnerMenuData::SetAnsiText(LPCSTR ansi)
{
    // A null pointer and text that cannot be converted both end as an empty string.
    text = platform::Utf8ToUtf16(ansi ? ansi : "", false).value_or(std::u16string());
}

std::string COwnerMenuData::AnsiText() const
{
    return platform::Utf16ToUtf8(text, false).value_or(std::string());
}

COwnerMenu::COwnerMenu()
{
    ::GetCPInfo(CP_ACP, &ownerMenuState().codePage);
}

COwnerMenu::~COwnerMenu()
{
    DestroyMenu();
}

// Unregisters the handles while m_hMenu and m_subMenus still hold them, then drops the owned
// children, whose destructors run this same method for their own menus. The Windows menu itself
// goes last.
BOOL COwnerMenu::DestroyMenu()
{
    removeHandle(m_hMenu);
    for (HMENU sub : m_subMenus)
        removeHandle(sub);
    m_ownedSubMenus.clear();
    m_subMenus.clear();
    m_items.clear();
    // A child made by loadLevel only borrows its parent's check images, so it just forgets the
    // pointer.
    if (!m_bCheckImagesShared)
        m_ownedCheckImages.reset();
    m_pCheckImages = nullptr;
    return CMenu::DestroyMenu();
}

// Answers from the registered list alone and does not ask Windows about the handle.
BOOL COwnerMenu::IsCOwnerMenuHandle(HMENU menu)
{
    const auto& handles = ownerMenuState().handles;
    return menu && std::find(handles.begin(), handles.end(), menu) != handles.end();
}

BOOL COwnerMenu::IsCOwnerMenu(const CMenu* menu)
{
    return menu && IsCOwnerMenuHandle(menu->m_hMenu);
}

// Throws for a position outside the records. The menu keeps ownership of the returned record,
// which lasts until DestroyMenu or until a resynchronise no longer finds it in the menu.
COwnerMenuData* COwnerMenu::GetItemRecord(int position) const
{
    if (position < 0 || position >= static_cast<int>(m_items.size()))
        AfxThrowInvalidArgException();
    return m_items[static_cast<size_t>(position)].get();
}

HMENU COwnerMenu::GetSubMenuHandle(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_subMenus.size()))
        AfxThrowInvalidArgException();
    return m_subMenus[static_cast<size_t>(index)];
}

// Compares addresses and never follows the value passed in, so any item data can be tested.
// Submenus are searched too, as far as they are permanent COwnerMenu objects.
bool COwnerMenu::OwnsRecord(ULONG_PTR data) const
{
    for (const auto& record : m_items)
        if (reinterpret_cast<ULONG_PTR>(record.get()) == data)
            return true;
    for (HMENU sub : m_subMenus)
        if (const auto* child = dynamic_cast<const COwnerMenu*>(CMenu::FromHandlePermanent(sub)))
            if (child != this && child->OwnsRecord(data))
                return true;
    return false;
}

BOOL COwnerMenu::AppendItem(const char16_t* text, UINT flags, UINT_PTR idOrPopup, int imageId)
{
    if (!m_hMenu)
        return FALSE;
    auto record = std::make_unique<COwnerMenuData>();
    record->text = text ? text : u"";
    UINT itemFlags = flags;
    if (flags & MF_POPUP) {
        itemFlags |= MF_OWNERDRAW;
    } else if (idOrPopup == 0) {
        // A zero ID without MF_POPUP makes a separator, and of the caller's flags only the column
        // break survives.
        itemFlags = MF_SEPARATOR | MF_OWNERDRAW | (flags & MF_MENUBREAK);
    } else {
        itemFlags |= MF_OWNERDRAW;
        record->commandId = static_cast<UINT>(idOrPopup);
    }
    record->flags = itemFlags;
    record->imageId = imageId;
    if (!(itemFlags & MF_SEPARATOR)) {
        // An image ID of -1 means none was given, so the shared images are searched by command ID;
        // without a command the item has no shared image.
        if (imageId == -1)
            record->sharedOffset = record->commandId ? FindSharedImage(record->commandId) : -1;
        else
            record->sharedOffset = loadItemImage(imageId, record->commandId);
    }
    // With MF_OWNERDRAW Windows keeps this pointer as the item data instead of copying a text. If
    // the call fails, the record is freed on return and no list has changed.
    if (!::AppendMenuA(m_hMenu, itemFlags, idOrPopup, reinterpret_cast<LPCSTR>(record.get())))
        return FALSE;
    if (flags & MF_POPUP) {
        const auto sub = reinterpret_cast<HMENU>(idOrPopup);
        addHandle(sub);
        m_subMenus.push_back(sub);
    }
    // Moving the unique_ptr leaves the record at its address, so the pointer Windows holds remains
    // valid.
    m_items.push_back(std::move(record));
    return TRUE;
}

// Rebuilds the records in the menu's present order: known ones are recognised by their address in
// the item data, others are made from the item's text. Records that no longer belong to an item
// are freed with the old list.
void COwnerMenu::resynchronise()
{
    std::vector<std::unique_ptr<COwnerMenuData>> old = std::move(m_items);
    m_items.clear();
    for (auto& record : old)
        record->matched = false;
    const int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOA info;
        info.fMask = MIIM_DATA | MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU;
        ::GetMenuItemInfoA(m_hMenu, static_cast<UINT>(i), TRUE, &info);
        // Records already moved out leave null entries behind, hence the null test before the
        // dereference.
        auto known = std::find_if(old.begin(), old.end(), [&](const std::unique_ptr<COwnerMenuData>& r) {
            return r && !r->matched && reinterpret_cast<ULONG_PTR>(r.get()) == info.dwItemData;
        });
        if (known != old.end()) {
            (*known)->matched = true;
            m_items.push_back(std::move(*known));
            continue;
        }
        // An item put in through the plain menu calls: a record from its text.
        auto record = std::make_unique<COwnerMenuData>();
        // Longer texts are cut to what fits in the buffer with its terminating zero.
        char text[512] = {};
        ::GetMenuStringA(m_hMenu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        record->SetAnsiText(text);
        record->commandId = info.wID;
        // The type and state bits share their values with the MF_ flags, so they can be stored as
        // such: MFS_CHECKED and MF_CHECKED are both 8.
        record->flags = info.fType | info.fState | (info.hSubMenu ? MF_POPUP : 0);
        m_items.push_back(std::move(record));
    }
}

LRESULT COwnerMenu::FindMnemonicItem(UINT character, UINT flags, CMenu* menu)
{
    if (!(flags & MF_POPUP) || !IsCOwnerMenu(menu))
        return 0;
    auto* owner = dynamic_cast<COwnerMenu*>(CMenu::FromHandlePermanent(menu->m_hMenu));
    if (!owner)
        return 0;
    // The mnemonic is looked for as an ampersand followed by the typed character, both sides in
    // lower case: typing F finds "&File". The first match wins.
    const std::u16string key
        = controls_detail::lowerText(std::u16string{u'&', static_cast<char16_t>(character)});
    if (::GetMenuItemCount(owner->m_hMenu) != static_cast<int>(owner->m_items.size()))
        owner->resynchronise();
    // The answer has the form WM_MENUCHAR expects, with the position in the low word and
    // MNC_EXECUTE in the high word; 0 leaves the key to Windows.
    for (size_t position = 0; position < owner->m_items.size(); ++position)
        if (controls_detail::lowerText(owner->m_items[position]->text).find(key) != std::u16string::npos)
            return MAKELRESULT(static_cast<WORD>(position), MNC_EXECUTE);
    return 0;
}

BOOL COwnerMenu::LoadMenu(LPCSTR resourceName)
{
    HRSRC found = ::FindResourceA(AfxGetResourceHandle(), resourceName, RT_MENU);
    HMODULE module = AfxGetResourceHandle();
    // The program's own module is the fallback when the resource module lacks the menu.
    if (!found) {
        module = ::GetModuleHandleA(nullptr);
        found = ::FindResourceA(module, resourceName, RT_MENU);
    }
    if (!found)
        return FALSE;
    HGLOBAL data = ::LoadResource(module, found);
    const auto* bytes = data ? static_cast<const unsigned char*>(::LockResource(data)) : nullptr;
    if (!bytes)
        return FALSE;
    // The present menu is given up only now, so a resource that cannot be found or loaded leaves
    // it as it was.
    DestroyMenu();
    if (!CreateMenu())
        return FALSE;
    addHandle(m_hMenu);

    TemplateReader reader(bytes, ::SizeofResource(module, found));
    WORD version = 0, headerSize = 0;
    // The order matters: each part starts where the one before it ended, and the header size says
    // how many bytes lie before the first item.
    bool read
        = reader.word(version) && reader.word(headerSize) && reader.skip(headerSize) && loadLevel(reader, 0);
    if (!read) {
        DestroyMenu();
        return FALSE;
    }
    // The top level shows plain texts.
    for (size_t i = 0; i < m_items.size(); ++i) {
        COwnerMenuData& record = *m_items[i];
        const bool popup = (record.flags & MF_POPUP) != 0;
        const UINT keep
            = record.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK);
        const UINT_PTR idOrPopup = popup
            ? reinterpret_cast<UINT_PTR>(::GetSubMenu(m_hMenu, static_cast<int>(i)))
            : record.commandId;
        // The owner-draw bit is dropped from the record as well, so that it agrees with the plain
        // item set in the menu.
        record.flags = (popup ? MF_POPUP : MF_STRING) | keep;
        ::ModifyMenuA(m_hMenu, static_cast<UINT>(i), MF_BYPOSITION | record.flags, idOrPopup,
            record.AnsiText().c_str());
    }
    m_bLoaded = TRUE;
    return TRUE;
}

// Reads items until one carries MF_END, calling itself on a new child for each pop-up. A failure
// at any depth ends the whole load, and LoadMenu then destroys what was built.
template <class Reader> bool COwnerMenu::loadLevel(Reader& reader, int depth)
{
    if (depth > kMaxMenuDepth)
        return false;
    for (;;) {
        WORD flags = 0;
        if (!reader.word(flags))
            return false;
        std::u16string text;
        if (flags & MF_POPUP) {
            if (!reader.text(text))
                return false;
            auto child = std::make_unique<COwnerMenu>();
            if (!child->CreatePopupMenu())
                return false;
            addHandle(child->m_hMenu);
            child->m_pCheckImages = m_pCheckImages;
            child->m_bCheckImagesShared = TRUE;
            child->m_nOnImage = m_nOnImage;
            child->m_nOffImage = m_nOffImage;
            if (!child->loadLevel(reader, depth + 1))
                return false;
            // MF_END only marks the last item of a level in the template. It has the same value as
            // MF_HILITE, so it must not reach the menu.
            if (!AppendItem(
                    text.c_str(), (flags & ~MF_END) | MF_POPUP, reinterpret_cast<UINT_PTR>(child->m_hMenu)))
                return false;
            m_ownedSubMenus.push_back(std::move(child));
        } else {
            WORD id = 0;
            if (!reader.word(id) || !reader.text(text))
                return false;
            // An ID of 0 becomes a separator in AppendItem.
            AppendItem(text.c_str(), flags & ~MF_END, id);
        }
        if (flags & MF_END) {
            alignShortcuts();
            return true;
        }
    }
}

// Pads each caption with blanks before its tab until it is as wide as the widest caption plus one
// blank. If that is 34 pixels and a blank takes 4, a caption of 20 gets four blanks and ends at
// 36.
void COwnerMenu::alignShortcuts()
{
    const Settings& settings = GetSettings();
    // The raised look is padded regardless of the settings; the flat look needs both of them.
    if (IsFlatLook() && !(settings.alignShortcuts && settings.alignShortcutsFlat))
        return;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HFONT font = controls_detail::createMenuFont();
    HGDIOBJ old = ::SelectObject(dc, font);
    auto width = [dc](const std::u16string& text) {
        SIZE size = {};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    };
    auto caption = [](const std::u16string& text) { return text.substr(0, text.find(u'\t')); };
    LONG widest = 0;
    // Items without a shortcut count towards the widest caption too, though their own text is not
    // changed.
    for (const auto& record : m_items)
        if (!(record->flags & MF_SEPARATOR))
            widest = std::max(widest, width(caption(record->text) + u" "));
    for (auto& record : m_items) {
        const size_t tab = record->text.find(u'\t');
        if (tab == std::u16string::npos)
            continue;
        std::u16string widened = record->text.substr(0, tab);
        // A blank always has width, so this ends; the bound guards a font without one.
        for (int guard = 0; width(widened) < widest && guard < 1000; ++guard)
            widened += u' ';
        record->text = widened + record->text.substr(tab);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::DeleteDC(dc);
}
