#pragma once

// Writes the packet body: the optional newline-filter instruction, x:xmpmeta, rdf:RDF and one
// rdf:Description per schema, in the pretty layout (indented, one element per line) or the
// compact one (short simple values as attributes, no indentation).

#include "tree/NormTree.h"

#include <cstdint>
#include <string>

namespace XmpKit {

enum class PacketLayout { Pretty, Compact };

struct PacketStyle {
    PacketLayout layout = PacketLayout::Compact;
    unsigned newlineFlags = 0; // 1: CR written as a reference, 2: LF
    std::string newline = "\n";
};

// Layout and newline text from serialize's arguments.
PacketStyle StyleOf(uint32_t format, uint32_t newlineFlags);

// The frame's start: filter instruction, x:xmpmeta and rdf:RDF.
void WritePacketStart(std::string& out, const PacketStyle& style);
// The frame's end.
void WritePacketEnd(std::string& out, const PacketStyle& style);
// One schema's description; nothing for a tree without properties.
void WriteDescription(
    std::string& out, const NormTree& tree, const std::string& about, const PacketStyle& style);

} // namespace XmpKit
