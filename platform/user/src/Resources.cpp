/*
 * Keeps the list of parsed resource scripts and answers the string, menu, accelerator and dialog
 * calls from it. A lookup first sees to it that the embedded script has been tried, then searches
 * by id. Handles, dialogs and binary menu templates are built from the entry found, and strings
 * are copied into the caller's buffer. The lookups, the choice of language and the clearing share
 * the one state behind scripts().
 */
#include "platform/resources.h"
#include "Dialog.h"
#include "ResourceScript.h"
#include "platform/codepage.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::user {

namespace {

struct Scripts {
    std::vector<ResourceScript> list;
    bool embeddedLoaded = false;
    std::optional<Language> language;
};

// Made on first use, so it can be called during static initialisation whatever the order of the
// source files.
Scripts& scripts()
{
    static Scripts s;
    return s;
}

// The program's own script, embedded at build time, is read on first use.
void loadEmbedded()
{
    Scripts& s = scripts();
    if (s.embeddedLoaded)
        return;
    // Set before the attempt, so an absent or faulty script is not tried again on each lookup.
    s.embeddedLoaded = true;
    HRSRC found = FindResourceA(nullptr, "MAIN", "RESOURCESCRIPT");
    HGLOBAL data = found ? LoadResource(nullptr, found) : nullptr;
    if (!data)
        return;
    const auto* text = static_cast<const char*>(LockResource(data));
    std::string error;
    if (!addResourceScript(std::string_view(text, SizeofResource(nullptr, found)), &error))
        OutputDebugStringA(("resource script: " + error + "\n").c_str());
}

// A resource of the interface language, or the English one.
template <class T> const T* lookUp(std::map<std::pair<Language, UINT>, T> ResourceScript::*table, UINT id)
{
    // Language counts for more than age: a Swedish entry in the oldest script beats an English one
    // in the newest. Within a language the script added last wins. The pointer leads into the
    // list, so it must not be used after clearResourceScripts.
    loadEmbedded();
    const Language wanted = interfaceLanguage();
    for (Language language : {wanted, Language::English})
        for (auto it = scripts().list.rbegin(); it != scripts().list.rend(); ++it) {
            const auto& map = (*it).*table;
            auto found = map.find({language, id});
            if (found != map.end())
                return &found->second;
        }
    return nullptr;
}

// Scripts know resources by number only, so null and ordinary text names give 0.
UINT idOf(LPCSTR name)
{
    if (!name)
        return 0;
    if (IS_INTRESOURCE(name))
        return static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
    // "#128" names a number, as resource names do.
    return name[0] == '#' ? static_cast<UINT>(std::strtoul(name + 1, nullptr, 10)) : 0;
}

// Low byte first, whatever the machine's own order: 0x1234 is written as 0x34, 0x12.
void putWord(std::vector<unsigned char>& out, WORD value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

// One level of a menu template: each item a flags word (MF_END on the last), a command id
// unless it opens a sub-menu, and its text in UTF-16 with a zero; a sub-menu's items follow it.
void putMenuLevel(std::vector<unsigned char>& out, const std::vector<ScriptMenuItem>& items)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const ScriptMenuItem& item = items[i];
        const bool last = i + 1 == items.size();
        // A separator is written as an item without id or text.
        const bool separator = (item.flags & MF_SEPARATOR) != 0;
        // MF_END is set from the item's position alone. A popup that comes last carries both
        // MF_POPUP and MF_END, and its children follow with an MF_END of their own.
        WORD flags = static_cast<WORD>(item.flags & ~(MF_SEPARATOR | MF_END));
        if (separator)
            flags = 0;
        if (last)
            flags |= MF_END;
        putWord(out, flags);
        if (!(item.flags & MF_POPUP))
            putWord(out, separator ? 0 : static_cast<WORD>(item.id));
        if (!separator)
            for (char16_t unit : Utf8ToUtf16(item.text, false).value_or(std::u16string()))
                putWord(out, unit);
        // Ends the text. A separator thus takes three words: its flags, an id of 0 and this zero.
        putWord(out, 0);
        if (item.flags & MF_POPUP)
            putMenuLevel(out, item.children);
    }
}

// Menus of the scripts as the classic binary template (a header of two zero words first).
std::optional<std::vector<unsigned char>> menuTemplate(const char* type, const char* name)
{
    if (!IS_INTRESOURCE(type) || type != RT_MENU)
        return std::nullopt;
    const auto* items = lookUp(&ResourceScript::menus, idOf(name));
    if (!items)
        return std::nullopt;
    std::vector<unsigned char> out;
    putWord(out, 0);
    putWord(out, 0);
    putMenuLevel(out, *items);
    return out;
}

