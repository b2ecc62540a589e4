#pragma once

// The archive record of one listed picture file (JPEG, TIFF, PDF) or folder: what the folder
// listing says about the file, what opening it revealed, and the descriptive record stored in
// it. The shell and the editor read and set its texts by field code (FieldCodes.h) and use the
// other members directly; those a load reads are the record's read content.

#include "records/BioData.h"
#include "records/Coordinate.h"
#include "records/FileIdentity.h"
#include "records/HandlerResult.h"
#include "records/ReadOnlyReason.h"
#include "records/RecordReadContent.h"
#include "records/RegionItems.h"

#include "platform/filefacts.h"
#include "platform/findfile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MetadataFile;

class CImageData : public RecordReadContent {
public:
    // The facts come from a folder listing's entry or, failing that, from the file information;
    // with neither, times and size are 0 and the record is writable.
    CImageData(std::string path, std::string fileName, int32_t type, const _finddata_t* entry,
        const BY_HANDLE_FILE_INFORMATION* info);
    ~CImageData();
    CImageData(const CImageData&) = delete;
    CImageData& operator=(const CImageData&) = delete;

    // The field's text, "" for a code the record does not serve. A folder shows "n/a" for its
    // size and dimensions.
    std::string GetField(uint32_t code) const;
    // Success after setting one of the sixteen archive texts, to what the file can hold of it
    // (StorableText.h); ReadOnly and no change when the record is read-only (whatever the code);
    // NotSupported for any other code.
    HandlerResult SetField(uint32_t code, std::string text);

    // Reads the record from its file through a handler made for this one load: the open result,
    // the read-only flag, the picture size and every field the file provides (with the IPTC
    // fallback when "MergeIPTCData" is on); fields the file does not provide keep their values.
    // An empty UID receives a new one. A load that could not read the file whole (it could not
    // be opened, a read or seek failed, the file or its packet is damaged) makes the record
    // read-only, so that the part it lacks is never saved over the file; a read the system
    // refused (a failing disk) gives the open result ReadFailed, with its reason in
    // `m_openError`, whatever the part read made of the file. So does a folder that takes no
    // new file in the file's place, for the kinds of file a save replaces (JPEG, folder file):
    // one that takes none at all, or a shared one that lets only a file's owner replace it
    // (its sticky bit) holding another user's file. The record
    // notes which file it read (FileIdentity.h). Never throws: an unexpected error is told on
    // the standard error and leaves the record read-only with the open result Unexpected; a
    // record of a type without a handler gets the open result NotSupported and is otherwise
    // left alone.
    void Load();
    // Takes what a load of `loaded`, a fresh record of the same file, read (its read content):
    // the open result, the flags, the picture size, every field and list, and which file it
    // read (a save writes only into that one); `loaded` keeps this record's old ones.
    // A thread that reads a shown record's file reads it into a fresh record with no lock held,
    // and hands the result over in a moment under the lock that guards the shown one.
    void TakeLoadedFrom(CImageData& loaded);
    // Makes the record what the listing made it, before anything was read: a load that follows
    // gives exactly what a fresh record of the file reads, since a load keeps the fields the
    // file does not provide. The read content and the last save's reason go; the path, name,
    // type, times, size and the shell's flag stay.
    void ResetForRead();
    // Writes every field of the record into its file and answers the result of the first step
    // that failed (nothing is written after it), or Success. Nothing is written and the answer
    // is NotOpen for a record never loaded (it would write empty fields over the file's),
    // BadFile when its last load could not read the open file whole (ReadFailed when the
    // system refused a read, with the load's reason in `m_saveError`), ReadOnly when the record
    // is read-only (a PDF, a folder without its folder file, a file that could be opened for
    // reading only), CannotOpen when the file could not be opened at all (moved away, its
    // share gone): the record then stays writable, so that a save once the file is back writes
    // its edits. A save writes only into the file the record read, as it was read:
    // FileChanged, and nothing written, when the path names another file or the file was
    // changed since (the record takes the file's state again when it is loaded again, or when
    // its own save succeeded). Saves of one file from several processes run one after the
    // other, even in a folder that gives no lock; Busy when another kept it too long. A save
    // whose writes the disk refuses (full, or failing) answers WriteFailed and leaves the file
    // as it was, as does one whose reads (its opening included) fail with ReadFailed;
    // NotSynced says the file holds
    // the new record but the system did not confirm it reached the disk, FolderNotSynced the
    // same of the folder's change; Success says the new record is in the file and on the disk.
    // After CannotOpen, WriteFailed, FolderNotSynced and ReadFailed, `m_saveError` holds the
    // system's reason where it gave one.
    HandlerResult Save();
    // Whether this record read another file than `earlier` did, one that already existed when
    // `earlier` read its own: a file moved or renamed into its place (two files swapped), not
    // one written since. False where the file system does not tell when a file was made.
    bool ReadOlderFileThan(const CImageData& earlier) const;
    // Takes which file `other` read, and when, for a copy of its content that is compared with
    // the file later (RecordMerge.h).
    void CopyFileReadingFrom(const CImageData& other);
    // Whether the last load read the file whole (an unreadable part would be lost by a save).
    bool WasReadWhole() const { return m_openResult && m_saveRefusal == HandlerResult::Success; }
    // What the last load could not read, as a save's answer: Success when it read the file
    // whole, CannotOpen when it could not open it (`m_openError` says why), else the answer a
    // save of the record gives (BadFile for damage, ReadFailed, NotSupported, TooLarge).
    HandlerResult ReadFailure() const;
    // Whether the path no longer names the file the last load read, as it was then: another
    // program wrote, replaced, touched or removed it since (or the load could not tell).
    bool IsFileChangedSinceRead() const;
    // Why the record cannot be saved, None when it can: what the last load, or the last
    // check since, found.
    ReadOnlyReason GetReadOnlyReason() const;
    // Asks the file and its folder again, under the file's lock, whether a save may write
    // them: a file made writable since the load takes the next save, and one made read-only
    // is said to be so. What the load found wanting in the file itself (a PDF, damage, a
    // folder without its folder file) stays until the file is read again. Answers Success when
    // asked, CannotOpen (or the handler's answer) when the file could not be opened, leaving
    // the flag as it was for the save to tell, NotSupported for a type without a handler,
    // Unexpected after an unexpected error.
    HandlerResult RefreshReadOnly();
    // Reads the fields through an open handler; the result of the last step.
    HandlerResult ReadMetadata(MetadataFile& handler);
    // Sets or removes every property of the own schema in the handler's packet, in record
    // order, stopping at the first step that fails.
    HandlerResult WriteMetadata(MetadataFile& handler) const;

