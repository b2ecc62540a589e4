#pragma once

// The size of a record's packet before padding, which every handler needs to choose its padding
// and to keep within what it reads back.

#include <cstdint>
#include <string>

// Between the packet's header and its body.
inline const std::string kPacketNewline = "\n";

// The length of the packet `body` gives without padding; -1 when the toolkit fails.
int64_t UnpaddedPacketLength(const std::string& body);
