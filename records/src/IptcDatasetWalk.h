#pragma once

// One step of a walk over an IPTC IIM block: the dataset at the cursor, checked whole.

#include "BlockReader.h"

#include <cstdint>

struct IptcDatasetHeader {
    uint8_t record = 0;
    uint8_t dataset = 0;
    uint64_t length = 0;
    const uint8_t* data = nullptr;

    int number() const { return record * 256 + dataset; }
};

enum class IptcStep {
    Dataset, // a whole dataset was read
    End, // the block ended (or only its zero padding byte was left)
    Malformed,
};

// Reads the dataset at the cursor, which must stand on its 0x1C marker. A length over 4
// bytes, or data running past the block's end, is malformed.
IptcStep ReadIptcDataset(BlockReader& reader, IptcDatasetHeader& header);

// Whether the block's dataset 1:90 says its texts are UTF-8 (ESC % G).
bool IptcBlockIsUtf8(const uint8_t* block, size_t length);
