#pragma once

// Files as the class library sees them: CFile over a file of the file system and CMemFile
// over a block of memory. Failures throw CFileException; reading past the end answers fewer
// bytes.

#include "platform/afx/CString.h"
#include "platform/afx/Exceptions.h"

#include <vector>

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Throws CFileException when the file does not open.
    CFile(LPCTSTR fileName, UINT openFlags);
    ~CFile() override;

    virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    virtual void Flush() { }
    virtual void Close();
    virtual CString GetFilePath() const { return m_strFileName; }
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }

protected:
    int m_fd = -1;
    CString m_strFileName;
};

// A file in memory that grows as it is written.
class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    CMemFile() = default;
    // A file over a copy of the given bytes.
    CMemFile(const BYTE* data, UINT size)
        : m_data(data, data + size)
    { }

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override { return m_position; }
    ULONGLONG GetLength() const override { return m_data.size(); }
    void SetLength(ULONGLONG length) override;
    void Close() override;

    const std::vector<BYTE>& data() const { return m_data; }

private:
    std::vector<BYTE> m_data;
    size_t m_position = 0;
};
