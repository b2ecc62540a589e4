#pragma once

// Where the packet lies in a folder file that a person may have edited by hand: an XML
// declaration, comments, processing instructions and white space before it, and comments,
// instructions and white space after it, are the file's own and stay as they are when the
// packet is written anew.

#include <cstddef>
#include <string_view>

struct FolderPacketPlace {
    size_t begin = 0; // the packet's "<?xpacket begin=" instruction, else its root element
    size_t end = 0; // after the packet's end instruction, else after its root element
    bool wrapped = false; // it begins with the xpacket instruction
};

// The packet's place going by the text around it alone: for a packet in the xpacket wrapper
// it ends with the first end instruction after its begin instruction. Whether the text between
// reads as a packet is for the caller to see.
FolderPacketPlace FindFolderPacket(std::string_view contents);
