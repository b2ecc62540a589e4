// What a record keeps of a text: only what its file can hold, so that the record, the window
// and the file agree.

#include "JpegFixtures.h"
#include "RecordTestSupport.h"

#include "records/EventData.h"
#include "records/FieldCodes.h"
#include "records/HandlerResult.h"
#include "records/RelationData.h"
#include "records/StorableText.h"

#include <gtest/gtest.h>

namespace {

// Characters the file cannot hold, by name.
const std::string kVerticalTab = "\x0B";
const std::string kStartOfHeading = "\x01";
// U+FFFD, which XML can hold; a text that already contains it therefore passes unchanged.
const std::string kReplacement = "\xEF\xBF\xBD";
const std::string kNotACharacter = "\xEF\xBF\xBF"; // U+FFFF
// These three bytes follow the pattern of UTF-8 but name no character. The cases below expect them
// to be dropped, not replaced as other broken bytes are.
const std::string kSurrogate = "\xED\xA0\x80"; // U+D800 written as UTF-8

// Two outcomes are kept apart: a character that XML cannot hold disappears, while bytes that are
// not UTF-8 leave a visible U+FFFD.
TEST(StorableText, KeepsWhatXmlHoldsAndShowsBrokenUtf8AsTheReplacementCharacter)
{
    // The number of replacements matters: E2 82 cut short gives one, the overlong C0 AF gives two,
    // and the four bytes beyond U+10FFFF give one. In the last case, dropping the surrogate first
    // would join C3 and A4 into a valid letter; two replacements show that the halves are judged
    // where they stand. The zero is added as a std::string because a literal converted to one
    // would end there.
    const struct {
        const char* what;
        std::string text;
        std::string kept;
    } cases[] = {
        {"plain text with letters beyond ASCII", "\xC3\x85hus kyrka \xF0\x9F\x98\x80",
            "\xC3\x85hus kyrka \xF0\x9F\x98\x80"},
        {"tab, line feed and carriage return", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"vertical tab, start of heading, form feed, escape and zero",
            "a" + kVerticalTab + "b" + kStartOfHeading + "c\f\x1B" + std::string(1, '\0') + "d", "abcd"},
        {"U+FFFE and U+FFFF", "x\xEF\xBF\xBEy" + kNotACharacter + "z", "xyz"},
        {"the replacement character and the last code point", kReplacement + "\xF4\x8F\xBF\xBF",
            kReplacement + "\xF4\x8F\xBF\xBF"},
        {"a Latin-1 byte", "G\xF6teborg", "G" + kReplacement + "teborg"},
        {"a sequence cut short at the end", "L\xC3", "L" + kReplacement},
        {"a sequence cut short before a letter", "\xE2\x82x", kReplacement + "x"},
        {"a stray continuation byte", "a\x80!", "a" + kReplacement + "!"},
        {"an overlong slash", "\xC0\xAF", kReplacement + kReplacement},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kReplacement},
        {"unpaired surrogates", "a" + kSurrogate + "b\xED\xBF\xBF", "ab"},
        {"a surrogate between broken halves", "\xC3" + kSurrogate + "\xA4", kReplacement + kReplacement},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StorableText(c.text), c.kept);
        // Filtering twice must equal filtering once, otherwise a text would change each time it is
        // read and set again.
        EXPECT_EQ(StorableText(c.kept), c.kept) << "what is kept stays as it is";
    }
}

// Characters typed or pasted that the file cannot hold, among others it can.
const std::string kTyped = "Hamn" + kVerticalTab + "en" + kStartOfHeading + " i G\xF6teborg" + kNotACharacter
    + "\tkaj" + kSurrogate + "\n\xC3\xA5r 1923";

