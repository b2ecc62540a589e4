/*
 * Gives each exception class its message text and provides the helpers that throw them. Exceptions
 * are created with new and thrown as pointers, so whoever catches one must release it with Delete,
 * as CDialog::UpdateData does. The message methods share copyMessage, which cuts the text to the
 * caller's buffer.
 */
#include "platform/afx/Exceptions.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

BOOL CException::copyMessage(LPCTSTR message, LPTSTR text, UINT maxLength) const
{
    // Without room for even the terminator nothing is written; this check also keeps maxLength - 1
    // below from wrapping around.
    if (!text || maxLength == 0)
        return FALSE;
    // One place is kept for the terminator: with maxLength 5, "Out of memory." becomes "Out " and
    // still counts as success.
    const size_t length = std::min<size_t>(std::strlen(message), maxLength - 1);
    std::memcpy(text, message, length);
    text[length] = '\0';
    return TRUE;
}

// The base class has no text to offer. It empties the buffer and returns FALSE, so a caller such
// as CDialog::UpdateData shows no message box.
BOOL CException::GetErrorMessage(LPTSTR text, UINT maxLength, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (text && maxLength > 0)
        *text = '\0';
    return FALSE;
}

BOOL CNotSupportedException::GetErrorMessage(LPTSTR text, UINT maxLength, UINT*) const
{
    return copyMessage("An unsupported operation was attempted.", text, maxLength);
}

BOOL CInvalidArgException::GetErrorMessage(LPTSTR text, UINT maxLength, UINT*) const
{
    return copyMessage("Encountered an improper argument.", text, maxLength);
}

BOOL CResourceException::GetErrorMessage(LPTSTR text, UINT maxLength, UINT*) const
{
    return copyMessage("A required resource was unavailable.", text, maxLength);
}

BOOL CMemoryException::GetErrorMessage(LPTSTR text, UINT maxLength, UINT*) const
{
    return copyMessage("Out of memory.", text, maxLength);
}

BOOL CArchiveException::GetErrorMessage(LPTSTR text, UINT maxLength, UINT*) const
{
    // The cause is the index into this table, so the order of the entries must follow the cause
    // codes.
    static constexpr const char* kMessages[] = {
        "No error occurred.",
        "An unknown error occurred while accessing the archive.",
        "Tried to write to an archive opened for loading.",
        "Unexpected end of file while reading the archive.",
        "Tried to read from an archive opened for storing.",
        "The archive has an invalid format.",
        "The archive holds an unexpected object.",
        "The archive holds an object of an unexpected version.",
        "The archive's buffer is full.",
    };
    // The nine entries accept causes 0 to 8; a negative cause, or 9 and above, falls back to the
    // generic one instead of reading outside the table.
    const int cause
        = (m_cause >= 0 && m_cause < static_cast<int>(std::size(kMessages))) ? m_cause : genericException;
    return copyMessage(kMessages[cause], text, maxLength);
}

BOOL CFileException::GetErrorMessage(LPTSTR text, UINT maxLength, UINT*) const
{
    CString message;
    // Cause 2 with the name a.txt reads "A file error (2) occurred with a.txt."
    message.Format("A file error (%d) occurred with %s.", m_cause,
        m_strFileName.IsEmpty() ? "an unnamed file" : m_strFileName.GetString());
    return copyMessage(message, text, maxLength);
}

// CDataExchange::Fail uses this to abandon an exchange; UpdateData catches it without showing
// another message.
void AfxThrowUserException()
{
    throw new CUserException;
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

void AfxThrowInvalidArgException()
{
    throw new CInvalidArgException;
}

void AfxThrowResourceException()
{
    throw new CResourceException;
}

void AfxThrowMemoryException()
{
    throw new CMemoryException;
}

void AfxThrowArchiveException(int cause, LPCTSTR archiveName)
{
    throw new CArchiveException(cause, archiveName);
}

// The system error is handed to the exception, but GetErrorMessage prints only the cause and the
// file name.
void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName)
{
    throw new CFileException(cause, osError, fileName);
}
