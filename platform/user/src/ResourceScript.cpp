/*
 * Turns the text of a resource script into the tables of a ResourceScript. The text is first cut
 * into lines of tokens, and then one pass walks those lines with a single position that the
 * section readers share. Each section reader leaves that position just past its own "end", where
 * the next section has to begin. A fault is thrown as a ScriptError that names its line and is
 * caught in readResourceScript, so a caller gets a whole script or none.
 */
#include "ResourceScript.h"

#include <cctype>
#include <cstdlib>

namespace platform::user {

namespace {

// The names a script may use for styles, with their numbers.
struct Flag {
    const char* name;
    DWORD value;
};
// Names are matched exactly and without regard to the control's class or to whether `style` or
// `exstyle` came before: ES_CENTER and SS_CENTER both give 1. A style that is not listed here has
// to be written as a number.
constexpr Flag kFlags[] = {
    {"WS_OVERLAPPED", WS_OVERLAPPED},
    {"WS_POPUP", WS_POPUP},
    {"WS_CHILD", WS_CHILD},
    {"WS_VISIBLE", WS_VISIBLE},
    {"WS_DISABLED", WS_DISABLED},
    {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
    {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
    {"WS_CAPTION", WS_CAPTION},
    {"WS_BORDER", WS_BORDER},
    {"WS_DLGFRAME", WS_DLGFRAME},
    {"WS_VSCROLL", WS_VSCROLL},
    {"WS_HSCROLL", WS_HSCROLL},
    {"WS_SYSMENU", WS_SYSMENU},
    {"WS_THICKFRAME", WS_THICKFRAME},
    {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP},
    {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME},
    {"WS_EX_TOPMOST", WS_EX_TOPMOST},
    {"WS_EX_ACCEPTFILES", WS_EX_ACCEPTFILES},
    {"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT},
    {"WS_EX_TOOLWINDOW", WS_EX_TOOLWINDOW},
    {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE},
    {"WS_EX_CONTEXTHELP", WS_EX_CONTEXTHELP},
    {"WS_EX_CONTROLPARENT", WS_EX_CONTROLPARENT},
    {"WS_EX_STATICEDGE", WS_EX_STATICEDGE},
    {"DS_SETFONT", DS_SETFONT},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"DS_3DLOOK", DS_3DLOOK},
    {"DS_FIXEDSYS", DS_FIXEDSYS},
    {"DS_CONTROL", DS_CONTROL},
    {"DS_CENTER", DS_CENTER},
    {"DS_CONTEXTHELP", DS_CONTEXTHELP},
    {"DS_SHELLFONT", DS_SHELLFONT},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"BS_CHECKBOX", BS_CHECKBOX},
    {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
    {"BS_RADIOBUTTON", BS_RADIOBUTTON},
    {"BS_3STATE", BS_3STATE},
    {"BS_AUTO3STATE", BS_AUTO3STATE},
    {"BS_GROUPBOX", BS_GROUPBOX},
    {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
    {"BS_OWNERDRAW", BS_OWNERDRAW},
    // Control styles of the standard controls.
    {"ES_LEFT", 0x0000},
    {"ES_CENTER", 0x0001},
    {"ES_RIGHT", 0x0002},
    {"ES_MULTILINE", 0x0004},
    {"ES_AUTOVSCROLL", 0x0040},
    {"ES_AUTOHSCROLL", 0x0080},
    {"ES_READONLY", 0x0800},
    {"ES_WANTRETURN", 0x1000},
    {"ES_NUMBER", 0x2000},
    {"SS_LEFT", 0x0000},
    {"SS_CENTER", 0x0001},
    {"SS_RIGHT", 0x0002},
    {"SS_ICON", 0x0003},
    {"SS_NOTIFY", 0x0100},
    {"SS_SUNKEN", 0x1000},
    {"CBS_DROPDOWN", 0x0002},
    {"CBS_DROPDOWNLIST", 0x0003},
    {"CBS_AUTOHSCROLL", 0x0040},
    {"CBS_SORT", 0x0100},
    {"LBS_NOTIFY", 0x0001},
    {"LBS_SORT", 0x0002},
};

struct Key {
    const char* name;
    WORD vk;
};
// Function keys have consecutive codes, so some are written as an offset from F1: F7 is VK_F1 + 6.
// Names match in capitals only. Letters and digits are written in quotes and do not go through
// this table.
constexpr Key kKeys[] = {
    {"F1", VK_F1},
    {"F2", VK_F2},
    {"F3", VK_F3},
    {"F4", VK_F4},
    {"F5", VK_F5},
    {"F6", VK_F6},
    {"F7", VK_F1 + 6},
    {"F8", VK_F1 + 7},
    {"F9", VK_F1 + 8},
    {"F10", VK_F10},
    {"F11", VK_F1 + 10},
    {"F12", VK_F12},
    {"INSERT", VK_INSERT},
    {"DELETE", VK_DELETE},
    {"BACK", VK_BACK},
    {"RETURN", VK_RETURN},
    {"ESCAPE", VK_ESCAPE},
    {"TAB", VK_TAB},
    {"SPACE", VK_SPACE},
    {"HOME", VK_HOME},
    {"END", VK_END},
    {"PRIOR", VK_PRIOR},
    {"NEXT", VK_NEXT},
    {"LEFT", VK_LEFT},
    {"RIGHT", VK_RIGHT},
    {"UP", VK_UP},
    {"DOWN", VK_DOWN},
};

// Depth counts from 0 for the menu itself and only a depth above this is refused, so nine levels
// can nest. The limit bounds the recursion of readMenuItems.
constexpr int kMaxMenuDepth = 8;

// `quoted` keeps a text apart from a bare word with the same letters, so that "end" in quotes does
// not close a section. A default token, bare and empty, is passed where an argument is absent, and
// number() refuses it.
struct Token {
    std::string text;
    bool quoted = false;
};

class ScriptError {
public:
    explicit ScriptError(std::string m)
        : message(std::move(m))
    { }
    std::string message;
};

// Cuts one line into bare words and quoted texts. White space parts them but is not needed beside
// a quote: ab"c d" gives ab and then c d. A # opens a comment only where a token could start, so
// it is a plain character inside a text or in the middle of a word.
std::vector<Token> tokenize(const std::string& line, int number)
{
    std::vector<Token> tokens;
    for (size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == '#')
            break;
        // The cast matters: bytes of UTF-8 above 127 are negative where char is signed, and
        // isspace is undefined for such values.
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        Token t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash takes the next character with it, so an escaped quote does not close
                // the text. Characters other than t and n stand for themselves, which covers the
                // quote and the backslash.
                if (d == '\\' && i < line.size()) {
                    const char e = line[i++];
                    d = e == 't' ? '\t' : e == 'n' ? '\n' : e;
                }
                t.text += d;
            }
            if (!closed)
                throw ScriptError("line " + std::to_string(number) + ": a text is not closed");
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '"')
                t.text += line[i++];
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

// Holds the whole script as tokens once constructed. Nothing changes m_lines after that, so
// references to tokens stay valid when next() moves on. current() does not check the position, so
// atEnd() has to be ruled out before it is called.
class Reader {
public:
    explicit Reader(std::string_view text)
    {
        size_t start = 0;
        int number = 0;
        // After a final newline `start` equals the size; the empty line this gives has no tokens
        // and is dropped.
        while (start <= text.size()) {
            const size_t end = text.find('\n', start);
            std::string line(
                text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            ++number;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            auto tokens = tokenize(line, number);
            // Blank and comment lines are left out, so a kept line has at least one token and
            // tokens[0] can be read without a check. The line number is stored because the index
            // no longer tells it.
            if (!tokens.empty())
                m_lines.push_back({number, std::move(tokens)});
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    }

    ResourceScript read()
    {
        ResourceScript script;
        Language language = Language::English;
        while (!atEnd()) {
            const auto& tokens = current();
            const std::string& word = tokens[0].text;
            if (word == "language") {
                need(2);
                language = languageOf(tokens[1].text);
                next();
            } else if (word == "strings") {
                next();
                readStrings(script, language);
            } else if (word == "menu") {
                need(2);
                const UINT id = number(tokens[1]);
                next();
                // A later menu with the same language and id replaces the earlier one; strings,
                // accelerators and dialogs behave alike.
                script.menus[{language, id}] = readMenuItems(0);
            } else if (word == "accelerators") {
                need(2);
                const UINT id = number(tokens[1]);
                next();
                script.accelerators[{language, id}] = readAccelerators();
            } else if (word == "version") {
                next();
                script.version = readVersion();
            } else if (word == "dialog") {
                // The position stays on this line, unlike in the other sections, because
                // readDialog takes the title, place and options from it.
                const UINT id = number(tokens.size() > 1 ? tokens[1] : Token{});
                script.dialogs[{language, id}] = readDialog();
            } else {
                fail("\"" + word + "\" begins no resource");
            }
        }
        return script;
    }

private:
    struct Line {
        int number;
        std::vector<Token> tokens;
    };

    bool atEnd() const { return m_pos >= m_lines.size(); }
    const std::vector<Token>& current() const { return m_lines[m_pos].tokens; }
    void next() { ++m_pos; }
    [[noreturn]] void fail(const std::string& what) const
    {
        // Once the lines have run out, as with a section left open, the last line that held tokens
        // is named.
        const int line = atEnd() ? (m_lines.empty() ? 0 : m_lines.back().number) : m_lines[m_pos].number;
        throw ScriptError("line " + std::to_string(line) + ": " + what);
    }
    // `count` includes the keyword itself, so need(2) asks for one argument.
    void need(size_t count) const
    {
        if (current().size() < count)
            fail("\"" + current()[0].text + "\" needs more");
    }
    // Also false when the lines have run out. A section's loop then enters its body once more,
    // where the atEnd() check reports the absent "end" before current() is read.
    bool isEnd() const { return !atEnd() && current()[0].text == "end" && !current()[0].quoted; }

    // The minus sign is taken off first and the value wrapped to 32 bits afterwards: -5 becomes
    // 0xFFFFFFFB, which rectAt casts to int to get -5 again.
    UINT number(const Token& t) const
    {
        if (t.quoted || t.text.empty())
            fail("a number is missing");
        char* end = nullptr;
        const bool negative = t.text[0] == '-';
        const unsigned long long v = std::strtoull(t.text.c_str() + (negative ? 1 : 0), &end, 0);
        // strtoull answers its largest value when the digits overflow, and the bound refuses that
        // too, so errno need not be read. Characters left over after the digits, as in 12x, fail
        // as well.
        if (*end != '\0' || v > 0xFFFFFFFFull)
            fail("\"" + t.text + "\" is not a number");
        return negative ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
    }

    // Joins the parts between bars: ES_CENTER|0x0004 gives 1 | 4 = 5. A part that is not in kFlags
    // is read as a number, so a misspelt name is reported as not a number, and an empty part, as
    // after a trailing bar, as a missing one.
    DWORD flags(const Token& t) const
    {
        DWORD value = 0;
        size_t start = 0;
        while (start <= t.text.size()) {
            const size_t bar = t.text.find('|', start);
            const std::string name
                = t.text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            bool found = false;
            for (const Flag& f : kFlags)
                if (name == f.name) {
                    value |= f.value;
                    found = true;
                }
            if (!found)
                value |= number(Token{name, false});
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        return value;
    }

    // Checks both the index and the quotes, so callers may ask for a token without testing the
    // length of the line first.
    const Token& text(const std::vector<Token>& tokens, size_t index) const
    {
        if (index >= tokens.size() || !tokens[index].quoted)
            fail("a text in quotes is missing");
        return tokens[index];
    }

    Language languageOf(const std::string& name) const
    {
        if (name == "en")
            return Language::English;
        if (name == "sv")
            return Language::Swedish;
        fail("no language \"" + name + "\"");
    }

    void readStrings(ResourceScript& script, Language language)
    {
        while (!isEnd()) {
            if (atEnd())
                fail("\"strings\" has no \"end\"");
            const auto& tokens = current();
            const UINT id = number(tokens[0]);
            if (id > 0xFFFF)
                fail("a string id is above 65535");
            script.strings[{language, id}] = text(tokens, 1).text;
            next();
        }
        next();
    }

    // Reads one level up to and past its "end". The lines after a popup are its children; a nested
    // call takes them together with their own "end", so this loop goes on with the popup's next
    // sibling.
    std::vector<ScriptMenuItem> readMenuItems(int depth)
    {
        if (depth > kMaxMenuDepth)
            fail("menus nest too deep");
        std::vector<ScriptMenuItem> items;
        while (!isEnd()) {
            if (atEnd())
                fail("a menu has no \"end\"");
            const auto& tokens = current();
            const std::string& kind = tokens[0].text;
            ScriptMenuItem item;
            // Index of the first token after the fixed ones: a separator has just its keyword, an
            // item also a text and an id, a popup also a text.
            size_t options = 0;
            if (kind == "separator") {
                item.flags = MF_SEPARATOR;
                options = 1;
            } else if (kind == "item") {
                item.text = text(tokens, 1).text;
                item.id = number(tokens.size() > 2 ? tokens[2] : Token{});
                options = 3;
            } else if (kind == "popup") {
                item.text = text(tokens, 1).text;
                item.flags = MF_POPUP;
                options = 2;
            } else {
                fail("\"" + kind + "\" is no menu item");
            }
            for (size_t i = options; i < tokens.size(); ++i) {
                const std::string& o = tokens[i].text;
                if (o == "grayed")
                    item.flags |= MF_GRAYED;
                else if (o == "checked")
                    item.flags |= MF_CHECKED;
                else if (o == "ownerdraw")
                    item.flags |= MF_OWNERDRAW;
                else if (o == "menubreak")
                    item.flags |= MF_MENUBREAK;
                else
                    fail("\"" + o + "\" is no menu item option");
            }
            // Has to come before the nested call, which expects to start on the first child and
            // would otherwise read the popup line again.
            next();
            if (item.flags & MF_POPUP)
                item.children = readMenuItems(depth + 1);
            items.push_back(std::move(item));
        }
        next();
        return items;
    }

    std::vector<ACCEL> readAccelerators()
    {
        std::vector<ACCEL> entries;
        while (!isEnd()) {
            if (atEnd())
                fail("\"accelerators\" has no \"end\"");
            const auto& tokens = current();
            ACCEL a;
            a.fVirt = FVIRTKEY;
            const Token& key = tokens[0];
            if (key.quoted) {
                if (key.text.size() != 1 || !std::isalnum(static_cast<unsigned char>(key.text[0])))
                    fail("a key in quotes is one letter or digit");
                // The virtual key code of a letter is its capital, so "o" and "O" both give 0x4F.
                // A capital does not imply Shift; that takes the `shift` modifier.
                a.key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(key.text[0])));
            } else {
                bool found = false;
                for (const Key& k : kKeys)
                    if (key.text == k.name) {
                        a.key = k.vk;
                        found = true;
                    }
                if (!found)
                    fail("no key \"" + key.text + "\"");
            }
            a.cmd = static_cast<WORD>(number(tokens.size() > 1 ? tokens[1] : Token{}));
            for (size_t i = 2; i < tokens.size(); ++i) {
                const std::string& m = tokens[i].text;
                if (m == "ctrl")
                    a.fVirt |= FCONTROL;
                else if (m == "shift")
                    a.fVirt |= FSHIFT;
                else if (m == "alt")
                    a.fVirt |= FALT;
                else
                    fail("\"" + m + "\" is no modifier");
            }
            entries.push_back(a);
            next();
        }
        next();
        return entries;
    }

    // Reads "style X", "exstyle X", "hidden" and "font N "Face"" options from a position on.
    void readOptions(
        const std::vector<Token>& tokens, size_t i, DWORD& style, DWORD& exStyle, DialogTemplate* font)
    {
        // Options apply from left to right and styles are added to those already there, so a
        // `style WS_VISIBLE` after `hidden` makes a control visible again. An option without its
        // value matches no branch and ends in the error.
        while (i < tokens.size()) {
            const std::string& o = tokens[i].text;
            if (o == "style" && i + 1 < tokens.size()) {
                style |= flags(tokens[i + 1]);
                i += 2;
            } else if (o == "exstyle" && i + 1 < tokens.size()) {
                exStyle |= flags(tokens[i + 1]);
                i += 2;
            } else if (o == "hidden") {
                style &= ~WS_VISIBLE; // a control starts visible unless it says otherwise
                ++i;
            } else if (o == "font" && font && i + 2 < tokens.size()) {
                font->pointSize = static_cast<WORD>(number(tokens[i + 1]));
                font->face = text(tokens, i + 2).text;
                // readDialog passes this same field as `style`, so the bit joins the styles read
                // before and after it. Controls pass a null `font` and so cannot have this option.
                font->style |= DS_SETFONT;
                i += 3;
            } else {
                fail("\"" + o + "\" is no option here");
            }
        }
    }

    // Takes left, top, width and height from index i on and turns them into edges: 140 80 50 14
    // gives left 140, top 80, right 190, bottom 94.
    RECT rectAt(const std::vector<Token>& tokens, size_t i) const
    {
        if (tokens.size() < i + 4)
            fail("a place and size are missing");
        const auto x = static_cast<LONG>(static_cast<int>(number(tokens[i])));
        const auto y = static_cast<LONG>(static_cast<int>(number(tokens[i + 1])));
        const auto w = static_cast<LONG>(static_cast<int>(number(tokens[i + 2])));
        const auto h = static_cast<LONG>(static_cast<int>(number(tokens[i + 3])));
        // With these bounds x + w is at most 65534, so the sums cannot overflow. Places may be
        // negative down to -32768, sizes may not.
        if (w < 0 || h < 0 || w > 0x7FFF || h > 0x7FFF || x < -0x8000 || y < -0x8000 || x > 0x7FFF
            || y > 0x7FFF)
            fail("a size is out of range");
        return RECT{x, y, x + w, y + h};
    }

    // A bare `translation` sets the language and code page, while in quotes it is an ordinary
    // name. The pairs keep their order, and a repeated name is kept each time.
    VersionBlock readVersion()
    {
        VersionBlock v;
        while (!isEnd()) {
            if (atEnd())
                fail("\"version\" has no \"end\"");
            const auto& tokens = current();
            if (tokens[0].text == "translation" && !tokens[0].quoted) {
                need(3);
                v.language = static_cast<WORD>(number(tokens[1]));
                v.codePage = static_cast<WORD>(number(tokens[2]));
            } else {
                v.values.emplace_back(text(tokens, 0).text, text(tokens, 1).text);
            }
            next();
        }
        next();
        return v;
    }

    // Needs the position on the dialog line itself, where tokens 2 to 6 are the title and place
    // and options start at 7. The controls follow in the order of their lines, at most 1024 of
    // them.
    DialogTemplate readDialog()
    {
        const auto& tokens = current();
        DialogTemplate t;
        t.title = text(tokens, 2).text;
        t.rect = rectAt(tokens, 3);
        readOptions(tokens, 7, t.style, t.exStyle, &t);
        next();
        while (!isEnd()) {
            if (atEnd())
                fail("\"dialog\" has no \"end\"");
            const auto& c = current();
            // The eight tokens are the keyword, class, text, id and four numbers for the place, so
            // options start at index 8. Checking the length here is what lets c[1] and c[3] be
            // read directly.
            if (c[0].text != "control" || c.size() < 8)
                fail("a dialog holds controls: control Class \"text\" id x y width height");
            DialogItem item;
            item.cls.text = c[1].text;
            item.title.text = text(c, 2).text;
            item.id = number(c[3]);
            item.rect = rectAt(c, 4);
            // Set before the options are read, so that `hidden` has a WS_VISIBLE to take away.
            item.style = WS_CHILD | WS_VISIBLE;
            readOptions(c, 8, item.style, item.exStyle, nullptr);
            t.items.push_back(std::move(item));
            if (t.items.size() > 1024)
                fail("a dialog holds too many controls");
            next();
        }
        next();
        return t;
    }

    std::vector<Line> m_lines;
    size_t m_pos = 0;
};

} // namespace

// Only script faults become an empty answer; other exceptions, such as lack of memory, pass
// through. `error` may be null and is left as it was on success.
std::optional<ResourceScript> readResourceScript(std::string_view text, std::string* error)
{
    try {
        Reader reader(text);
        return reader.read();
    } catch (const ScriptError& e) {
        if (error)
            *error = e.message;
        return std::nullopt;
    }
}

} // namespace platform::user
