#include "DialogTemplate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

using platform::user::parseDialogTemplate;

namespace {

// A classic template: the dialog "Sök" in 8-point "MS Shell Dlg" with an edit and a button.
std::vector<uint8_t> sample()
{
    std::vector<uint8_t> b;
    auto word = [&](uint16_t w) {
        b.push_back(static_cast<uint8_t>(w));
        b.push_back(static_cast<uint8_t>(w >> 8));
    };
    auto dword = [&](uint32_t d) {
        word(static_cast<uint16_t>(d));
        word(static_cast<uint16_t>(d >> 16));
    };
    auto text = [&](std::u16string s) {
        for (char16_t c : s)
            word(c);
        word(0);
    };
    dword(WS_POPUP | WS_CAPTION | DS_SETFONT);
    dword(0);
    word(2);
    word(10), word(20), word(100), word(50);
    word(0);
    word(0);
    text(u"Sök");
    word(8);
    text(u"MS Shell Dlg");
    while (b.size() % 4)
        b.push_back(0);
    dword(WS_CHILD | WS_TABSTOP);
    dword(WS_EX_CLIENTEDGE);
    word(5), word(5), word(90), word(12), word(1001);
    word(0xFFFF), word(0x81);
    word(0);
    word(0);
    while (b.size() % 4)
        b.push_back(0);
    dword(WS_CHILD | BS_DEFPUSHBUTTON);
    dword(0);
    word(50), word(30), word(45), word(14), word(IDOK);
    text(u"MyButton");
    text(u"&Sök \U0001F50D");
    word(4);
    word(0xABCD); // two bytes of creation data after the count
    return b;
}

} // namespace

TEST(DialogTemplate, ReadsTheDialogItsFontAndItsControls)
{
    const auto bytes = sample();
    auto t = parseDialogTemplate(bytes.data(), bytes.size());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->title, "Sök");
    EXPECT_EQ(t->face, "MS Shell Dlg");
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(t->rect.right, 110);
    ASSERT_EQ(t->items.size(), 2u);
    EXPECT_EQ(t->items[0].cls.number, 0x81);
    EXPECT_EQ(t->items[0].exStyle, WS_EX_CLIENTEDGE);
    EXPECT_EQ(t->items[0].id, 1001u);
    EXPECT_EQ(t->items[1].cls.text, "MyButton");
    EXPECT_EQ(t->items[1].title.text, "&Sök \xF0\x9F\x94\x8D") << "a surrogate pair becomes one character";
    EXPECT_EQ(t->items[1].creationData, (std::vector<uint8_t>{0xCD, 0xAB}));
}

TEST(DialogTemplate, EveryCutOfATemplateIsRefusedCleanly)
{
    const auto bytes = sample();
    for (size_t size = 0; size < bytes.size(); ++size) {
        // An exact-size copy, so that a read past the end would be caught.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(size));
        EXPECT_FALSE(parseDialogTemplate(cut.data(), cut.size())) << size;
    }
}

TEST(DialogTemplate, TheFuzzCorpusHoldsTheSample)
{
    // The seed of the fuzz target is this sample; keep them the same.
    std::ifstream in(KAVEL_SOURCE_DIR "/fuzz/dialog_template/corpus/classic.bin", std::ios::binary);
    std::vector<uint8_t> seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seed, sample());
}
