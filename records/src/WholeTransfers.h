#pragma once

// Reads and writes on a file descriptor that move every byte asked for: a system call may move
// fewer bytes than asked or be interrupted by a signal, and is then called again for the rest.
// Each is false when the file ends first or the call fails.

#include <cstddef>
#include <cstdint>

bool ReadWholeAt(int fd, uint64_t offset, void* data, size_t length);
bool WriteWholeAt(int fd, uint64_t offset, const void* data, size_t length);
// At the descriptor's current position.
bool WriteWhole(int fd, const void* data, size_t length);
