#pragma once

// Walkers over the two block formats that carry older captions: Photoshop image-resource
// blocks (JPEG APP13 "Photoshop 3.0", TIFF tag 34377) and IPTC IIM dataset blocks (TIFF tag
// 33723, and resource 1028 inside a Photoshop block). Every length read from a block is checked
// against the block's end; a malformed block ends the walk.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace PhotoshopResource {
constexpr uint16_t IptcNaa = 1028;
} // namespace PhotoshopResource

// A dataset number is record × 256 + dataset: 2:105 is 0x0269.
namespace IptcDataset {
constexpr int CodedCharacterSet = 0x015A; // 1:90
constexpr int ObjectName = 0x0205;
constexpr int FixtureIdentifier = 0x0216;
constexpr int Keywords = 0x0219;
constexpr int DateCreated = 0x0237;
constexpr int Byline = 0x0250;
constexpr int City = 0x025A;
constexpr int ProvinceState = 0x025F;
constexpr int CountryCode = 0x0264;
constexpr int CountryName = 0x0265;
constexpr int Headline = 0x0269;
constexpr int Credit = 0x026E;
constexpr int Source = 0x0273;
constexpr int CopyrightNotice = 0x0274;
constexpr int Caption = 0x0278;
} // namespace IptcDataset

namespace IptcResult {
constexpr int Found = 0;
constexpr int Malformed = 4; // the walk ended short of the block's end
constexpr int NotFound = 7;
} // namespace IptcResult

// The offset of the data of the first resource with the identifier, its size in *length
// (which on entry is the block's length); -1 when there is none or the block is malformed.
// Resources under another signature than "8BIM" ("MeSa", "PHUT" ...) are passed over.
int64_t Find8BIMResource(const uint8_t* block, uint16_t resourceId, uint64_t* length);

// Finds a dataset and gives its value as UTF-8 text fit for XML (the block's text is UTF-8
// when dataset 1:90 says so, else Windows-1252). Without `each` the walk ends at the first
// match; with it, every match goes to `each` in block order. Answers IptcResult.
int GetIPTCDataset(const uint8_t* block, size_t length, int dataset, std::string& text,
    const std::function<void(const std::string&)>& each = {});

// The datasets that stand in for an archive text of the record (by field code) when its own
// property is missing, in the order to try them; empty for a field without one.
struct IptcFallback {
    uint32_t fieldCode;
    int datasets[2]; // 0 ends the list
};
const IptcFallback* FindIptcFallback(uint32_t fieldCode);

// The first of the field's datasets that the block holds (IptcResult).
int GetIPTCFieldText(const uint8_t* block, size_t length, uint32_t fieldCode, std::string& text);
