/*
 * Builds the text of one list cell from a record and a column number. GetListCellText chooses the
 * source by column, and the helpers turn dimensions, size, date and stored text into what the row
 * shows. Nothing is cached or changed here, so each call works from the record as it is at that
 * moment. Fixed wording comes from the string resources, while the date patterns are written in
 * the code.
 */
#include "shell/ListCells.h"

#include "records/FieldCodes.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "records/StringFunctions.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"
#include "shell/ShellIds.h"

#include "platform/codepage.h"
#include "platform/localtime.h"

#include <algorithm>

namespace {

// Sizes up to this many bytes are shown in bytes, larger ones in whole kilobytes.
constexpr uint64_t kLargestByteCount = 5120;

std::string dimensionsText(const CImageData& record)
{
    // One zero side is not enough for the "none" text: 0 by 600 is still shown as dimensions.
    if (IsFolderType(record.m_type) || (record.m_width == 0 && record.m_height == 0))
        return LoadStringResourceStd(IDS_NONE);
    return FormatString(
        LoadStringResourceStd(IDS_DIMENSIONS_FORMAT).c_str(), record.m_width, record.m_height);
}

// The whole 64-bit size: a file of several gigabytes shows its true size.
std::string sizeText(const CImageData& record)
{
    if (record.m_size == 0)
        return LoadStringResourceStd(IDS_NONE);
    if (record.m_size <= kLargestByteCount)
        return FormatString(LoadStringResourceStd(IDS_SIZE_BYTES).c_str(), static_cast<int>(record.m_size));
    // The count is spliced in as text because %d takes an int, which a count from 2 TB upwards
    // would overflow. The division rounds down, so 5121 bytes shows as 5.
    const std::string format = LoadStringResourceStd(IDS_SIZE_KB); // "%d KB"
    const auto dPosition = format.find("%d");
    const std::string count = std::to_string(record.m_size / 1024);
    if (dPosition == std::string::npos)
        return format;
    return format.substr(0, dPosition) + count + format.substr(dPosition + 2);
}

// Record texts are UTF-8, as the list's texts are; a damaged sequence shows as U+FFFD rather
// than reaching the list's drawing as it is.
std::string displayText(std::string text)
{
    if (platform::IsValidUtf8(text))
        return text;
    return platform::Utf16ToUtf8(platform::Utf8ToUtf16(text, false).value_or(u""), false).value_or("");
}

std::string informationText(const CImageData& record)
{
    std::string text = displayText(record.GetField(FieldCode::ObjectInfo));
    // Replacing single bytes cannot split a character, since in UTF-8 a newline byte is never part
    // of a longer sequence.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

std::string FormatListDate(int64_t time, platform::user::Language language)
{
    struct tm local = {};
    // A time the runtime cannot convert, such as a negative one, ends here too.
    if (_localtime64_s(&local, &time) != 0 || local.tm_year + 1900 > 9999)
        return "Invalid DateTime";
    const int year = local.tm_year + 1900;
    // Exact local midnight counts as a date without a time, so the time is left off.
    const bool midnight = local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0;
    if (language == platform::user::Language::Swedish) {
        if (midnight)
            return FormatString("%04d-%02d-%02d", year, local.tm_mon + 1, local.tm_mday);
        return FormatString("%04d-%02d-%02d %02d:%02d:%02d", year, local.tm_mon + 1, local.tm_mday,
            local.tm_hour, local.tm_min, local.tm_sec);
    }
    if (midnight)
        return FormatString("%d/%d/%d", local.tm_mon + 1, local.tm_mday, year);
    // Hour 0 gives 12 AM, 12 gives 12 PM and 13 gives 1 PM.
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    return FormatString("%d/%d/%d %d:%02d:%02d %s", local.tm_mon + 1, local.tm_mday, year, hour12,
        local.tm_min, local.tm_sec, local.tm_hour < 12 ? "AM" : "PM");
}

std::string GetListCellText(const CImageData& record, int column)
{
    switch (static_cast<ListColumn>(column)) {
    case ListColumn::FileName:
        return displayText(record.GetFileName());
    case ListColumn::FileType:
        return GetFileTypeName(record.m_type);
    case ListColumn::Date:
        return FormatListDate(record.m_modificationTime, platform::user::interfaceLanguage());
    case ListColumn::Dimensions:
        return dimensionsText(record);
    case ListColumn::Size:
        return sizeText(record);
    case ListColumn::Origin:
        return displayText(record.GetField(FieldCode::Origin));
    case ListColumn::Parish:
        return displayText(record.GetField(FieldCode::Parish));
    case ListColumn::Information:
        return informationText(record);
    }
    // A column number outside the enumeration gives an empty cell.
    return {};
}
