/*
 * Writes a single byte through the stream's general Write call.
 */
#include "imaging/ByteStream.h"

bool CByteStream::PutC(uint8_t c)
{
    return Write(&c, 1, 1) == 1;
}
