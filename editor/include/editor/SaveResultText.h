#pragma once

// What the record window says of a save's answer (records/HandlerResult.h) other than 0: the
// file's path, and for each answer a reason of its own, followed by the system's reason
// (`systemError`, an errno) where it gave one.

#include "records/HandlerResult.h"

#include <string>

std::string SaveResultMessage(HandlerResult result, const std::string& path, int systemError = 0);
