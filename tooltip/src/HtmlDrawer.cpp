// The drawer's life, the text preparation, the tag scanner and the style levels.
#include "tooltip/HtmlDrawer.h"

#include "HtmlText.h"
#include "platform/shell.h"
#include "platform/user.h"
#include "platform/windir.h"
#include "tooltip/HtmlLimits.h"

#include <algorithm>

using tooltip::kMaxNesting;

namespace {

// Builds the result in a second string in one pass from left to right, so many matches don't shift
// the rest of the text again and again. Inserted text is not searched again: replacing "aa" with
// "a" in "aaaa" gives "aa". The searched string must not be empty, or the position would stop
// advancing.
void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    size_t found = text.find(from);
    if (found == std::string::npos)
        return;
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    while (found != std::string::npos) {
        result.append(text, pos, found - pos);
        result.append(to);
        pos = found + from.size();
        found = text.find(from, pos);
    }
    result.append(text, pos, std::string::npos);
    text.swap(result);
}

} // namespace

CHtmlDrawer::CHtmlDrawer()
{
    InitTags();
    InitEntities();
    InitColorNames();
    m_disabledColor = GetSysColor(COLOR_BTNSHADOW);
    LoadHandCursor();
    SetCssStyles(nullptr);
}

// The fonts can be deleted here because each pass selects the context's earlier font back before
// it returns. The cursor is destroyed only if it is a copy owned by the drawer; one from the
// system is shared.
CHtmlDrawer::~CHtmlDrawer()
{
    releaseFonts();
    if (m_ownsHandCursor && m_handCursor)
        DestroyCursor(m_handCursor);
    if (m_ownDC)
        DeleteDC(m_ownDC);
}

// Prefers the context of the running pass. Outside a pass it makes a memory context on first use
// and keeps it for the destructor; if creation fails the result is null and the next call tries
// again.
HDC CHtmlDrawer::measureContext()
{
    if (m_dc)
        return m_dc;
    if (!m_ownDC)
        m_ownDC = CreateCompatibleDC(nullptr);
    return m_ownDC;
}

// May be called repeatedly, since a copy owned from an earlier call is destroyed first. If both
// sources fail, the handle stays null and is not owned.
void CHtmlDrawer::LoadHandCursor()
{
    if (m_ownsHandCursor && m_handCursor)
        DestroyCursor(m_handCursor);
    m_handCursor = LoadCursor(nullptr, IDC_HAND);
    m_ownsHandCursor = false;
    if (m_handCursor)
        return;
    // A system without a hand cursor: the help program's pointing hand, copied so that the
    // program can be unloaded at once.
    char folder[MAX_PATH] = {};
    // The result is the length without the terminator, or the size needed when the buffer is too
    // small, so a value not below the buffer size means that no usable path was written.
    const UINT length = GetWindowsDirectory(folder, sizeof folder);
    if (length == 0 || length >= sizeof folder)
        return;
    const std::string path = std::string(folder) + "/winhlp32.exe";
    HMODULE module = LoadLibrary(path.c_str());
    if (!module)
        return;
    if (HCURSOR cursor = LoadCursor(module, MAKEINTRESOURCEA(106))) {
        m_handCursor = CopyIcon(cursor);
        m_ownsHandCursor = m_handCursor != nullptr;
    }
    FreeLibrary(module);
}

void CHtmlDrawer::PrepareText(std::string& text) const
{
    // In byte order of the entities, so "&amp;" goes first and "&amp;lt;" ends as "<".
    for (const auto& [entity, replacement] : m_entities)
        replaceAll(text, entity, replacement);
    // Carriage returns go first, so that "\r\n" counts as one line break.
    std::erase(text, '\r');
    // With line breaks on, newlines and tabs become tags that the scanner meets later like typed
    // ones. Otherwise they vanish without leaving a blank: "a\nb" becomes "ab".
    if (m_lineBreak) {
        replaceAll(text, "\n", "<br>");
        replaceAll(text, "\t", "<t>");
    } else {
        std::erase(text, '\n');
        std::erase(text, '\t');
    }
}

