/*
 * Turns libjpeg's fatal errors into a text in the caller's buffer and a longjmp out of the
 * library. The jump context must have been filled by setjmp before libjpeg can fail, because Fail
 * never returns.
 */
#include "codecs/jpeg/JpegErrorMgr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    // The cast holds because pub is the first member, so libjpeg's err pointer is also the address
    // of the whole object.
    auto* self = reinterpret_cast<CJpegErrorMgr*>(cinfo->err);
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, text);
    self->Fail(text);
}

// A warning (an odd but readable file) is for whoever debugs, not for a user's terminal.
void outputMessage(j_common_ptr cinfo)
{
    const char* wanted = std::getenv("KAVEL_DEBUG");
    if (!wanted || !*wanted)
        return;
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, text);
    std::fprintf(stderr, "%s\n", text);
}

} // namespace

jpeg_error_mgr* CJpegErrorMgr::Install(char* text, size_t textSize)
{
    message = text;
    messageSize = textSize;
    jpeg_std_error(&pub);
    pub.error_exit = errorExit;
    pub.output_message = outputMessage;
    return &pub;
}

void CJpegErrorMgr::Fail(const char* text)
{
    if (message && messageSize > 0) {
        // strncpy adds no zero when the text fills the space, hence the explicit one.
        std::strncpy(message, text, messageSize - 1);
        message[messageSize - 1] = '\0';
    }
    std::longjmp(jump, 1);
}
