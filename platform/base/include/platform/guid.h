#pragma once

// New GUIDs from the system's random source (version 4, variant 1).

#include "platform/errors.h"
#include "platform/wintypes.h"

HRESULT CoCreateGuid(GUID* guid);
