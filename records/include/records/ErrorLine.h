#pragma once

// Messages to the standard error from threads that run at once (the record readers, the
// thumbnail workers): each line is put together whole and handed to the system in one write,
// so that two threads' lines never run into each other.

#include <initializer_list>
#include <string_view>

// Writes the pieces, then a newline, as one line.
void WriteErrorLine(std::initializer_list<std::string_view> pieces);
