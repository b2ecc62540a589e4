// Loading a record from its file and saving it back.

#include "records/ImageData.h"

#include "records/FieldCodes.h"
#include "records/FileEditing.h"
#include "records/FileTypes.h"
#include "records/IptcBlocks.h"
#include "records/MetadataFileFactory.h"
#include "records/OwnSchema.h"
#include "records/StringFunctions.h"
#include "records/XmpClient.h"

#include "ArchiveTexts.h"
#include "FolderReplacement.h"
#include "MetadataFileLock.h"
#include "RecordFields.h"
#include "SaveHold.h"
#include "UnexpectedFailure.h"
#include "XmpDate.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>

namespace {

// How long a save waits for another process's save into the same folder.
constexpr std::chrono::milliseconds kSavePatience{5000};

// Whether a save replaces the file with a new one written beside it.
bool SavesThroughNewFile(int32_t type)
{
    return type == FileType::Jpeg || IsFolderType(type);
}

// Sets a text property, or removes it when the text is empty.
HandlerResult WriteText(MetadataFile& handler, const char* name, const std::string& text)
{
    return text.empty() ? handler.RemoveProperty(name) : handler.SetText(name, text);
}

} // namespace

void CImageData::Load()
{
    const MetadataFileLock lock(m_path);
    const std::unique_ptr<MetadataFile> handler = CreateMetadataFile(m_type);
    if (!handler) {
        m_openResult = HandlerResult::NotSupported;
        return;
    }
    const HandlerResult failure = CatchUnexpected("read", m_path, [&] {
        readThrough(*handler);
        return HandlerResult::Success;
    });
    if (failure != HandlerResult::Success) {
        m_openResult = failure;
        m_readOnly = true;
        m_readOnlyReason = ReadOnlyReason::Unexpected;
        m_saveRefusal = failure;
        m_fileIdentity.reset();
    }
}

void CImageData::readThrough(MetadataFile& handler)
{
    // A handler that did not open answers every read with a failure, so the record keeps its
    // values; it is read-only then.
    m_openResult = handler.Open(m_path, 0);
    m_openError = handler.OpenError();
    m_readOnly = handler.IsReadOnly();
    if (IsFolderType(m_type)) {
        m_width = -1;
        m_height = -1;
    } else {
        handler.GetImageSize(m_width, m_height);
    }
    ReadMetadata(handler);
    // The file the record now holds: a save goes into this file only, and only while it is as
    // it was read. A file changed while it was read holds something the record may lack.
    const auto now = IdentityOfPath(handler.GetPath());
    m_fileIdentity = now && now == handler.OpenedIdentity() ? now : std::nullopt;
    m_fileReadAt = NowNanoseconds();
    // A record read only in part takes no edits and is never saved over the file: what it
    // lacks would be lost there.
    m_saveRefusal = HandlerResult::Success;
    m_extensionMissing = handler.IsExtensionMissing();
    m_readOnlyReason = m_type == FileType::Pdf ? ReadOnlyReason::Pdf : ReadOnlyReason::FileReadOnly;
    if (!handler.IsReadWhole()) {
        m_readOnly = true;
        // A file of another kind (a BigTIFF) keeps its answer 4; a damaged one answers 10.
        if (!handler.IsOpen()) {
            m_saveRefusal = HandlerResult::ReadOnly;
            m_readOnlyReason = IsFolderType(m_type) && m_openError == ENOENT ? ReadOnlyReason::NoFolderFile
                                                                             : ReadOnlyReason::CannotRead;
        } else if (handler.ReadError() != 0) {
            // The system refused a read (a failing disk): that, and not what the part read
            // made of the file, is the answer.
            m_openResult = HandlerResult::ReadFailed;
            m_openError = handler.ReadError();
            m_saveRefusal = HandlerResult::ReadFailed;
            m_readOnlyReason = ReadOnlyReason::CannotRead;
        } else if (m_openResult == HandlerResult::NotSupported) {
            m_saveRefusal = HandlerResult::NotSupported;
            m_readOnlyReason = ReadOnlyReason::NotWritableKind;
        } else if (handler.IsXmpTooLarge()) {
            m_saveRefusal = HandlerResult::TooLarge;
            m_readOnlyReason = ReadOnlyReason::TooLarge;
        } else {
            m_saveRefusal = HandlerResult::BadFile;
            m_readOnlyReason
                = m_extensionMissing ? ReadOnlyReason::ExtensionDamaged : ReadOnlyReason::Damaged;
        }
    }
    // A file saved through a new file beside it (JPEG, folder file) cannot be saved when its
    // folder takes no new file, or takes none in this file's place: shown at once, as for a
    // file the user may not write.
    if (!m_readOnly && SavesThroughNewFile(m_type)) {
        const ReadOnlyReason refusal = ReplacementRefusal(handler.GetPath());
        if (refusal != ReadOnlyReason::None) {
            m_readOnly = true;
            m_readOnlyReason = refusal;
        }
    }
    handler.Close();
}

