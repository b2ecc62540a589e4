#pragma once

// The codes by which every part of the program reads and sets a record's fields.

#include "records/FourCC.h"

namespace FieldCode {

// Computed from the directory entry and the file.
constexpr uint32_t CreationTime = FourCC("cdat");
constexpr uint32_t ModificationTime = FourCC("mdat");
constexpr uint32_t FileName = FourCC("fnam");
constexpr uint32_t Path = FourCC("path");
constexpr uint32_t Folder = FourCC("fold");
constexpr uint32_t FileSize = FourCC("fsiz");
constexpr uint32_t FileType = FourCC("ftyp");
constexpr uint32_t Width = FourCC("widt");
constexpr uint32_t Height = FourCC("heig");
constexpr uint32_t Dimensions = FourCC("wdhg");
constexpr uint32_t Uid = FourCC("uuid");

// The sixteen archive texts.
constexpr uint32_t ObjectInfo = FourCC("obji");
constexpr uint32_t Headline = FourCC("head");
constexpr uint32_t Matter = FourCC("matr");
constexpr uint32_t Project = FourCC("proj");
constexpr uint32_t Country = FourCC("ctry");
constexpr uint32_t ObjectDate = FourCC("date");
constexpr uint32_t Province = FourCC("prov");
constexpr uint32_t City = FourCC("city");
constexpr uint32_t Parish = FourCC("prsh");
constexpr uint32_t Place = FourCC("plce");
constexpr uint32_t Library = FourCC("libr");
constexpr uint32_t Source = FourCC("sour");
constexpr uint32_t Origin = FourCC("orig");
constexpr uint32_t Scan = FourCC("scan");
constexpr uint32_t Copyright = FourCC("copy");
constexpr uint32_t Classified = FourCC("clas");

// The person's names and their numbers.
constexpr uint32_t FirstName = FourCC("fstn");
constexpr uint32_t FamilyName = FourCC("famn");
constexpr uint32_t FirstNameNumber = FourCC("fsti");
constexpr uint32_t FamilyNameNumber = FourCC("fami");

} // namespace FieldCode
