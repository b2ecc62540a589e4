// A record's fields fall back on the file's IPTC datasets where "MergeIPTCData" allows it.

#include "records/RecordConstants.h"
#include "records/Settings.h"
#include "records/XmpClient.h"

#include "HandlerTestFile.h"
#include "IptcDatasetBytes.h"
#include "RecordTestSupport.h"

#include "xmptoolkit/XmpMetadata.h"

#include <gtest/gtest.h>

namespace {

// Older captions: Windows-1252 text, as no dataset 1:90 says otherwise.
const std::string kIptc = IptcDataset(105, "Hamnen") + IptcDataset(120, "G\xF6teborg fr\xE5n v\xE4ster")
    + IptcDataset(5, "Objektnamn") + IptcDataset(90, "G\xF6teborg") + IptcDataset(100, "SWE")
    + IptcDataset(101, "Sverige") + IptcDataset(115, "Arkivet") + IptcDataset(25, "hamn")
    + IptcDataset(25, "kaj");

// Joins an empty file on disk, a handler holding a prepared IPTC block, and a record to fill. The
// record gets no directory entry, so its texts can come only from the handler's packet or block.
// The handler is declared after the directory and is therefore destroyed before it.
class IptcFallback : public testing::Test {
protected:
    // A handler over a file without a packet, whose IPTC block is kIptc.
    HandlerTestFile& open()
    {
        testsupport::writeText(m_dir / "file.xmp", "");
        EXPECT_EQ(m_file.Open((m_dir / "file.xmp").string(), 0), HandlerResult::Success);
        // The block is handed over only when the handler is asked to read its IPTC data, so
        // setting it after Open is early enough, provided ReadMetadata has not run yet.
        m_file.iptcBlock = kIptc;
        return m_file;
    }
    // Tests call this before ReadMetadata, as the setting decides what that call takes from the
    // block.
    void merge(bool on) { SetRegistryBool(RecordText::MergeIPTCData, on); }

    TestSettings m_settings;
    testsupport::TempDir m_dir;
    HandlerTestFile m_file;
    CImageData m_record{"/arkiv/hamn.jpg", "hamn.jpg", FileType::Jpeg, nullptr, nullptr};
};

} // namespace

TEST_F(IptcFallback, MissingTextsComeFromTheirDatasetsWhenMergingIsOn)
{
    merge(true);
    HandlerTestFile& file = open();
    // Storing one text gives the file a packet before the record reads it. This decides two things
    // below: the matter comes from the packet, and the keywords stay out although the block holds
    // two.
    ASSERT_EQ(file.SetText(OwnSchema::Matter, "Kajen"), HandlerResult::Success);
    m_record.ReadMetadata(file);
    EXPECT_EQ(m_record.m_headline, "Hamnen");
    EXPECT_EQ(m_record.m_objectInfo, "G\xC3\xB6teborg fr\xC3\xA5n v\xC3\xA4ster") << "arrives as UTF-8";
    EXPECT_EQ(m_record.m_matter, "Kajen") << "the packet's own value wins";
    // One dataset can serve two fields: 2:90 fills both city and parish, and 2:115 both source and
    // library. Place has no dataset to fall back on and stays empty.
    EXPECT_EQ(m_record.m_city, "G\xC3\xB6teborg");
    EXPECT_EQ(m_record.m_parish, "G\xC3\xB6teborg");
    EXPECT_EQ(m_record.m_country, "Sverige") << "the country's name, not its code";
    EXPECT_EQ(m_record.m_source, "Arkivet");
    EXPECT_EQ(m_record.m_library, "Arkivet");
    EXPECT_EQ(m_record.m_place, "");
    EXPECT_FALSE(m_record.m_pKeywords) << "a file with a packet takes no IPTC keywords";
}

TEST_F(IptcFallback, NothingComesFromIptcWhenMergingIsOff)
{
    merge(false);
    m_record.ReadMetadata(open());
    EXPECT_EQ(m_record.m_headline, "");
    EXPECT_EQ(m_record.m_objectInfo, "");
    EXPECT_FALSE(m_record.m_pKeywords);
}

TEST_F(IptcFallback, KeywordsComeFromIptcOnlyWhenTheFileHasNoPacket)
{
    merge(true);
    m_record.ReadMetadata(open());
    ASSERT_TRUE(m_record.m_pKeywords);
    // The two 2:25 datasets become two keywords in block order.
    EXPECT_EQ(*m_record.m_pKeywords, (std::vector<std::string>{"hamn", "kaj"}));
}

TEST_F(IptcFallback, AnOldCaptionSavedIntoThePacketKeepsItWellFormed)
{
    merge(true);
    HandlerTestFile& file = open();
    // Reading fills the record from IPTC alone, and writing then puts those texts into a packet
    // that the file did not have before.
    m_record.ReadMetadata(file);
    ASSERT_EQ(m_record.WriteMetadata(file), HandlerResult::Success);
    std::string packet;
    SerializeToString(*file.GetXmpMetadata(false), packet, 1, 0);
    ASSERT_FALSE(packet.empty());
    // Parsing the serialized packet again is the real check: the caption's raw byte 0xF6 would not
    // be valid UTF-8 there, so the text must have been converted before it was saved.
    const std::unique_ptr<XmpMetadata> parsed = ParseSubstring(packet, 0, packet.size(), "saved");
    ASSERT_TRUE(parsed) << packet;
    std::string value;
    uint32_t form = 0;
    EXPECT_TRUE(parsed->get(OwnSchema::Namespace, "Parish", value, form));
    EXPECT_EQ(value, "G\xC3\xB6teborg");
}
