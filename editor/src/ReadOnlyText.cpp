#include "editor/ReadOnlyText.h"

#include "editor/SystemReasonText.h"
#include "records/DisplayName.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "records/StringFunctions.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"

#include <cerrno>

namespace {

// The folder a save of the record writes its new file in: a folder's own record is kept inside it.
std::string folderOfSave(const CImageData& record)
{
    return IsFolderType(record.m_type) ? record.m_path : GetParentPath(record.m_path);
}

// The most of a path the window's line shows whole: with the longest sentence it still takes no
// more than its two rows.
constexpr size_t kLongestPathShown = 90;

std::string withFolder(UINT text, const CImageData& record)
{
    return FormatString(LoadStringResourceStd(text).c_str(),
        ShortenedPath(DisplayName(folderOfSave(record)), kLongestPathShown).c_str());
}

} // namespace

std::string ShortenedPath(const std::string& path, size_t most)
{
    static const std::string kLeftOut = "\u2026/";
    if (path.size() <= most)
        return path;
    // The first folder, with the slashes around it.
    const size_t headEnd = path.find('/', 1);
    if (headEnd == std::string::npos)
        return path;
    const size_t head = headEnd + 1;
    // The last name, and the folders before it while they fit.
    size_t tail = path.find_last_of('/', path.size() - 2) + 1;
    if (tail <= head)
        return path;
    while (tail > head + 1) {
        const size_t before = path.find_last_of('/', tail - 2) + 1;
        if (before <= head || head + kLeftOut.size() + (path.size() - before) > most)
            break;
        tail = before;
    }
    return path.substr(0, head) + kLeftOut + path.substr(tail);
}

std::string ReadOnlyCaption(const CImageData& record, const std::string& caption)
{
    if (record.GetReadOnlyReason() == ReadOnlyReason::None)
        return caption;
    return FormatString(LoadStringResourceStd(IDS_READ_ONLY_TITLE).c_str(), caption.c_str());
}

std::string ReadOnlyReasonText(const CImageData& record)
{
    switch (record.GetReadOnlyReason()) {
    case ReadOnlyReason::None:
        return {};
    case ReadOnlyReason::FileReadOnly:
        return LoadStringResourceStd(IDS_READ_ONLY_FILE);
    case ReadOnlyReason::FolderTakesNoFile:
        return withFolder(IDS_READ_ONLY_FOLDER, record);
    case ReadOnlyReason::OwnerOnlyFolder:
        return withFolder(IDS_READ_ONLY_OWNER_ONLY_FOLDER, record);
    case ReadOnlyReason::Pdf:
        return LoadStringResourceStd(IDS_READ_ONLY_PDF);
    case ReadOnlyReason::NoFolderFile:
        return LoadStringResourceStd(IDS_SAVE_FAILED_NO_FOLDER_FILE);
    case ReadOnlyReason::ExtensionDamaged:
        return LoadStringResourceStd(IDS_READ_ONLY_EXTENSION);
    case ReadOnlyReason::NotWritableKind:
        return LoadStringResourceStd(IDS_READ_ONLY_NOT_PICTURE);
    case ReadOnlyReason::TooLarge:
        return LoadStringResourceStd(IDS_READ_ONLY_TOO_LARGE);
    case ReadOnlyReason::Damaged:
        return LoadStringResourceStd(IDS_READ_ONLY_DAMAGED);
    case ReadOnlyReason::CannotRead:
        return FormatString(LoadStringResourceStd(IDS_READ_ONLY_NOT_READ).c_str(),
            SystemReasonText(record.m_openError != 0 ? record.m_openError : EIO).c_str());
    case ReadOnlyReason::Unexpected:
        return LoadStringResourceStd(IDS_READ_ONLY_UNEXPECTED);
    }
    return {};
}
