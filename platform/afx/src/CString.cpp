/*
 * Implements a byte string with int positions on top of the std::string m_text. Positions outside
 * the text are clamped, ignored or answered with a neutral value instead of throwing, and changes
 * of case touch ASCII letters alone. The narrower overloads lean on the general ones: Left and
 * Right on Mid, trimming on the set versions, inserting a character on inserting text. GetBuffer
 * lends out the string's own storage, and ReleaseBuffer must follow it to bring the length back in
 * line with what the caller wrote.
 */
#include "platform/afx/CString.h"

#include "LibraryStrings.h"

#include "platform/userresources.h"

#include <algorithm>
#include <cstring>

namespace {

// Bytes outside A to Z pass through unchanged, so multibyte sequences survive and the locale has
// no influence.
char asciiLower(char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

char asciiUpper(char ch)
{
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

constexpr const char* kWhitespace = " \t\r\n\v\f";

// A string_view must not be built from a null pointer, so null becomes an empty view here. The
// view borrows the caller's text and ends at its first zero.
std::string_view view(LPCTSTR text)
{
    return text ? std::string_view(text) : std::string_view();
}

} // namespace

char CString::GetAt(int index) const
{
    // The position just past the last character also answers with a zero, like a terminator.
    if (index < 0 || index >= GetLength())
        return '\0';
    return m_text[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    // Overwrites existing characters only; an index at the end does not append.
    if (index >= 0 && index < GetLength())
        m_text[static_cast<size_t>(index)] = ch;
}

CString& CString::operator=(const char* text)
{
    // Null clears the string.
    m_text = text ? text : "";
    return *this;
}

CString& CString::operator=(const std::string& text)
{
    // The length comes from the std::string, so zeros inside the text are kept.
    m_text = text;
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& text)
{
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(const char* text)
{
    m_text += view(text);
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text += ch;
    return *this;
}

int CString::Compare(LPCTSTR text) const
{
    const int order = m_text.compare(view(text));
    // Reduces the library's result, of which only the sign is specified, to -1, 0 or 1.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Compares the common part first, then the lengths: "abc" against "ABD" gives -1 at the third
// character, and "ab" against "ABC" gives -1 for being shorter.
int CString::CompareNoCase(LPCTSTR text) const
{
    const std::string_view other = view(text);
    const size_t common = std::min(m_text.size(), other.size());
    for (size_t i = 0; i < common; ++i) {
        // Compared as unsigned, so that bytes from 0x80 up sort after ASCII, as they do in
        // Compare.
        const auto a = static_cast<unsigned char>(asciiLower(m_text[i]));
        const auto b = static_cast<unsigned char>(asciiLower(other[i]));
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (m_text.size() == other.size())
        return 0;
    return m_text.size() < other.size() ? -1 : 1;
}

CString CString::Mid(int first) const
{
    // The full length is more than can follow a later start; the other overload cuts it down.
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    // The start is clamped first because the limit for the count depends on it. On "hello", Mid(3,
    // 10) becomes 3 and 2 and gives "lo"; Mid(9, 2) becomes 5 and 0 and gives an empty string.
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(LPCTSTR set) const
{
    // No hit means that the whole text consists of the set. With an empty or null set the span is
    // empty.
    const size_t end = m_text.find_first_not_of(view(set));
    return Left(end == std::string::npos ? GetLength() : static_cast<int>(end));
}

CString CString::SpanExcluding(LPCTSTR set) const
{
    // With an empty or null set nothing stops the span, and the whole text is returned.
    const size_t end = m_text.find_first_of(view(set));
    return Left(end == std::string::npos ? GetLength() : static_cast<int>(end));
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start > GetLength())
        return -1;
    const size_t at = m_text.find(ch, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCTSTR sub, int start) const
{
    // A start equal to the length is allowed. An empty sub is found right at the start position.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    const size_t at = m_text.find(sub, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(LPCTSTR set) const
{
    const size_t at = m_text.find_first_of(view(set));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const
{
    const size_t at = m_text.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString& CString::MakeUpper()
{
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), asciiUpper);
    return *this;
}

CString& CString::MakeLower()
{
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), asciiLower);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

CString& CString::TrimLeft()
{
    return TrimLeft(kWhitespace);
}

CString& CString::TrimLeft(char ch)
{
    // The set versions take terminated text, so the character gets its own zero. A zero character
    // makes an empty set and trims nothing.
    const char set[2] = {ch, '\0'};
    return TrimLeft(set);
}

CString& CString::TrimLeft(LPCTSTR set)
{
    const size_t first = m_text.find_first_not_of(view(set));
    // If only characters of the set are present, the whole text goes.
    m_text.erase(0, first == std::string::npos ? m_text.size() : first);
    return *this;
}

CString& CString::TrimRight()
{
    return TrimRight(kWhitespace);
}

CString& CString::TrimRight(char ch)
{
    const char set[2] = {ch, '\0'};
    return TrimRight(set);
}

CString& CString::TrimRight(LPCTSTR set)
{
    const size_t last = m_text.find_last_not_of(view(set));
    // Keeps everything up to and including the last character outside the set; when there is none,
    // erasing starts at 0.
    m_text.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

int CString::Replace(char from, char to)
{
    int count = 0;
    for (char& ch : m_text) {
        if (ch == from) {
            ch = to;
            ++count;
        }
    }
    return count;
}

// Replaces matches from left to right without overlap and does not search the replacement again:
// "aaa" with "aa" to "b" gives "ba" and a count of 1.
int CString::Replace(LPCTSTR from, LPCTSTR to)
{
    const std::string_view pattern = view(from);
    const std::string_view replacement = view(to);
    // An empty pattern would match at the same place forever.
    if (pattern.empty())
        return 0;
    int count = 0;
    std::string result;
    size_t at = 0;
    for (size_t found; (found = m_text.find(pattern, at)) != std::string::npos; at = found + pattern.size()) {
        result.append(m_text, at, found - at);
        result += replacement;
        ++count;
    }
    // m_text stays untouched until the result is complete, so both arguments may point into this
    // string.
    if (count > 0) {
        result.append(m_text, at);
        m_text = std::move(result);
    }
    return count;
}

int CString::Remove(char ch)
{
    const auto removed = std::erase(m_text, ch);
    return static_cast<int>(removed);
}

int CString::Insert(int index, char ch)
{
    // Passed on as terminated text, so a zero character inserts nothing.
    const char text[2] = {ch, '\0'};
    return Insert(index, text);
}

int CString::Insert(int index, LPCTSTR text)
{
    index = std::clamp(index, 0, GetLength());
    m_text.insert(static_cast<size_t>(index), view(text));
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // The count may reach past the end, where erase stops by itself; an index outside the text
    // changes nothing.
    if (index >= 0 && index < GetLength() && count > 0)
        m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

// Until ReleaseBuffer is called the zero padding counts as text: GetBuffer(10) on "abc" leaves
// m_text 11 bytes long. The pointer is good until a later change reallocates the storage.
LPTSTR CString::GetBuffer(int minLength)
{
    const size_t needed = static_cast<size_t>(std::max(minLength, 0));
    // One byte more than asked, so that a caller may write its own terminating zero.
    if (m_text.size() < needed + 1)
        m_text.resize(needed + 1, '\0');
    return m_text.data();
}

LPTSTR CString::GetBufferSetLength(int length)
{
    // Growing happens here, so the resize after it merely shortens the text to the exact length.
    GetBuffer(length);
    m_text.resize(static_cast<size_t>(std::max(length, 0)));
    return m_text.data();
}

// A negative length means measuring up to the first zero. A given length can shorten the text but
// not extend it.
void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        m_text.resize(std::strlen(m_text.c_str()));
    else
        m_text.resize(std::min(static_cast<size_t>(newLength), m_text.size()));
}

BOOL CString::LoadString(UINT id)
{
    // Texts longer than the buffer are cut to 4095 bytes and a terminator.
    char buffer[4096] = {};
    const int length = ::LoadStringA(nullptr, id, buffer, sizeof buffer);
    m_text.assign(buffer, length > 0 ? static_cast<size_t>(length) : 0);
    if (length > 0)
        return TRUE;
    // The class library's own texts, where the program has none of that id.
    const char* own = platform::afx::libraryString(id);
    m_text = own ? own : "";
    return own != nullptr;
}

CString operator+(const CString& a, const CString& b)
{
    return CString(a.m_text + b.m_text);
}

CString operator+(const CString& a, const char* b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(const char* a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, char b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(char a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

UINT HashKeyString(LPCTSTR key)
{
    UINT hash = 0;
    // Multiplies by 33 and adds the next byte, wrapping on overflow: "ab" gives 97 * 33 + 98 =
    // 3299. Null and empty keys both hash to 0.
    for (const char* p = key; p && *p; ++p)
        hash = (hash << 5) + hash + static_cast<unsigned char>(*p);
    return hash;
}
