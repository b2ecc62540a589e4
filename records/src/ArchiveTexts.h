#pragma once

// The sixteen archive texts of a record in record order: field code, member and the own
// schema's property. The one table that field access, loading and saving use.

#include "records/FieldCodes.h"
#include "records/ImageData.h"
#include "records/OwnSchema.h"

struct ArchiveText {
    uint32_t code;
    std::string CImageData::*member;
    const char* property;
};

inline constexpr ArchiveText kArchiveTexts[] = {
    {FieldCode::ObjectInfo, &CImageData::m_objectInfo, OwnSchema::ObjectInfo},
    {FieldCode::Headline, &CImageData::m_headline, OwnSchema::Headline},
    {FieldCode::Matter, &CImageData::m_matter, OwnSchema::Matter},
    {FieldCode::Project, &CImageData::m_project, OwnSchema::Project},
    {FieldCode::Country, &CImageData::m_country, OwnSchema::Country},
    {FieldCode::ObjectDate, &CImageData::m_objectDate, OwnSchema::ObjectDate},
    {FieldCode::Province, &CImageData::m_province, OwnSchema::Province},
    {FieldCode::City, &CImageData::m_city, OwnSchema::City},
    {FieldCode::Parish, &CImageData::m_parish, OwnSchema::Parish},
    {FieldCode::Place, &CImageData::m_place, OwnSchema::Place},
    {FieldCode::Library, &CImageData::m_library, OwnSchema::Library},
    {FieldCode::Source, &CImageData::m_source, OwnSchema::Source},
    {FieldCode::Origin, &CImageData::m_origin, OwnSchema::Origin},
    {FieldCode::Scan, &CImageData::m_scan, OwnSchema::Scan},
    {FieldCode::Copyright, &CImageData::m_copyright, OwnSchema::Copyright},
    {FieldCode::Classified, &CImageData::m_classified, OwnSchema::Classified},
};
