#pragma once

// What a load reads into a record (ImageData.h): the open result and the flags, the picture
// size, every field and list, and which file it read. The record holds all of it as one part,
// so that a reset before a read forgets all of it and taking a fresh reading takes all of it,
// each in one step, including what is added here later.

#include "records/BioData.h"
#include "records/Coordinate.h"
#include "records/FileIdentity.h"
#include "records/HandlerResult.h"
#include "records/ReadOnlyReason.h"
#include "records/RegionItems.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RecordReadContent {
public:
    // The handler's open result after a load (ReadFailed when the system refused a later read
    // of the load); nothing before the first load.
    std::optional<HandlerResult> m_openResult;
    int32_t m_openError = 0; // why the last load could not open or read the file (errno), else 0
    bool m_readOnly = false;
    int32_t m_width = 0; // pixels; -1 for a folder or PDF after a load
    int32_t m_height = 0;

    std::string m_objectInfo;
    std::string m_headline;
    std::string m_matter;
    std::string m_project;
    std::string m_country;
    std::string m_objectDate;
    std::string m_province;
    std::string m_city;
    std::string m_parish;
    std::string m_place;
    std::string m_library;
    std::string m_source;
    std::string m_origin;
    std::string m_scan;
    std::string m_copyright;
    std::string m_classified;

    std::unique_ptr<std::vector<std::string>> m_pKeywords; // null when none
    std::unique_ptr<Coordinate> m_pCoordinate; // null when none
    std::string m_uid;
    // The UID was read from the file, not made by the load for a file that had none.
    bool m_uidInFile = false;
    // photoshop:DateCreated, the date other programs show for the picture, as the file holds it
    // ("" when it holds none). A save changes it only where the object date was changed.
    std::string m_dateCreated;
    int32_t m_objectType = 1;
    std::unique_ptr<CBioData> m_pBio; // null until loaded
    std::unique_ptr<CMapData> m_pMultiData; // CMultiItem items; null when none
    std::unique_ptr<CMapData> m_pMapData; // CMapItem items; null when none

protected:
    // What Save answers without writing: NotOpen before the first load, ReadOnly, BadFile or
    // ReadFailed (or NotSupported, TooLarge) after a load that did not read the file whole,
    // Success after one that did.
    HandlerResult m_saveRefusal = HandlerResult::NotOpen;
    // The file the last load read, as it was then; nothing when it changed while it was read.
    std::optional<FileIdentity> m_fileIdentity;
    // When the last load read it, or the record's own save wrote it (nanoseconds since 1970).
    int64_t m_fileReadAt = 0;
    bool m_extensionMissing = false;
    // The object date as the last load (or the record's own save since) left it: a save writes
    // photoshop:DateCreated only when the object date is no longer this.
    std::string m_objectDateRead;
    ReadOnlyReason m_readOnlyReason = ReadOnlyReason::None; // meaningful while read-only
};
