#pragma once

// The class library's string: a growable run of bytes that holds UTF-8 text (the system's
// "ANSI" page). Positions and lengths count bytes. Letter case changes and case-blind
// comparisons touch only the ASCII letters, so multi-byte characters pass through unchanged.

#include "platform/wintypes.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

using LPCTSTR = const char*;
using LPTSTR = char*;
using TCHAR = char;

class CString {
public:
    CString() = default;
    CString(const char* text)
        : m_text(text ? text : "")
    { }
    CString(const char* text, int length)
        : m_text(text ? text : "", text && length > 0 ? length : 0)
    { }
    CString(char ch, int repeat = 1)
        : m_text(repeat > 0 ? repeat : 0, ch)
    { }
    CString(const std::string& text)
        : m_text(text)
    { }
    CString(std::string&& text)
        : m_text(std::move(text))
    { }
    explicit CString(std::string_view text)
        : m_text(text)
    { }

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    char GetAt(int index) const;
    void SetAt(int index, char ch);
    char operator[](int index) const { return GetAt(index); }

    operator LPCTSTR() const { return m_text.c_str(); }
    LPCTSTR GetString() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }

    CString& operator=(const char* text);
    CString& operator=(const std::string& text);
    CString& operator=(char ch);
    CString& operator+=(const CString& text);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);

    // Byte-wise comparisons: <0, 0 or >0.
    int Compare(LPCTSTR text) const;
    int CompareNoCase(LPCTSTR text) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(LPCTSTR set) const;
    CString SpanExcluding(LPCTSTR set) const;

    // Byte position of the first match at or after `start`, or -1.
    int Find(char ch, int start = 0) const;
    int Find(LPCTSTR sub, int start = 0) const;
    int FindOneOf(LPCTSTR set) const;
    int ReverseFind(char ch) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    // Without an argument, blanks, tabs and line breaks go; otherwise the given bytes.
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(LPCTSTR set);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(LPCTSTR set);
    CString& Trim() { return TrimRight().TrimLeft(); }

    // Each answers how many replacements or removals it made; an empty `from` changes nothing.
    int Replace(char from, char to);
    int Replace(LPCTSTR from, LPCTSTR to);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, LPCTSTR text);
    int Delete(int index, int count = 1);

    // A writable buffer of at least `minLength` bytes plus a zero. Until ReleaseBuffer the
    // length is that of the buffer; ReleaseBuffer(-1) ends the text at its first zero.
    LPTSTR GetBuffer(int minLength = 0);
    LPTSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // printf formats. A CString argument may be passed for "%s" as the class library allows.
    template <class... Args> void Format(LPCTSTR format, const Args&... args)
    {
        m_text = formatted(format, pass(args)...);
    }
    template <class... Args> void Format(UINT formatId, const Args&... args)
    {
        CString format;
        format.LoadString(formatId);
        m_text = formatted(format, pass(args)...);
    }
    template <class... Args> void AppendFormat(LPCTSTR format, const Args&... args)
    {
        m_text += formatted(format, pass(args)...);
    }

    // Text of string resource `id` in the interface language; false (and empty) when missing.
    BOOL LoadString(UINT id);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }
    friend bool operator>(const CString& a, const CString& b) { return a.m_text > b.m_text; }
    friend bool operator<=(const CString& a, const CString& b) { return a.m_text <= b.m_text; }
    friend bool operator>=(const CString& a, const CString& b) { return a.m_text >= b.m_text; }

private:
    template <class T> static auto pass(const T& arg)
    {
        if constexpr (std::is_same_v<T, CString>)
            return arg.GetString();
        else if constexpr (std::is_same_v<T, std::string>)
            return arg.c_str();
        else
            return arg;
    }

    template <class... Args> static std::string formatted(LPCTSTR format, Args... args)
    {
        if (!format)
            return {};
        if constexpr (sizeof...(Args) == 0) {
            return std::string(format);
        } else {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
            const int size = std::snprintf(nullptr, 0, format, args...);
            if (size <= 0)
                return {};
            std::string text(static_cast<size_t>(size), '\0');
            std::snprintf(text.data(), text.size() + 1, format, args...);
#pragma GCC diagnostic pop
            return text;
        }
    }

    std::string m_text;
};

// The class library's hash of a string key (used by CMap and CMapStringToPtr).
UINT HashKeyString(LPCTSTR key);