// Each call yields the plain text up to the next tag and that tag's content without brackets,
// either of which may be empty, and moves pos behind both. For "ab<b>c" the first call gives "ab"
// and "b" with pos 5, the second gives "c" and no tag, the third returns false.
bool CHtmlDrawer::SearchNextTag(std::string_view text, size_t& pos, std::string& plain, std::string& tag)
{
    plain.clear();
    tag.clear();
    if (pos >= text.size())
        return false;
    const size_t open = text.find('<', pos);
    if (open == std::string_view::npos) {
        plain.assign(text.substr(pos));
        pos = text.size();
        return true;
    }
    plain.assign(text.substr(pos, open - pos));
    // A doubled "<" or one at the very end stands for the character itself. The minimum keeps pos
    // inside the text, as open + 2 would lie beyond the end for a last "<".
    if (open + 1 == text.size() || text[open + 1] == '<') {
        plain += '<';
        pos = std::min(open + 2, text.size());
        return true;
    }
    const size_t close = text.find('>', open + 1);
    if (close != std::string_view::npos) {
        tag.assign(text.substr(open + 1, close - open - 1));
        pos = close + 1;
        return true;
    }
    // No ">" follows anywhere, so every "<" left is stray and vanishes, and "<<" (or a last "<")
    // stays one "<". Taken in one step, so that a text full of stray "<" costs one scan.
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] != '<') {
            plain += text[i];
        } else if (i + 1 == text.size() || text[i + 1] == '<') {
            plain += '<';
            ++i;
        }
    }
    pos = text.size();
    return true;
}

// The name ends at the first space or "=", and the "=" stays with the attributes: "font color=red"
// splits into "font" and "color=red", while "t=3" splits into "t" and "=3".
void CHtmlDrawer::GetTagName(std::string_view tag, std::string& name, std::string& attributes)
{
    const size_t end = tag.find_first_of(" =");
    if (end == std::string_view::npos) {
        name.assign(tag);
        attributes.clear();
        return;
    }
    name.assign(tag.substr(0, end));
    const size_t rest = tag.find_first_not_of(' ', end);
    attributes.assign(rest == std::string_view::npos ? std::string_view{} : tag.substr(rest));
}

// Called in a loop with the same pos until it returns false. For color="red" it yields color and
// red and leaves pos behind the closing quote.
bool CHtmlDrawer::GetNextAttribute(std::string_view text, size_t& pos, std::string& name, std::string& value)
{
    name.clear();
    value.clear();
    while (pos < text.size() && !tooltip::isNameStart(text[pos]))
        ++pos;
    if (pos >= text.size())
        return false;
    const size_t start = pos;
    while (pos < text.size() && text[pos] != ' ' && text[pos] != '=')
        ++pos;
    name.assign(text.substr(start, pos - start));
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    // An attribute without "=" is still reported, with an empty value, and pos already stands at
    // what follows it.
    if (pos >= text.size() || text[pos] != '=')
        return true;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '='))
        ++pos;
    if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
        const char quote = text[pos++];
        const size_t end = text.find(quote, pos);
        // A value whose closing quote is absent runs to the end of the text.
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        value.assign(text.substr(pos, stop - pos));
        pos = std::min(stop + 1, text.size());
        return true;
    }
    const size_t end = text.find(' ', pos);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    value.assign(text.substr(pos, stop - pos));
    pos = std::min(stop + 1, text.size());
    return true;
}

// An opening and a closing tag share one table entry, since the slash is cut off before the
// lookup. An empty styleName tells the caller that the tag keeps no style level.
int CHtmlDrawer::GetTagCode(std::string_view name, std::string& styleName, bool& closing) const
{
    closing = !name.empty() && name.front() == '/';
    if (closing)
        name.remove_prefix(1);
    styleName.clear();
    const auto found = m_tags.find(name);
    if (found == m_tags.end())
        return HtmlTag::Unknown;
    styleName = found->second.styleName;
    return found->second.code;
}

void CHtmlDrawer::BeginStyles()
{
    m_currentStyle.Reset();
    m_styleStack.clear();
    // Starts one below zero because an anchor raises the counter before it is used, so the first
    // link is number 0.
    m_linkCounter = -1;
}