HandlerResult CImageData::RefreshReadOnly()
{
    const MetadataFileLock lock(m_path);
    // Only what the file's and its folder's permissions decide can change without a new read.
    const ReadOnlyReason before = GetReadOnlyReason();
    if (before != ReadOnlyReason::None && before != ReadOnlyReason::FileReadOnly
        && before != ReadOnlyReason::FolderTakesNoFile && before != ReadOnlyReason::OwnerOnlyFolder)
        return HandlerResult::Success;
    const std::unique_ptr<MetadataFile> handler = CreateMetadataFile(m_type);
    if (!handler)
        return HandlerResult::NotSupported;
    return CatchUnexpected("check", m_path, [&] {
        const HandlerResult opened = handler->Open(m_path, 0);
        // A file that is not there now is the save's to tell; the record keeps its state.
        if (!handler->IsOpen())
            return opened == HandlerResult::Success ? HandlerResult::CannotOpen : opened;
        const bool fileReadOnly = handler->IsReadOnly();
        const ReadOnlyReason folderRefusal = !fileReadOnly && SavesThroughNewFile(m_type)
            ? ReplacementRefusal(handler->GetPath())
            : ReadOnlyReason::None;
        handler->Close();
        m_readOnly = fileReadOnly || folderRefusal != ReadOnlyReason::None;
        m_readOnlyReason
            = folderRefusal != ReadOnlyReason::None ? folderRefusal : ReadOnlyReason::FileReadOnly;
        return HandlerResult::Success;
    });
}

HandlerResult CImageData::ReadMetadata(MetadataFile& handler)
{
    const MetadataFile::ReadingPass onlyReads(handler);
    IptcFallbackSetting iptcFallback;
    ReadIntField(OwnSchema::ObjectType, handler, 0, m_objectType, iptcFallback);

    handler.GetText(OwnSchema::Uid, m_uid);
    m_uidInFile = !m_uid.empty();
    if (m_uid.empty())
        m_uid = CreateGuidString();

    for (const ArchiveText& field : kArchiveTexts) {
        std::string& text = this->*field.member;
        if (handler.GetText(field.property, text) == HandlerResult::Success)
            continue;
        // Files of other programs, and of earlier versions, hold the object date only there.
        if (field.code == FieldCode::ObjectDate && handler.GetDateCreated(text) == HandlerResult::Success)
            continue;
        if (iptcFallback.Enabled())
            handler.GetIPTCFieldText(field.code, text);
    }

    m_objectDateRead = m_objectDate;
    m_dateCreated.clear();
    handler.GetDateCreated(m_dateCreated);

    // The IPTC keywords stand in only when the file has no packet at all.
    ReadStringListField(OwnSchema::Keywords, handler, IptcDataset::Keywords, m_pKeywords, iptcFallback);
    handler.GetCoordinate(OwnSchema::Coordinate, m_pCoordinate);

    if (!m_pBio)
        m_pBio = std::make_unique<CBioData>();
    std::string name;
    if (handler.GetText(OwnSchema::FirstName, name) == HandlerResult::Success)
        m_pBio->SetName(FieldCode::FirstName, name);
    if (handler.GetText(OwnSchema::FamilyName, name) == HandlerResult::Success)
        m_pBio->SetName(FieldCode::FamilyName, name);
    std::string numbers;
    if (handler.GetText(OwnSchema::NameNumbers, numbers) == HandlerResult::Success) {
        m_pBio->m_firstNameNumber = StringToInt(GetToken(numbers, ",", 0));
        m_pBio->m_familyNameNumber = StringToInt(GetToken(numbers, ",", 1));
    }
    handler.ReadEventList(OwnSchema::EventList, m_pBio->m_pEvents);
    handler.ReadRelationList(OwnSchema::RelationList, m_pBio->m_pRelations);

    if (!m_pMultiData)
        m_pMultiData = std::make_unique<CMapData>();
    handler.ReadMultiList(OwnSchema::MultiList, m_pMultiData->m_pItems);
    if (!m_pMapData)
        m_pMapData = std::make_unique<CMapData>();
    return handler.ReadMapList(OwnSchema::MapList, m_pMapData->m_pItems);
}

