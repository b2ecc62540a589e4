#pragma once

// A TIFF file's header names the byte order of all its numbers; they are read and written
// with the ByteOrder helpers in that order.

#include "ByteOrder.h"

using TiffByteOrder = ByteOrder::Order;
