// Three records from one input, as a save over a changed file meets them: the base a window
// read, mine (the base with the parts a mask picks taken from a second record) and theirs (the
// base with other parts taken from a third, written into the base's packet as another program
// would). Theirs, merged with mine, is saved into its packet and read back: every part mine
// left alone reads as theirs did, a part only mine changed holds mine, the lists hold only
// items of either side, and a merge without conflicts does not depend on the choice.
//
// Input: four bytes of mine's part mask, four of theirs', one choice byte, then the three
// packets separated by the byte 0x1E.
#include "../PacketFile.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "records/MetadataFile.h"
#include "records/RecordMerge.h"
#include "records/XmpClient.h"

#include "ItemMerge.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CImageData> emptyRecord()
{
    return std::make_unique<CImageData>("/fuzz/a.jpg", "a.jpg", FileType::Jpeg, nullptr, nullptr);
}

std::unique_ptr<CImageData> readPacket(const std::string& packet)
{
    PacketFile file(packet);
    auto record = emptyRecord();
    record->ReadMetadata(file);
    return record;
}

// The packet with the record written into it; nothing when the write is refused.
std::optional<std::string> writeInto(const std::string& packet, const CImageData& record)
{
    PacketFile file(packet);
    // The handler reads its packet before it writes, as a save does.
    auto reading = emptyRecord();
    reading->ReadMetadata(file);
    if (record.WriteMetadata(file) != HandlerResult::Success || !file.GetXmpMetadata(false))
        return std::nullopt;
    std::string written;
    SerializeToString(*file.GetXmpMetadata(false), written, 1, 0);
    if (written.empty())
        return std::nullopt;
    return written;
}

uint32_t maskAt(const uint8_t* data)
{
    return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8
        | static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
}

bool picked(uint32_t mask, RecordPart part)
{
    return (mask >> (static_cast<unsigned>(part) % 32)) & 1;
}

const ItemList* listOf(const CImageData& record, RecordPart part)
{
    switch (part) {
    case RecordPart::Events:
        return record.m_pBio ? record.m_pBio->m_pEvents.get() : nullptr;
    case RecordPart::Relations:
        return record.m_pBio ? record.m_pBio->m_pRelations.get() : nullptr;
    case RecordPart::MultiItems:
        return record.m_pMultiData ? record.m_pMultiData->m_pItems.get() : nullptr;
    case RecordPart::MapItems:
        return record.m_pMapData ? record.m_pMapData->m_pItems.get() : nullptr;
    default:
        return nullptr;
    }
}

bool holdsItem(const ItemList* list, const CItemData& item)
{
    if (!list)
        return false;
    for (const auto& other : *list)
        if (other && SameItem(*other, item))
            return true;
    return false;
}

void require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9)
        return 0;
    const uint32_t mineMask = maskAt(data);
    const uint32_t theirsMask = maskAt(data + 4);
    const ConflictChoice choice = data[8] & 1 ? ConflictChoice::TakeTheirs : ConflictChoice::KeepMine;
    std::vector<std::string> packets(1);
    for (size_t at = 9; at < size; ++at) {
        if (data[at] == 0x1E && packets.size() < 3)
            packets.emplace_back();
        else
            packets.back().push_back(static_cast<char>(data[at]));
    }
    packets.resize(3);

    const auto base = readPacket(packets[0]);
    const auto second = readPacket(packets[1]);
    const auto third = readPacket(packets[2]);

    // Mine: the window's edits, which never touch the UID or the other program's date.
    auto mine = CopyRecordContent(*base);
    auto edited = CopyRecordContent(*base);
    for (RecordPart part : AllRecordParts()) {
        if (part != RecordPart::Uid && picked(mineMask, part))
            CopyPart(*second, *mine, part);
        if (picked(theirsMask, part))
            CopyPart(*third, *edited, part);
    }
    mine->m_dateCreated = base->m_dateCreated;

    // Theirs: the other program's record, as its file now holds it.
    const auto theirsPacket = writeInto(packets[0], *edited);
    if (!theirsPacket)
        return 0;
    const auto theirs = readPacket(*theirsPacket);
    // A save writes into no other picture's record.
    if (CompareFileRecord(*base, *theirs) == FileRecord::Other)
        return 0;

    const auto conflicts = FindConflicts(*base, *mine, *theirs);
    auto merged = readPacket(*theirsPacket);
    MergeInto(*base, *mine, *merged, choice);
    if (conflicts.empty()) {
        auto other = readPacket(*theirsPacket);
        MergeInto(*base, *mine, *other,
            choice == ConflictChoice::KeepMine ? ConflictChoice::TakeTheirs : ConflictChoice::KeepMine);
        require(SameRecordContent(*merged, *other));
    }
    for (RecordPart part : AllRecordParts()) {
        const bool mineChanged = !SamePart(*base, *mine, part);
        const bool theirsChanged = !SamePart(*base, *theirs, part);
        if (!mineChanged)
            require(SamePart(*merged, *theirs, part));
        else if (!theirsChanged)
            require(SamePart(*merged, *mine, part));
        // Every merged item is one of either side's.
        if (const ItemList* items = listOf(*merged, part))
            for (const auto& item : *items)
                require(item
                    && (holdsItem(listOf(*mine, part), *item) || holdsItem(listOf(*theirs, part), *item)));
    }

    // Saved into the file's packet: what mine left alone reads back as the file had it.
    const auto savedPacket = writeInto(*theirsPacket, *merged);
    const auto theirsAgainPacket = writeInto(*theirsPacket, *theirs);
    if (!savedPacket || !theirsAgainPacket)
        return 0;
    const auto saved = readPacket(*savedPacket);
    const auto theirsAgain = readPacket(*theirsAgainPacket);
    for (RecordPart part : AllRecordParts())
        if (SamePart(*base, *mine, part))
            require(SamePart(*saved, *theirsAgain, part));
    return 0;
}
