/*
 * Holds one listed file or folder with its times, size, read-only state and archive texts, and
 * gives them out as display text by field code. The constructor fills in what the directory
 * listing knows; the content of a read arrives later through TakeLoadedFrom, which exchanges the
 * whole RecordReadContent part. GetField answers the computed fields itself and leaves other codes
 * to archiveText, the lookup that SetField also writes through.
 */
#include "records/ImageData.h"

#include "records/FieldCodes.h"
#include "records/FileTypes.h"
#include "records/HandlerResult.h"
#include "records/RecordConstants.h"
#include "records/StorableText.h"
#include "records/StringFunctions.h"

#include "ArchiveTexts.h"

#include <utility>

// `entry` is preferred over `info`, and both may be null, in which case times, size and read-only
// state keep their defaults. A folder gets size 0 whatever the listing says.
CImageData::CImageData(std::string path, std::string fileName, int32_t type, const _finddata_t* entry,
    const BY_HANDLE_FILE_INFORMATION* info)
    : m_path(std::move(path))
    , m_fileName(std::move(fileName))
    , m_type(type)
{
    const bool folder = IsFolderType(type);
    if (entry) {
        m_modificationTime = entry->time_write;
        m_creationTime = entry->time_create;
        m_size = folder ? 0 : entry->size;
        m_readOnly = (entry->attrib & _A_RDONLY) != 0;
    } else if (info) {
        m_modificationTime = FileTimeToTime(&info->ftLastWriteTime);
        m_creationTime = FileTimeToTime(&info->ftCreationTime);
        // The high half is widened before the shift, so sizes of 4 GB and more survive: high 1 and
        // low 5 give 4294967301.
        m_size = folder ? 0 : (static_cast<uint64_t>(info->nFileSizeHigh) << 32 | info->nFileSizeLow);
        m_readOnly = (info->dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    }
}

CImageData::~CImageData() = default;

// The table pairs each code with a pointer to a member, so the result points into this object and
// lives only as long as it does; null means the code has no archive text.
const std::string* CImageData::archiveText(uint32_t code) const
{
    for (const ArchiveText& text : kArchiveTexts)
        if (text.code == code)
            return &(this->*text.member);
    return nullptr;
}

std::string* CImageData::archiveText(uint32_t code)
{
    // Casting const away is allowed here because this overload runs on a non-const object.
    return const_cast<std::string*>(std::as_const(*this).archiveText(code));
}

std::string CImageData::GetField(uint32_t code) const
{
    const bool folder = IsFolderType(m_type);
    switch (code) {
    case FieldCode::CreationTime:
        return FormatTime(m_creationTime);
    case FieldCode::ModificationTime:
        return FormatTime(m_modificationTime);
    case FieldCode::FileName:
        return m_fileName;
    case FieldCode::Path:
        return m_path;
    case FieldCode::Folder:
        return GetParentPath(m_path);
    case FieldCode::FileSize:
        return folder ? RecordText::NotAvailable : FormatFileSize(m_size, "B");
    case FieldCode::FileType:
        return GetTypeCode(m_type);
    case FieldCode::Width:
        return folder ? RecordText::NotAvailable : FormatString("%d", m_width);
    case FieldCode::Height:
        return folder ? RecordText::NotAvailable : FormatString("%d", m_height);
    case FieldCode::Dimensions:
        return folder ? RecordText::NotAvailable : FormatString("%d x %d", m_width, m_height);
    case FieldCode::Uid:
        return m_uid;
    default:
        break;
    }
    const std::string* text = archiveText(code);
    // An unknown code and an empty text look the same to the caller: both give an empty string.
    return text ? *text : std::string();
}

HandlerResult CImageData::SetField(uint32_t code, std::string text)
{
    // Checked before the code is looked up, so a read-only record answers ReadOnly even for a code
    // it does not support.
    if (m_readOnly)
        return HandlerResult::ReadOnly;
    std::string* field = archiveText(code);
    if (!field)
        return HandlerResult::NotSupported;
    *field = StorableText(text);
    return HandlerResult::Success;
}

// Returns null when there is no list and `create` is false. The record keeps ownership of the
// list.
std::vector<std::string>* CImageData::GetKeywords(bool create)
{
    if (!m_pKeywords && create)
        m_pKeywords = std::make_unique<std::vector<std::string>>();
    return m_pKeywords.get();
}

// Only the RecordReadContent part changes hands; `loaded` is left with what this record held
// before.
void CImageData::TakeLoadedFrom(CImageData& loaded)
{
    std::swap(static_cast<RecordReadContent&>(*this), static_cast<RecordReadContent&>(loaded));
}

ReadOnlyReason CImageData::GetReadOnlyReason() const
{
    if (!m_readOnly)
        return ReadOnlyReason::None;
    // Read-only before any load: the listing found the file's read-only attribute.
    return m_readOnlyReason == ReadOnlyReason::None ? ReadOnlyReason::FileReadOnly : m_readOnlyReason;
}

void CImageData::ResetForRead()
{
    static_cast<RecordReadContent&>(*this) = RecordReadContent();
    m_saveError = 0;
}