    std::string GetPath() const { return m_path; }
    std::string GetFileName() const { return m_fileName; }
    // True after a load that found part of the record, kept in an extension of the file's
    // packet, missing or damaged: the record holds the rest and is read-only.
    bool IsExtensionMissing() const { return m_extensionMissing; }

    // The keyword list; created empty when missing and `create` is set, else possibly null.
    std::vector<std::string>* GetKeywords(bool create);
    void DeleteKeywords() { m_pKeywords.reset(); }
    void DeleteMultiData() { m_pMultiData.reset(); }
    void DeleteMapData() { m_pMapData.reset(); }
    // The record owns the given coordinate (null for none) and deletes the one it had.
    void SetCoordinate(std::unique_ptr<Coordinate> coordinate) { m_pCoordinate = std::move(coordinate); }

    bool m_flag = false; // free for the shell's use
    std::string m_path; // full path, as the file system gave it
    std::string m_fileName; // the last path component, UTF-8
    int64_t m_modificationTime = 0; // seconds since 1970-01-01 00:00 UTC
    int64_t m_creationTime = 0;
    int32_t m_type = 0; // FileType
    uint64_t m_size = 0; // 0 for a folder
    int32_t m_saveError = 0; // the system's reason (errno) for the last save's failure, else 0

private:
    void readThrough(MetadataFile& handler);
    HandlerResult saveThrough(MetadataFile& handler);
    // photoshop:DateCreated as the next save writes it ("" removes it).
    std::string dateCreatedToWrite() const;
    std::string* archiveText(uint32_t code);
    const std::string* archiveText(uint32_t code) const;
};
