// Saving a record window's edits over a file another program changed since it was read.

#include "records/HandlerResult.h"
#include "records/RecordMerge.h"

#include <algorithm>
#include <set>

namespace {

// A file that keeps changing under the save (a sync tool writing it over and over) is given
// up on after this many readings; the edits stay with the caller.
constexpr int kReadings = 3;

} // namespace

MergedSave SaveMerged(const CImageData& base, const CImageData& mine, const ConflictQuestion& ask)
{
    MergedSave outcome;
    outcome.result = HandlerResult::FileChanged;
    std::set<RecordPart> answered;
    std::optional<ConflictChoice> choice;
    for (int reading = 0; reading < kReadings; ++reading) {
        std::unique_ptr<CImageData> theirs = ReadRecordAgain(mine);
        // A file that did not read whole (gone, cut short, failing) is nothing to compare
        // with: every field would seem removed there.
        if (!theirs->WasReadWhole()) {
            outcome.result = theirs->ReadFailure();
            outcome.saveError = theirs->m_openError;
            return outcome;
        }
        switch (CompareFileRecord(base, *theirs)) {
        case FileRecord::Other:
            outcome.result = HandlerResult::OtherRecord;
            return outcome;
        case FileRecord::Removed:
            outcome.newRecord = true;
            break;
        case FileRecord::Same:
            outcome.newRecord = false;
            break;
        }
        // Nothing of a removed record is left to ask about: the typing goes in as it is.
        const std::vector<PartConflict> conflicts
            = outcome.newRecord ? std::vector<PartConflict>() : FindConflicts(base, mine, *theirs);
        const bool unanswered = std::any_of(conflicts.begin(), conflicts.end(),
            [&](const PartConflict& conflict) { return !answered.count(conflict.part); });
        if (unanswered) {
            choice = ask ? ask(conflicts) : std::nullopt;
            if (!choice) {
                outcome.cancelled = true;
                return outcome;
            }
            for (const PartConflict& conflict : conflicts)
                answered.insert(conflict.part);
        }
        MergeInto(base, mine, *theirs,
            outcome.newRecord ? ConflictChoice::KeepMine : choice.value_or(ConflictChoice::KeepMine));
        outcome.result = theirs->Save();
        outcome.saveError = theirs->m_saveError;
        if (outcome.result == HandlerResult::FileChanged)
            continue;
        if (SavedIntoFile(outcome.result))
            outcome.saved = std::move(theirs);
        return outcome;
    }
    return outcome;
}
