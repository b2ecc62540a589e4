#pragma once

// What the record window says of a save's answer (records/HandlerResult.h) other than 0: the
// file's path, and for each answer a reason of its own.

#include <string>

std::string SaveResultMessage(int result, const std::string& path);
