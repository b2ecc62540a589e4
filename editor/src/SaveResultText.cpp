/*
 * Turns the answer of a save into the message shown to the user. NotSynced and FolderNotSynced
 * have whole texts of their own; any other answer is worded as a failure, with the reason from
 * reasonOf or else the answer's number. A system error adds its explanation at the end in each
 * case.
 */
#include "editor/SaveResultText.h"

#include "editor/SystemReasonText.h"
#include "records/HandlerResult.h"
#include "records/StringFunctions.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"

namespace {

// The reason, by answer; 0 for an answer that has none of its own.
UINT reasonOf(HandlerResult result)
{
    using Result = HandlerResult;
    // NotSynced and FolderNotSynced would end in the default here, so SaveResultMessage deals with
    // them before it asks for a reason.
    switch (result) {
    case Result::CannotOpen:
        return IDS_SAVE_FAILED_CANNOT_OPEN;
    case Result::ReadOnly:
        return IDS_SAVE_FAILED_READ_ONLY;
    case Result::NotSupported:
        return IDS_SAVE_FAILED_NOT_SUPPORTED;
    case Result::AlreadyOpen:
        return IDS_SAVE_FAILED_ALREADY_OPEN;
    case Result::NotOpen:
        return IDS_SAVE_FAILED_NOT_READ;
    case Result::NotFound:
        return IDS_SAVE_FAILED_REFUSED;
    case Result::WriteFailed:
        return IDS_SAVE_FAILED_WRITE;
    case Result::ReadFailed:
        return IDS_SAVE_FAILED_READ;
    case Result::NoMetadata:
        return IDS_SAVE_FAILED_NO_METADATA;
    case Result::BadFile:
        return IDS_SAVE_FAILED_DAMAGED;
    case Result::TooLarge:
        return IDS_SAVE_FAILED_TOO_LARGE;
    case Result::FileChanged:
        return IDS_SAVE_FAILED_CHANGED;
    case Result::Busy:
        return IDS_SAVE_FAILED_BUSY;
    case Result::Unexpected:
        return IDS_SAVE_FAILED_UNEXPECTED;
    case Result::OtherRecord:
        return IDS_SAVE_FAILED_OTHER_RECORD;
    default:
        return 0;
    }
}

} // namespace

std::string SaveResultMessage(HandlerResult result, const std::string& path, int systemError)
{
    // Empty when systemError is 0, so the returns below can append it without a test. Otherwise it
    // starts with a blank line that sets it apart from the message.
    const std::string why = systemError != 0 ? "\n\n"
            + FormatString(
                LoadStringResourceStd(IDS_SAVE_SYSTEM_REASON).c_str(), SystemReasonText(systemError).c_str())
                                             : std::string();
    // The file holds the new record: not a failure to save, but not a save to rely on either.
    if (result == HandlerResult::NotSynced)
        return FormatString(LoadStringResourceStd(IDS_SAVE_NOT_SYNCED).c_str(), path.c_str()) + why;
    if (result == HandlerResult::FolderNotSynced)
        return FormatString(LoadStringResourceStd(IDS_SAVE_FOLDER_NOT_SYNCED).c_str(), path.c_str()) + why;
    const UINT reason = reasonOf(result);
    // An answer without a reason still tells something: its number goes into the general text, and
    // that text into the failure message.
    const std::string text = reason != 0
        ? LoadStringResourceStd(reason)
        : FormatString(LoadStringResourceStd(IDS_SAVE_FAILED_OTHER).c_str(), ResultNumber(result));
    return FormatString(LoadStringResourceStd(IDS_SAVE_FAILED).c_str(), path.c_str(), text.c_str()) + why;
}
