#pragma once

// Whether a text is a date in the form XMP gives its Date type: YYYY, YYYY-MM, YYYY-MM-DD, or
// a day with a time YYYY-MM-DDThh:mm, YYYY-MM-DDThh:mm:ss or with fractions of a second,
// followed by an optional zone: Z, +hh:mm or -hh:mm.

#include <string_view>

bool IsXmpDate(std::string_view text);
