#pragma once

// An archive stores values into a file or loads them from one, little-endian, as the class
// library lays them out. A string is its length and then its bytes; the length takes one
// byte below 255, else 0xFF and a 16-bit length below 0xFFFE, else 0xFF, 0xFFFF and a 32-bit
// length. A string stored as 16-bit characters starts 0xFF 0xFFFE, then the length in the
// same form counting characters; it loads as UTF-8. Loading past the end throws
// CArchiveException::endOfFile; using an archive against its direction throws too.

#include "platform/afx/CString.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/File.h"

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1 };

    CArchive(CFile* file, UINT mode);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    ~CArchive() = default;

    BOOL IsLoading() const { return m_loading; }
    BOOL IsStoring() const { return !m_loading; }
    CFile* GetFile() const { return m_file; }
    void Flush() { m_file->Flush(); }
    void Close() { Flush(); }

    // Raw bytes: Read answers how many it could read, without throwing at the end.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    CArchive& operator<<(BYTE value);
    CArchive& operator<<(WORD value);
    CArchive& operator<<(DWORD value);
    CArchive& operator<<(LONG value);
    CArchive& operator<<(SHORT value);
    CArchive& operator<<(char value);
    CArchive& operator<<(bool value);
    CArchive& operator<<(LONGLONG value);
    CArchive& operator<<(ULONGLONG value);
    CArchive& operator<<(float value);
    CArchive& operator<<(double value);
    CArchive& operator<<(const CString& value);
    CArchive& operator<<(LPCTSTR value) { return *this << CString(value); }

    CArchive& operator>>(BYTE& value);
    CArchive& operator>>(WORD& value);
    CArchive& operator>>(DWORD& value);
    CArchive& operator>>(LONG& value);
    CArchive& operator>>(SHORT& value);
    CArchive& operator>>(char& value);
    CArchive& operator>>(bool& value);
    CArchive& operator>>(LONGLONG& value);
    CArchive& operator>>(ULONGLONG& value);
    CArchive& operator>>(float& value);
    CArchive& operator>>(double& value);
    CArchive& operator>>(CString& value);

    // The string forms on their own, for callers that write a string without the operator.
    void WriteCountedString(const CString& value);
    CString ReadCountedString();

private:
    void requireLoading() const;
    void requireStoring() const;
    template <class T> CArchive& put(T value);
    template <class T> CArchive& get(T& value);
    void readExactly(void* buffer, size_t count);
    // The length that follows a string's marker, or of 16-bit characters after 0xFF 0xFFFE.
    size_t readStringLength(bool& wide);

    CFile* m_file;
    bool m_loading;
};
