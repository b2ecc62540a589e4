#pragma once

// Small little-endian TIFF files whose structures point at the same bytes many times over, or
// that hold many leftover copies of a record, made byte by byte for the tests, the benchmarks
// and the fuzz seeds that check that reading and saving a record costs work and memory that
// follow the file's size. Each is a valid file: its first directory describes one strip of
// four grey pixels and holds the packet given in its tag 700.

#include <cstdint>
#include <string>
#include <vector>

namespace sharedtiff {

using Bytes = std::vector<uint8_t>;

// Where the directories that share a table hang.
enum class Holders {
    SubIfds, // under one SubIFD table of the first directory
    MainChain, // in the main chain after the first directory
};

// `directories` directories in all (the first among them), every one but the first with only
// a strip table and a strip-length table, and all of these the same two tables of `items`
// strips (at least 2) that lie inside the four pixel bytes.
Bytes SharedStripTables(const std::string& packet, int directories, int items, Holders holders);

// `directories` directories in the main chain (the first among them), every one with a SubIFD
// entry over one shared table of `pointers` offsets, which name `subDirectories` small
// directories in turn.
Bytes SharedPointerTable(const std::string& packet, int directories, int pointers, int subDirectories);

// A first directory and its SubIFD pointing at the same packet, the SubIFD with an entry whose
// data lies past the end of the file.
Bytes PacketSharedWithBrokenSubIfd(const std::string& packet);

// The file with `copies` copies of `leftover` after its structure, where nothing points.
Bytes WithLeftovers(const std::string& packet, const std::string& leftover, int copies);

} // namespace sharedtiff