HandlerResult CImageData::Save()
{
    const MetadataFileLock lock(m_path);
    const std::unique_ptr<MetadataFile> handler = CreateMetadataFile(m_type);
    if (!handler)
        return m_openResult == std::nullopt ? HandlerResult::NotOpen : HandlerResult::NotSupported;
    if (m_saveRefusal != HandlerResult::Success) {
        // A record whose file the system would not let the load read says why.
        m_saveError = m_saveRefusal == HandlerResult::ReadFailed ? m_openError : 0;
        return m_saveRefusal;
    }
    if (m_readOnly)
        return HandlerResult::ReadOnly;
    return CatchUnexpected("save", m_path, [&] { return saveThrough(*handler); });
}

HandlerResult CImageData::saveThrough(MetadataFile& handler)
{
    // Another process's save of the file ends before this one compares the file with the
    // record, so that of two saves of one file the later finds the earlier one's file.
    m_saveError = 0;
    const std::filesystem::path given
        = IsFolderType(m_type) ? m_path + "/" + OwnSchema::FolderFileName : m_path;
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(given, error);
    if (error) {
        // Moved away, or its share or disk gone: it may come back (below); the handler says
        // why it cannot be opened.
        const HandlerResult opened = handler.Open(m_path, 0);
        m_saveError = handler.OpenError() != 0 ? handler.OpenError() : error.value();
        handler.Close();
        return opened == HandlerResult::Success ? HandlerResult::CannotOpen : opened;
    }
    const std::filesystem::path folder = file.parent_path();
    const SaveHold hold(file, SavesThroughNewFile(m_type), kSavePatience);
    if (hold.state() == LockState::Busy)
        return HandlerResult::Busy;
    if (hold.state() == LockState::Unavailable) {
        m_saveError = hold.error();
        return hold.fileUnopened() ? HandlerResult::CannotOpen : HandlerResult::WriteFailed;
    }
    const HandlerResult opened = handler.Open(m_path, 0);
    // A file that could not be opened at all (moved away, its share or disk gone) may come
    // back: the record keeps taking edits, and a later save writes them.
    if (!handler.IsOpen()) {
        m_saveError = handler.OpenError();
        return opened == HandlerResult::Success ? HandlerResult::CannotOpen : opened;
    }
    if (handler.IsReadOnly()) {
        m_readOnly = true;
        return HandlerResult::ReadOnly;
    }
    if (opened != HandlerResult::Success) {
        m_saveError = handler.ReadError();
        return opened;
    }
    if (!m_fileIdentity || handler.OpenedIdentity() != m_fileIdentity)
        return HandlerResult::FileChanged;
    // Properties other programs wrote are kept only when the packet can be read whole.
    handler.GetXmpMetadata(false);
    if (!handler.IsReadWhole()) {
        m_saveError = handler.ReadError();
        return m_saveError != 0 ? HandlerResult::ReadFailed : HandlerResult::BadFile;
    }
    // A copy a killed save left beside the file goes now, unless a save still holds it.
    RemoveLeftoverTemporaries(folder, hold.folderHeld());
    handler.SetSaveGuard({m_fileIdentity, hold.folderHeld()});
    HandlerResult result = WriteMetadata(handler);
    if (result == HandlerResult::Success)
        result = handler.WriteIfLoaded();
    // Saving again writes into the file as this save left it: with the new record, or with the
    // old one again after a write that failed (whose undoing gave a TIFF a new time).
    if (SavedIntoFile(result) || result == HandlerResult::WriteFailed) {
        m_fileIdentity = IdentityOfPath(handler.GetPath());
        m_fileReadAt = NowNanoseconds();
    }
    // What the file now holds is what the next save's changes are changes of.
    if (SavedIntoFile(result)) {
        // Region corners as the file holds them, in place (a window's pages point at the items).
        for (CMapData* regions : {m_pMultiData.get(), m_pMapData.get()})
            if (regions && regions->m_pItems)
                for (const auto& item : *regions->m_pItems)
                    if (auto* region = dynamic_cast<CRegionItem*>(item.get()))
                        for (double* corner :
                            {&region->m_rect.y1, &region->m_rect.x1, &region->m_rect.y2, &region->m_rect.x2})
                            *corner = StoredDouble(*corner);
        m_dateCreated = dateCreatedToWrite();
        m_objectDateRead = m_objectDate;
        m_uidInFile = !m_uid.empty();
    }
    const bool systemSaidWhy = result == HandlerResult::CannotOpen || result == HandlerResult::ReadFailed
        || result == HandlerResult::WriteFailed || result == HandlerResult::FolderNotSynced;
    if (systemSaidWhy && result == HandlerResult::ReadFailed && handler.ReadError() != 0)
        m_saveError = handler.ReadError();
    else if (systemSaidWhy)
        m_saveError = SavesThroughNewFile(m_type) ? LastReplaceError() : handler.LastWriteError();
    handler.Close();
    return result;
}

