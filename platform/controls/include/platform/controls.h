#pragma once

// Everything the controls layer offers, in one include.

#include "platform/commoncontrols.h"
#include "platform/commondialogs.h"
#include "platform/shell.h"
#include "platform/standardcontrols.h"