// Gives the same mixed text to each kind of object and reads it back from memory; no file is
// loaded or saved here.
TEST(StorableText, EverySetterKeepsOnlyWhatItsFileCanHold)
{
    const std::string kept = StorableText(kTyped);
    // Spelled out, so the setters are not merely compared with a filter that could be wrong in the
    // same way. The vertical tab, 01, U+FFFF and the surrogate are gone, the byte F6 has become
    // U+FFFD, and tab, line feed and the last letters remain.
    ASSERT_EQ(kept, "Hamnen i G\xEF\xBF\xBDteborg\tkaj\n\xC3\xA5r 1923");

    CImageData record("/a/b.jpg", "b.jpg", FileType::Jpeg, nullptr, nullptr);
    // Dropping characters is no failure: the setter still answers Success.
    ASSERT_EQ(record.SetField(FieldCode::Headline, kTyped), HandlerResult::Success);
    EXPECT_EQ(record.GetField(FieldCode::Headline), kept);

    CBioData bio;
    bio.SetName(FieldCode::FirstName, kTyped);
    bio.SetName(FieldCode::FamilyName, kTyped);
    EXPECT_EQ(bio.GetName(FieldCode::FirstName), kept);
    EXPECT_EQ(bio.GetName(FieldCode::FamilyName), kept);

    CEventData event;
    // The setters share one signature, so a list of member pointers can feed them all. A setter
    // added to the class is covered only once it is listed here, with its getter below.
    for (auto setter : {&CEventData::SetDate, &CEventData::SetCountry, &CEventData::SetCity,
             &CEventData::SetParish, &CEventData::SetPlace, &CEventData::SetInfo, &CEventData::SetSource})
        (event.*setter)(kTyped);
    for (auto getter : {&CEventData::GetDate, &CEventData::GetCountry, &CEventData::GetCity,
             &CEventData::GetParish, &CEventData::GetPlace, &CEventData::GetInfo, &CEventData::GetSource})
        EXPECT_EQ((event.*getter)(), kept);

    CRelationData relation;
    for (auto setter : {&CRelationData::SetDate, &CRelationData::SetName, &CRelationData::SetParish,
             &CRelationData::SetPlace, &CRelationData::SetSource, &CRelationData::SetInfo})
        (relation.*setter)(kTyped);
    for (auto getter : {&CRelationData::GetDate, &CRelationData::GetName, &CRelationData::GetParish,
             &CRelationData::GetPlace, &CRelationData::GetSource, &CRelationData::GetInfo})
        EXPECT_EQ((relation.*getter)(), kept);

    // A region takes text in two ways, through its constructor and through SetText, and both must
    // filter. The added "!" shows that the second text replaced the first.
    CMapItem region(kTyped);
    EXPECT_EQ(region.GetText(), kept);
    region.SetText(kTyped + "!");
    EXPECT_EQ(region.GetText(), kept + "!");
}

class StorableTextFiles : public testing::Test {
protected:
    TestSettings settings;
    testsupport::TempDir dir;
};

TEST_F(StorableTextFiles, WhatTheRecordHeldAfterSettingIsWhatItReadsBack)
{
    const auto jpeg = dir / "hamn.jpg";
    jpegfixtures::makeJpeg(jpeg);
    // The packet's rdf:RDF element is empty, so whatever is read back below must come from the
    // save.
    const auto folder = MakeFolderWithFile(dir / "1923",
        "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n<x:xmpmeta "
        "xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'/>"
        "</x:xmpmeta>\n<?xpacket end='w'?>");
    for (const auto& [path, type] : {std::pair{jpeg, FileType::Jpeg}, std::pair{folder, FileType::Folder}}) {
        SCOPED_TRACE(path.filename().string());
        auto record = MakeRecord(path, type);
        record->Load();
        ASSERT_FALSE(record->m_readOnly);
        ASSERT_EQ(record->SetField(FieldCode::Headline, kTyped), HandlerResult::Success);
        // The text is given twice with a line feed between, so the filter must go on past the
        // first line.
        ASSERT_EQ(record->SetField(FieldCode::ObjectInfo, kTyped + "\n" + kTyped), HandlerResult::Success);
        record->m_pBio->SetName(FieldCode::FamilyName, kTyped);
        auto event = std::make_unique<CEventData>();
        event->SetInfo(kTyped);
        // The new list takes the place of whatever Load left there and owns the event. `event` is
        // empty after the move, which is why the check at the end compares with the filtered text
        // instead.
        record->m_pBio->m_pEvents = std::make_unique<ItemList>();
        record->m_pBio->m_pEvents->push_back(std::move(event));
        ASSERT_EQ(record->Save(), HandlerResult::Success);

        auto back = MakeRecord(path, type);
        back->Load();
        // Compared with the record that was saved and not with a literal: memory and file must
        // agree. Had a setter kept the raw text, the two would part here.
        EXPECT_EQ(back->m_headline, record->m_headline);
        EXPECT_EQ(back->m_objectInfo, record->m_objectInfo);
        EXPECT_EQ(
            back->m_pBio->GetName(FieldCode::FamilyName), record->m_pBio->GetName(FieldCode::FamilyName));
        // These two must stop the test, as the next check dereferences the list and its first
        // item.
        ASSERT_TRUE(back->m_pBio->m_pEvents);
        ASSERT_EQ(back->m_pBio->m_pEvents->size(), 1u);
        EXPECT_EQ(static_cast<const CEventData&>(*back->m_pBio->m_pEvents->front()).GetInfo(),
            StorableText(kTyped));
    }
}

} // namespace
