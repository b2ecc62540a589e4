#pragma once

// Why a record cannot be saved into its file, as its last load or check found it. The record
// window says it in words a user can act on.

enum class ReadOnlyReason {
    None, // the record can be saved
    FileReadOnly, // the file may be read but not written
    FolderTakesNoFile, // a save writes a new copy of the file beside it, and the folder takes none
    OwnerOnlyFolder, // the same, and the folder lets only a file's owner replace the file (its
                     // sticky bit), and the file and the folder are another user's
    Pdf, // the records of PDF files are read, never written
    NoFolderFile, // a folder's record lives in its folder file, and the folder has none
    ExtensionDamaged, // part of the record, kept in extension blocks, is missing or damaged
    NotWritableKind, // not a picture file a record can be written into (empty, another kind)
    TooLarge, // the record is larger than the program reads, and is shown empty
    Damaged, // the file is damaged, or a read of it failed
    CannotRead, // the file could not be opened or read (the record's open error says why)
    Unexpected, // an unexpected error stopped the read
};