HandlerResult CImageData::ReadFailure() const
{
    if (!m_openResult)
        return HandlerResult::NotOpen;
    // A file the load could not open at all is refused as read-only; the save would say why.
    return m_saveRefusal == HandlerResult::ReadOnly ? HandlerResult::CannotOpen : m_saveRefusal;
}

std::string CImageData::dateCreatedToWrite() const
{
    // photoshop:DateCreated follows an object date that was changed: a date replaces it, and
    // an emptied object date removes it (the next load would show it as the object date
    // again). A text that is no date leaves it as it is, as does an unchanged object date.
    if (m_objectDate == m_objectDateRead)
        return m_dateCreated;
    if (m_objectDate.empty())
        return {};
    return IsXmpDate(m_objectDate) ? m_objectDate : m_dateCreated;
}

bool CImageData::ReadOlderFileThan(const CImageData& earlier) const
{
    if (!m_fileIdentity || !earlier.m_fileIdentity || m_fileIdentity->sameFile(*earlier.m_fileIdentity))
        return false;
    const std::string file = IsFolderType(m_type) ? m_path + "/" + OwnSchema::FolderFileName : m_path;
    const std::optional<int64_t> made = BirthNanoseconds(file);
    return made && *made < earlier.m_fileReadAt;
}

void CImageData::CopyFileReadingFrom(const CImageData& other)
{
    m_fileIdentity = other.m_fileIdentity;
    m_fileReadAt = other.m_fileReadAt;
}

bool CImageData::IsFileChangedSinceRead() const
{
    const std::string file = IsFolderType(m_type) ? m_path + "/" + OwnSchema::FolderFileName : m_path;
    return IdentityOfPath(file) != m_fileIdentity;
}

HandlerResult CImageData::WriteMetadata(MetadataFile& handler) const
{
    if (const HandlerResult r = WriteIntField(OwnSchema::ObjectType, handler, m_objectType);
        r != HandlerResult::Success)
        return r;
    if (const HandlerResult r = WriteText(handler, OwnSchema::Uid, m_uid); r != HandlerResult::Success)
        return r;
    for (const ArchiveText& field : kArchiveTexts)
        if (const HandlerResult r = WriteText(handler, field.property, this->*field.member);
            r != HandlerResult::Success)
            return r;
    // Another program's date stays unless the object date was changed.
    const std::string dateCreated = dateCreatedToWrite();
    std::string held;
    if (handler.GetDateCreated(held) != HandlerResult::Success)
        held.clear();
    if (dateCreated != held)
        if (const HandlerResult r = handler.SetDateCreated(dateCreated); r != HandlerResult::Success)
            return r;
    const HandlerResult keywords = m_pKeywords && !m_pKeywords->empty()
        ? handler.SetStringList(OwnSchema::Keywords, *m_pKeywords)
        : handler.RemoveProperty(OwnSchema::Keywords);
    if (keywords != HandlerResult::Success)
        return keywords;
    if (const HandlerResult r = handler.SetCoordinate(OwnSchema::Coordinate, m_pCoordinate.get());
        r != HandlerResult::Success)
        return r;

    if (m_pBio) {
        // An emptied name is removed, so that it stays empty at the next load.
        if (const HandlerResult r
            = WriteText(handler, OwnSchema::FirstName, m_pBio->GetName(FieldCode::FirstName));
            r != HandlerResult::Success)
            return r;
        if (const HandlerResult r
            = WriteText(handler, OwnSchema::FamilyName, m_pBio->GetName(FieldCode::FamilyName));
            r != HandlerResult::Success)
            return r;
        const std::string numbers
            = FormatString("%d,%d", m_pBio->m_firstNameNumber, m_pBio->m_familyNameNumber);
        if (const HandlerResult r = handler.SetText(OwnSchema::NameNumbers, numbers);
            r != HandlerResult::Success)
            return r;
        const ItemList none;
        const ItemList* events = m_pBio->m_pEvents.get();
        const ItemList* relations = m_pBio->m_pRelations.get();
        if (const HandlerResult r = handler.WriteEventList(OwnSchema::EventList, events ? *events : none);
            r != HandlerResult::Success)
            return r;
        if (const HandlerResult r
            = handler.WriteRelationList(OwnSchema::RelationList, relations ? *relations : none);
            r != HandlerResult::Success)
            return r;
    }

    // A missing holder or list (the editor deletes a list whose last item it removed) is an
    // empty list.
    const ItemList none;
    const ItemList* multi = m_pMultiData ? m_pMultiData->m_pItems.get() : nullptr;
    const ItemList* map = m_pMapData ? m_pMapData->m_pItems.get() : nullptr;
    if (const HandlerResult r = handler.WriteMultiList(OwnSchema::MultiList, multi ? *multi : none);
        r != HandlerResult::Success)
        return r;
    return handler.WriteMapList(OwnSchema::MapList, map ? *map : none);
}
