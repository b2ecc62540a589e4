#pragma once

// Record texts at the edge of the controls that show and take them. Records hold UTF-8 and so
// do the controls; a text that is not valid UTF-8 converts to nothing, in both directions.
// Records break lines with "\n", multi-line edit boxes with "\r\n".

#include "platform/afx/CString.h"
#include "platform/codepage.h"

#include <string>

namespace control_text {

inline CString ToControl(const std::string& text)
{
    return platform::IsValidUtf8(text) ? CString(text.c_str()) : CString();
}

inline std::string FromControl(const CString& text)
{
    std::string value(static_cast<LPCSTR>(text));
    return platform::IsValidUtf8(value) ? value : std::string();
}

inline std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A record's multi-line text for an edit box, and back.
inline CString ToEditLines(const std::string& text)
{
    return ToControl(ReplaceAll(text, "\n", "\r\n"));
}

inline std::string FromEditLines(const CString& text)
{
    return ReplaceAll(FromControl(text), "\r\n", "\n");
}

} // namespace control_text
