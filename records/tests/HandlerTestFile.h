#pragma once

// A handler over a file that holds nothing but one packet (or nothing at all), with the base's
// protected work opened up for tests, and an IPTC block that a test puts in place.

#include "records/MetadataFile.h"

#include <fstream>
#include <iterator>
#include <string>

class HandlerTestFile : public MetadataFile {
public:
    HandlerResult GetImageSize(int32_t& width, int32_t& height) override
    {
        width = 8;
        height = 8;
        return HandlerResult::Success;
    }

    HandlerResult ReadXmpData() override
    {
        if (!IsOpen())
            return HandlerResult::NotOpen;
        Stream().clear();
        Stream().seekg(0);
        const std::string packet{std::istreambuf_iterator<char>(Stream()), std::istreambuf_iterator<char>()};
        Stream().clear();
        m_xmpRead = true;
        ParseXmp(packet);
        return HandlerResult::Success;
    }

    HandlerResult ReadIPTCData() override
    {
        m_iptcRead = true;
        m_iptcBlock = iptcBlock;
        return HandlerResult::Success;
    }

    std::string iptcBlock;

    using MetadataFile::EndsWithGreaterThan;
    using MetadataFile::HasTrailer;
    using MetadataFile::MoveTail;
    using MetadataFile::ParseXmp;
    using MetadataFile::ReadChar;
    using MetadataFile::ReadCString;
    using MetadataFile::ReadInt;
    using MetadataFile::ReadShort;
    using MetadataFile::SerializeXmp;
    using MetadataFile::SkipTrailers;
    using MetadataFile::SkipTrailingText;
    using MetadataFile::Stream;
    using MetadataFile::WriteBytes;
    using MetadataFile::WriteShort;
    using MetadataFile::WriteString;
};
