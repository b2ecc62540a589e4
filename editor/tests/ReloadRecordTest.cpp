#include "EditorTestSupport.h"

#include "records/BioData.h"
#include "records/Coordinate.h"
#include "records/EventData.h"
#include "records/HandlerResult.h"
#include "records/RegionItems.h"
#include "testsupport/FileModesHold.h"

#include <sstream>

#include <sys/stat.h>

namespace {

using namespace editortest;

std::string codeLetters(uint32_t code)
{
    return {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
        static_cast<char>(code)};
}

// Everything a record shows or saves from what it read, one line each, so that a difference
// reads as such.
std::string describe(const CImageData& record)
{
    std::ostringstream out;
    for (uint32_t code : {FieldCode::ObjectInfo, FieldCode::Headline, FieldCode::Matter, FieldCode::Project,
             FieldCode::Country, FieldCode::ObjectDate, FieldCode::Province, FieldCode::City,
             FieldCode::Parish, FieldCode::Place, FieldCode::Library, FieldCode::Source, FieldCode::Origin,
             FieldCode::Scan, FieldCode::Copyright, FieldCode::Classified, FieldCode::Uid,
             FieldCode::Dimensions})
        out << codeLetters(code) << ": " << record.GetField(code) << "\n";
    out << "object type: " << record.m_objectType << "\n";
    out << "keywords:";
    if (record.m_pKeywords)
        for (const std::string& keyword : *record.m_pKeywords)
            out << " " << keyword;
    out << "\ncoordinate: " << (record.m_pCoordinate ? "yes" : "no") << "\n";
    if (record.m_pBio) {
        out << "names: " << record.m_pBio->GetName(FieldCode::FirstName) << " "
            << record.m_pBio->GetName(FieldCode::FamilyName) << "\n";
        out << "events: " << (record.m_pBio->m_pEvents ? record.m_pBio->m_pEvents->size() : 0) << "\n";
    }
    out << "multi items: " << (record.m_pMultiData ? record.m_pMultiData->Count() : 0) << "\n";
    out << "map items: " << (record.m_pMapData ? record.m_pMapData->Count() : 0) << "\n";
    out << "open result: " << testing::PrintToString(record.m_openResult) << " error " << record.m_openError
        << "\n";
    out << "read-only: " << record.m_readOnly << "\n";
    out << "extension missing: " << record.IsExtensionMissing() << "\n";
    return out.str();
}

// A record that was read, then edited in every part without being saved.
void spoil(CImageData& record)
{
    for (uint32_t code : {FieldCode::ObjectInfo, FieldCode::Headline, FieldCode::Matter, FieldCode::Project,
             FieldCode::Country, FieldCode::ObjectDate, FieldCode::Province, FieldCode::City,
             FieldCode::Parish, FieldCode::Place, FieldCode::Library, FieldCode::Source, FieldCode::Origin,
             FieldCode::Scan, FieldCode::Copyright, FieldCode::Classified})
        record.SetField(code, "edited");
    record.m_uid = "edited";
    record.m_objectType = 3;
    record.GetKeywords(true)->push_back("edited");
    record.SetCoordinate(std::make_unique<Coordinate>(1, 2, 3, 4, 5));
    ASSERT_TRUE(record.m_pBio);
    record.m_pBio->SetName(FieldCode::FirstName, "edited");
    record.m_pBio->m_pEvents = std::make_unique<ItemList>();
    record.m_pBio->m_pEvents->push_back(std::make_unique<CEventData>());
    record.m_pMultiData = std::make_unique<CMapData>();
    record.m_pMultiData->Append(std::make_unique<CMultiItem>("edited", 1));
    record.m_pMapData = std::make_unique<CMapData>();
    record.m_pMapData->Append(std::make_unique<CMapItem>("edited"));
    record.m_width = 1;
    record.m_openResult = HandlerResult::Unexpected;
    record.m_openError = EIO;
    // The flag the file's state decides, turned the other way.
    record.m_readOnly = !record.m_readOnly;
}

// Going back to the file after edits leaves nothing of them: the record is what a record made
// for the file now reads, whether the file takes saves or not.
TEST(ReloadRecord, LeavesExactlyWhatAFreshReadOfTheFileGives)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only file" : "writable file");
        testsupport::TempDir folder;
        const fs::path file = folder / "harbour.jpg";
        makeJpeg(file, 40, 30);
        // Part of a record: the fields the file lacks are the ones a load would leave alone.
        writeFields(file, {{FieldCode::Headline, "Harbour"}, {FieldCode::Parish, "Mora"}});
        testsupport::FileModesHold modes;
        if (readOnly) {
            ASSERT_TRUE(modes.Holds());
            ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        }

        auto record = readRecord(file);
        ASSERT_TRUE(record);
        spoil(*record);
        ASSERT_TRUE(ReloadRecord(*record, nullptr));

        const auto fresh = readRecord(file);
        EXPECT_EQ(describe(*record), describe(*fresh));
        EXPECT_EQ(record->m_readOnly, readOnly);
        // The file it read is the one it saves into.
        EXPECT_EQ(record->Save(), readOnly ? HandlerResult::ReadOnly : HandlerResult::Success);
    }
}

} // namespace
