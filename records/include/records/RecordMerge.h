#pragma once

// Bringing the edits of a record window together with a change another program wrote into the
// same file. Three records of one file meet: the base, as the window read it; mine, the base
// with the user's edits; and theirs, the file's record read again. Every part mine changed
// since the base goes into theirs; a part both changed, each its own way, is a conflict, which
// the caller settles for all of them at once.
//
// A part is one field, or one whole list: a list changed on both sides is one conflict, since
// its items have no names by which two edits of one list could be told apart.

#include "records/ImageData.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum class RecordPart {
    ObjectInfo,
    Headline,
    Matter,
    Project,
    Country,
    ObjectDate,
    Province,
    City,
    Parish,
    Place,
    Library,
    Source,
    Origin,
    Scan,
    Copyright,
    Classified,
    Keywords,
    Coordinate,
    ObjectType,
    Uid,
    FirstName,
    FamilyName,
    NameNumbers,
    Events,
    Relations,
    MultiItems,
    MapItems,
};

// Every part, in record order.
const std::vector<RecordPart>& AllRecordParts();

// Whether two records hold the same value in the part. A list that is missing and one that is
// empty are the same, as are an item without a link and one whose link is empty: the file
// holds nothing for either.
bool SamePart(const CImageData& a, const CImageData& b, RecordPart part);

// Makes `to` hold what `from` holds in the part (items and links are copied, never shared).
void CopyPart(const CImageData& from, CImageData& to, RecordPart part);

// A record of the same file holding the same descriptive content as `record` (every part), for
// keeping a base beside a record that edits change.
std::unique_ptr<CImageData> CopyRecordContent(const CImageData& record);

// The parts changed both in mine and in theirs since the base, to different values.
std::vector<RecordPart> FindConflicts(
    const CImageData& base, const CImageData& mine, const CImageData& theirs);

enum class ConflictChoice { KeepMine, TakeTheirs };

// Brings into theirs every part mine changed since the base; a part in conflict takes mine or
// stays theirs as chosen. Parts mine left alone stay as theirs has them.
void MergeInto(const CImageData& base, const CImageData& mine, CImageData& theirs, ConflictChoice choice);

// What the save of a record over a file changed since its base was read came to.
struct MergedSave {
    HandlerResult result = HandlerResult::Success; // the save's answer; nothing written unless it says so
    bool cancelled = false; // the user was asked about conflicts and chose to write nothing
    // The file's record as saved, with its new identity, for the caller to take in its
    // record's place; null when nothing was saved.
    std::unique_ptr<CImageData> saved;
};

// Asked once with the parts in conflict; nothing means: write nothing.
using ConflictQuestion = std::function<std::optional<ConflictChoice>(const std::vector<RecordPart>&)>;

// Reads the file's record again, brings into it what `mine` changed since `base` and saves it,
// asking `ask` first when a part was changed on both sides. A file changed again meanwhile is
// read and merged again, a few times at most, asking again only about parts not yet answered.
// Neither `base` nor `mine` changes.
MergedSave SaveMerged(const CImageData& base, const CImageData& mine, const ConflictQuestion& ask);