// Exists for its initialiser: the comma expression registers the provider while statics are set
// up, and then gives true.
const bool menuTemplatesProvided = (platform::gdi::registerResourceProvider(&menuTemplate), true);

HMENU buildMenu(const std::vector<ScriptMenuItem>& items, bool popup)
{
    HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
    for (const ScriptMenuItem& item : items) {
        if (item.flags & MF_POPUP) {
            // The sub-menu has to be built first, because AppendMenuA takes its handle in place of
            // an id when MF_POPUP is set.
            HMENU sub = buildMenu(item.children, true);
            AppendMenuA(menu, item.flags, reinterpret_cast<UINT_PTR>(sub), item.text.c_str());
        } else if (item.flags & MF_OWNERDRAW) {
            AppendMenuA(menu, item.flags, item.id, nullptr);
        } else {
            AppendMenuA(menu, item.flags, item.id, item.text.c_str());
        }
    }
    return menu;
}

} // namespace

// A language that was set wins; otherwise the environment is read on each call. An empty first
// variable gives way to LANG, and only the first two letters count, so sv_SE.UTF-8 is Swedish.
Language interfaceLanguage()
{
    Scripts& s = scripts();
    if (s.language)
        return *s.language;
    const char* kavel = std::getenv("KAVEL_LANG");
    const char* lang = std::getenv("LANG");
    const char* chosen = kavel && *kavel ? kavel : lang;
    return chosen && std::strncmp(chosen, "sv", 2) == 0 ? Language::Swedish : Language::English;
}

void setInterfaceLanguage(Language language)
{
    scripts().language = language;
}

bool addResourceScript(std::string_view text, std::string* error)
{
    auto script = readResourceScript(text, error);
    if (!script)
        return false;
    scripts().list.push_back(std::move(*script));
    return true;
}

// Also drops the language that was set and the note that the embedded script was read, so the next
// lookup loads it again.
void clearResourceScripts()
{
    scripts() = Scripts{};
}

// The newest script with a version block decides, whatever the interface language.
const VersionBlock* programVersion()
{
    loadEmbedded();
    for (auto it = scripts().list.rbegin(); it != scripts().list.rend(); ++it)
        if (it->version)
            return &*it->version;
    return nullptr;
}

} // namespace platform::user

using namespace platform::user;

int LoadStringA(HINSTANCE, UINT id, LPSTR buffer, int size)
{
    const std::string* text = lookUp(&ResourceScript::strings, id);
    if (!buffer)
        return 0;
    if (size <= 0)
        return 0;
    if (!text) {
        buffer[0] = '\0';
        return 0;
    }
    // A short buffer gets what fits, never a split character.
    size_t n = std::min(text->size(), static_cast<size_t>(size - 1));
    // Steps back while the first byte left out is a UTF-8 continuation byte. For "aö", three
    // bytes, a buffer of 3 gives n = 2; byte 2 continues the ö, so n drops to 1 and only "a" is
    // copied.
    while (n > 0 && n < text->size() && (static_cast<unsigned char>((*text)[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, text->data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// Each call builds a new menu, with the top level as a menu bar and the levels below it as popups.
HMENU LoadMenuA(HINSTANCE, LPCSTR name)
{
    const auto* items = lookUp(&ResourceScript::menus, idOf(name));
    return items ? buildMenu(*items, false) : nullptr;
}

HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR name)
{
    const auto* entries = lookUp(&ResourceScript::accelerators, idOf(name));
    return entries ? CreateAcceleratorTableA(entries->data(), static_cast<int>(entries->size())) : nullptr;
}

// The id is passed along with the template, and -1 tells the caller that no dialog has it.
INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR name, HWND owner, DLGPROC proc, LPARAM initParam)
{
    const UINT id = idOf(name);
    const DialogTemplate* t = lookUp(&ResourceScript::dialogs, id);
    return t ? runModalDialog(*t, owner, proc, initParam, static_cast<int>(id)) : -1;
}

HWND CreateDialogParamA(HINSTANCE, LPCSTR name, HWND owner, DLGPROC proc, LPARAM initParam)
{
    const DialogTemplate* t = lookUp(&ResourceScript::dialogs, idOf(name));
    return t ? createDialogFromTemplate(*t, owner, proc, initParam, false) : nullptr;
}
