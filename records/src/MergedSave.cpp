// Saving a record window's edits over a file another program changed since the window read it.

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
        auto theirs
            = std::make_unique<CImageData>(mine.m_path, mine.m_fileName, mine.m_type, nullptr, nullptr);
        theirs->Load();
        const std::vector<RecordPart> conflicts = FindConflicts(base, mine, *theirs);
        const bool unanswered = std::any_of(
            conflicts.begin(), conflicts.end(), [&](RecordPart part) { return !answered.count(part); });
        if (unanswered) {
            choice = ask ? ask(conflicts) : std::nullopt;
            if (!choice) {
                outcome.cancelled = true;
                return outcome;
            }
            answered.insert(conflicts.begin(), conflicts.end());
        }
        MergeInto(base, mine, *theirs, choice.value_or(ConflictChoice::KeepMine));
        outcome.result = theirs->Save();
        if (outcome.result == HandlerResult::FileChanged)
            continue;
        if (outcome.result == HandlerResult::Success || outcome.result == HandlerResult::NotSynced)
            outcome.saved = std::move(theirs);
        return outcome;
    }
    return outcome;
}
