#pragma once

// IPTC blocks for the handler tests, built dataset by dataset.

#include <string>

// One record-2 dataset of an IPTC block, its value shorter than 256 bytes.
inline std::string IptcDataset(int dataset, const std::string& value)
{
    return std::string{'\x1C', '\x02', static_cast<char>(dataset), '\0', static_cast<char>(value.size())}
    + value;
}