// Returns true only when the current style was changed, which tells the caller to update the
// context. A closing tag must match the innermost open level: in "<b><i>x</b>" the "</b>" is
// ignored because "i" is still open.
bool CHtmlDrawer::StoreRestoreStyle(
    int code, const std::string& styleName, bool closing, std::string_view attributes)
{
    if (styleName.empty())
        return false;
    if (!closing && m_styleStack.size() >= static_cast<size_t>(kMaxNesting))
        return false;
    // Set before the push, so that the saved level carries the name its closing tag is compared
    // with.
    m_currentStyle.name = styleName;
    if (!closing) {
        // The stack keeps the style as it was before the tag; the effect then goes to the current
        // style alone, so popping undoes it completely.
        m_styleStack.push_back(m_currentStyle);
        applyTagEffect(code, attributes);
        return true;
    }
    if (m_styleStack.empty() || m_styleStack.back().name != styleName)
        return false;
    m_currentStyle = std::move(m_styleStack.back());
    m_styleStack.pop_back();
    return true;
}

void CHtmlDrawer::applyTagEffect(int code, std::string_view attributes)
{
    HtmlStyle& style = m_currentStyle;
    switch (code) {
    case HtmlTag::Bold:
        // A weight of 400 becomes 800, and a second level would give 1600 and is capped at 900.
        // The 64-bit product keeps a huge weight from overflowing.
        style.fontWeight = static_cast<int>(std::min<int64_t>(int64_t{style.fontWeight} * 2, 900));
        break;
    case HtmlTag::Italic:
        // Toggles rather than sets, so an italic tag inside italic text turns it upright again;
        // underline and strikeout work alike.
        style.italic = style.italic ? 0 : 1;
        break;
    case HtmlTag::Underline:
        style.underline = style.underline ? 0 : 1;
        break;
    case HtmlTag::Strikeout:
        style.strikeout = style.strikeout ? 0 : 1;
        break;
    case HtmlTag::Font:
        applyFontAttributes(attributes);
        break;
    case HtmlTag::Left:
    case HtmlTag::Center:
    case HtmlTag::Right:
    case HtmlTag::Justify:
        // Relies on the four alignment codes being consecutive and in the order of the alignment
        // values that the layout compares with.
        style.horizontalAlign = code - HtmlTag::Left;
        break;
    case HtmlTag::Baseline:
        style.verticalAlign = static_cast<int>(HtmlVertAlign::Baseline);
        break;
    case HtmlTag::Top:
        style.verticalAlign = static_cast<int>(HtmlVertAlign::Top);
        break;
    case HtmlTag::VCenter:
        style.verticalAlign = static_cast<int>(HtmlVertAlign::Middle);
        break;
    case HtmlTag::Bottom:
        style.verticalAlign = static_cast<int>(HtmlVertAlign::Bottom);
        break;
    case HtmlTag::NamedStyle: {
        // The level's name is the tag's own name, which is also its rule's selector.
        const std::string selector = style.name;
        ApplyNamedStyle(selector, style);
        break;
    }
    case HtmlTag::Span: {
        size_t pos = 0;
        std::string name, value;
        while (GetNextAttribute(attributes, pos, name, value))
            if (name == "class" && value.size() <= tooltip::kMaxTextValue)
                ApplyNamedStyle("." + value, style);
        break;
    }
    case HtmlTag::Anchor: {
        // An anchor without a usable attribute stays a message link with an empty target. If both
        // attributes are given, the later one wins.
        style.linkKind = static_cast<int>(HtmlLinkKind::Message);
        style.linkTarget.clear();
        size_t pos = 0;
        std::string name, value;
        while (GetNextAttribute(attributes, pos, name, value)) {
            if (value.empty() || value.size() > tooltip::kMaxTextValue)
                continue;
            if (name == "href") {
                style.linkKind = static_cast<int>(HtmlLinkKind::Href);
                style.linkTarget = value;
            } else if (name == "msg") {
                style.linkKind = static_cast<int>(HtmlLinkKind::Message);
                style.linkTarget = value;
            }
        }
        // Links are numbered in the order they open, restarting with each BeginStyles, so the
        // hovered number finds the same anchor again in a later pass.
        ++m_linkCounter;
        ApplyNamedStyle(m_linkCounter == m_hoveredLink ? "a:hover" : "a:link", style);
        break;
    }
    default:
        break;
    }
}
