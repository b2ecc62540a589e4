#pragma once

// Bringing the edits of a record window together with a change another program wrote into the
// same file. Three records of one file meet: the base, as the window read it; mine, the base
// with the user's edits; and theirs, the file's record read again. Every part mine changed
// since the base goes into theirs; a part both changed, each its own way, is a conflict, which
// the caller settles for all of them at once.
//
// A part is one field, or one list. The lists (keywords, events, relations, both region lists)
// merge item by item, by the items' values: what either side added is added, what either side
// removed is removed. An item one side replaced by another in its place (between the same
// unchanged neighbours) counts as changed there; only an item both sides changed differently,
// or one side changed and the other removed, is a conflict.
//
// The object date has two values in a file: the record's own text, and the date other programs
// show (photoshop:DateCreated). A change of either is a change of the object date.

#include "records/ImageData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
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
// holds nothing for either. Region corners that are no number are the same.
bool SamePart(const CImageData& a, const CImageData& b, RecordPart part);

// Whether two records hold the same value in every part.
bool SameRecordContent(const CImageData& a, const CImageData& b);

// Makes `to` hold what `from` holds in the part (items and links are copied, never shared).
void CopyPart(const CImageData& from, CImageData& to, RecordPart part);

// A record of the same file holding the same descriptive content as `record` (every part), for
// keeping a base beside a record that edits change; it knows which file `record` read, and when.
std::unique_ptr<CImageData> CopyRecordContent(const CImageData& record);

// A part changed both in mine and in theirs since the base, each its own way.
struct PartConflict {
    RecordPart part;
    // For a part that is one text: the text here and in the file, to show the user.
    bool hasTexts = false;
    std::string mine;
    std::string theirs;
};

std::vector<PartConflict> FindConflicts(
    const CImageData& base, const CImageData& mine, const CImageData& theirs);

enum class ConflictChoice { KeepMine, TakeTheirs };

// Brings into theirs every part mine changed since the base; a part in conflict takes mine or
// stays theirs as chosen. Parts mine left alone stay as theirs has them.
void MergeInto(const CImageData& base, const CImageData& mine, CImageData& theirs, ConflictChoice choice);

// What the file under a record's path holds now, against the record a window read there.
enum class FileRecord {
    Same, // the record the window read (or neither has a UID to tell them apart)
    Removed, // no record at all: another program removed it
    Other, // another picture's record: another UID, none where the window read one with other
           // content, or without UIDs a file moved into the place of the one the window read
};
FileRecord CompareFileRecord(const CImageData& base, const CImageData& theirs);

// What the save of a record over a file changed since its base was read came to.
struct MergedSave {
    HandlerResult result = HandlerResult::Success; // the save's answer; nothing written unless it says so
    int saveError = 0; // the system's reason for a failed read or save (errno), else 0
    bool cancelled = false; // the user was asked about conflicts and chose to write nothing
    // Another program had removed the record from the file: the edits went in as a new record.
    bool newRecord = false;
    // The file's record as saved, with its new identity, for the caller to take in its
    // record's place; null when nothing was saved.
    std::unique_ptr<CImageData> saved;
};

// Asked once with the parts in conflict; nothing means: write nothing.
using ConflictQuestion = std::function<std::optional<ConflictChoice>(const std::vector<PartConflict>&)>;

// Reads the file's record again, brings into it what `mine` changed since `base` and saves it,
// asking `ask` first when a part was changed on both sides. A file changed again meanwhile is
// read and merged again, a few times at most, asking again only about parts not yet answered.
// Nothing is written, and nothing asked, into a file that holds another picture's record now
// (OtherRecord) or that could not be read whole (the read's failure, as a save answers it). A
// file whose record another program removed takes the edits as a new record, unasked.
// Neither `base` nor `mine` changes.
MergedSave SaveMerged(const CImageData& base, const CImageData& mine, const ConflictQuestion& ask);

// A new record of the same file, read from it now.
std::unique_ptr<CImageData> ReadRecordAgain(const CImageData& record);
