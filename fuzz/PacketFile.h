#pragma once

// A handler whose file is a packet in memory, for the targets that read and write records
// without a file of a real kind.

#include "records/HandlerResult.h"
#include "records/MetadataFile.h"

#include <cstdint>
#include <string>
#include <utility>

class PacketFile : public MetadataFile {
public:
    explicit PacketFile(std::string packet)
        : m_packet(std::move(packet))
    { }

    HandlerResult GetImageSize(int32_t& width, int32_t& height) override
    {
        width = height = -1;
        return HandlerResult::Success;
    }
    HandlerResult ReadXmpData() override
    {
        m_xmpRead = true;
        ParseXmp(m_packet);
        return HandlerResult::Success;
    }

private:
    std::string m_packet;
};
