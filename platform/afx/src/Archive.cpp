/*
 * Moves fixed-size values and length-prefixed strings between a CFile and the program, in the one
 * direction chosen at construction. The insertion operators go through put and Write, the
 * extraction operators through get and readExactly, and both paths check the direction before
 * touching the file. A wrong direction, a typed read that comes up short and a malformed string
 * marker surface as archive exceptions. The data carries no type tags, so values must be read back
 * in the order and with the types they were written.
 */
#include "platform/afx/Archive.h"

#include "platform/codepage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace {

// Strings are read in slices of this size, so that a forged length cannot make the archive
// ask for more memory than the file has bytes.
constexpr size_t kReadSlice = 64 * 1024;

} // namespace

// A mode without the load bit means storing. A null file is refused here, which is why the other
// methods use m_file unchecked.
CArchive::CArchive(CFile* file, UINT mode)
    : m_file(file)
    , m_loading((mode & load) != 0)
{
    if (!file)
        AfxThrowInvalidArgException();
}

void CArchive::requireLoading() const
{
    if (!m_loading)
        AfxThrowArchiveException(CArchiveException::writeOnly, m_file->GetFilePath());
}

void CArchive::requireStoring() const
{
    if (m_loading)
        AfxThrowArchiveException(CArchiveException::readOnly, m_file->GetFilePath());
}

// May return fewer bytes than asked at the end of the file; the caller has to compare. Typed reads
// use readExactly instead.
UINT CArchive::Read(void* buffer, UINT count)
{
    requireLoading();
    return m_file->Read(buffer, count);
}

void CArchive::Write(const void* buffer, UINT count)
{
    requireStoring();
    m_file->Write(buffer, count);
}

// Turns a short read into an endOfFile exception, so callers never see partly filled data. The
// count must fit a UINT.
void CArchive::readExactly(void* buffer, size_t count)
{
    requireLoading();
    if (m_file->Read(buffer, static_cast<UINT>(count)) != count)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_file->GetFilePath());
}

// The operand's type alone fixes the stored width: a WORD of 0x1234 becomes the two bytes 34 12.
template <class T> CArchive& CArchive::put(T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T)); // this machine is little-endian, as the layout
    Write(bytes, sizeof(T));
    return *this;
}

// The value is assigned after the whole read succeeded, so it keeps its old content when the read
// throws.
template <class T> CArchive& CArchive::get(T& value)
{
    unsigned char bytes[sizeof(T)];
    readExactly(bytes, sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return *this;
}

static_assert(std::endian::native == std::endian::little, "archive layouts are little-endian");

CArchive& CArchive::operator<<(BYTE value)
{
    return put(value);
}
CArchive& CArchive::operator<<(WORD value)
{
    return put(value);
}
CArchive& CArchive::operator<<(DWORD value)
{
    return put(value);
}
CArchive& CArchive::operator<<(LONG value)
{
    return put(value);
}
CArchive& CArchive::operator<<(SHORT value)
{
    return put(value);
}
CArchive& CArchive::operator<<(char value)
{
    return put(value);
}
CArchive& CArchive::operator<<(bool value)
{
    return put(static_cast<BYTE>(value ? 1 : 0));
}
CArchive& CArchive::operator<<(LONGLONG value)
{
    return put(value);
}
CArchive& CArchive::operator<<(ULONGLONG value)
{
    return put(value);
}
CArchive& CArchive::operator<<(float value)
{
    return put(value);
}
CArchive& CArchive::operator<<(double value)
{
    return put(value);
}

CArchive& CArchive::operator>>(BYTE& value)
{
    return get(value);
}
CArchive& CArchive::operator>>(WORD& value)
{
    return get(value);
}
CArchive& CArchive::operator>>(DWORD& value)
{
    return get(value);
}
CArchive& CArchive::operator>>(LONG& value)
{
    return get(value);
}
CArchive& CArchive::operator>>(SHORT& value)
{
    return get(value);
}
CArchive& CArchive::operator>>(char& value)
{
    return get(value);
}
CArchive& CArchive::operator>>(LONGLONG& value)
{
    return get(value);
}
CArchive& CArchive::operator>>(ULONGLONG& value)
{
    return get(value);
}
CArchive& CArchive::operator>>(float& value)
{
    return get(value);
}
CArchive& CArchive::operator>>(double& value)
{
    return get(value);
}

CArchive& CArchive::operator>>(bool& value)
{
    // Read as a BYTE and tested, because copying a byte other than 0 or 1 straight into a bool
    // would be undefined.
    BYTE byte = 0;
    get(byte);
    value = byte != 0;
    return *this;
}

CArchive& CArchive::operator<<(const CString& value)
{
    WriteCountedString(value);
    return *this;
}

CArchive& CArchive::operator>>(CString& value)
{
    value = ReadCountedString();
    return *this;
}

void CArchive::WriteCountedString(const CString& value)
{
    requireStoring();
    const auto length = static_cast<size_t>(value.GetLength());
    // The prefix grows with the length: 5 is stored as 05, 300 as FF 2C 01, and 70000 as FF FF FF
    // 70 11 01 00. The WORD form stops short of 0xFFFE because the reader takes that value as the
    // wide marker.
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else if (length < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(length);
    }
    Write(value.GetString(), static_cast<UINT>(length));
}

// Mirrors the prefixes of WriteCountedString and also accepts the wide marker, after which a fresh
// length follows. FF FE FF 03 thus sets wide and returns 3.
size_t CArchive::readStringLength(bool& wide)
{
    BYTE byteLength = 0;
    *this >> byteLength;
    if (byteLength < 0xFF)
        return byteLength;
    WORD wordLength = 0;
    *this >> wordLength;
    if (wordLength == 0xFFFE) {
        if (wide) // a second wide marker is no string
            AfxThrowArchiveException(CArchiveException::badIndex, m_file->GetFilePath());
        wide = true;
        return readStringLength(wide);
    }
    if (wordLength < 0xFFFF)
        return wordLength;
    DWORD longLength = 0;
    *this >> longLength;
    return longLength;
}

CString CArchive::ReadCountedString()
{
    requireLoading();
    bool wide = false;
    const size_t count = readStringLength(wide);
    // The count is in characters units of the string, and a wide unit takes two bytes.
    const size_t bytes = wide ? count * 2 : count;
    std::string raw;
    // A slice is filled before the next is allocated: 150000 bytes are read as 65536, 65536 and
    // 18928.
    while (raw.size() < bytes) {
        const size_t slice = std::min(kReadSlice, bytes - raw.size());
        const size_t at = raw.size();
        raw.resize(at + slice);
        readExactly(raw.data() + at, slice);
    }
    if (!wide)
        return CString(std::move(raw));
    std::u16string units(count, u'\0');
    // Units are stored low byte first. The casts to unsigned char keep bytes from 0x80 up from
    // sign-extending into the high half.
    for (size_t i = 0; i < count; ++i)
        units[i] = static_cast<char16_t>(
            static_cast<unsigned char>(raw[2 * i]) | (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
    // A failed conversion gives an empty string, not an exception.
    return CString(platform::Utf16ToUtf8(units, false).value_or(std::string()));
}
