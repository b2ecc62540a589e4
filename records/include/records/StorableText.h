#pragma once

// Record texts hold only what their file can hold, so that the record in memory, the record
// window and the file agree. XML 1.0 cannot hold the C0 control characters other than tab,
// line feed and carriage return, U+FFFE, U+FFFF or surrogates: these go. A byte sequence that
// is not UTF-8 becomes U+FFFD, as the record window shows it.

#include <string>
#include <string_view>

std::string StorableText(std::string_view text);
