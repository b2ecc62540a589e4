#pragma once

// libjpeg's standard error manager with its error exit replaced: the formatted message goes
// into a text of the caller's (a picture's last-error text) and control returns to the jump
// context set by the running decode or encode. Warnings go to the standard error only when
// KAVEL_DEBUG is set.

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

struct CJpegErrorMgr {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char* message; // receives the message
    size_t messageSize; // including the terminating zero

    // Fills libjpeg's standard manager, replaces its error exit, and returns the part to
    // hand to libjpeg.
    jpeg_error_mgr* Install(char* text, size_t textSize);
    // Leaves the running operation with a message of the codec's own.
    [[noreturn]] void Fail(const char* text);
};
