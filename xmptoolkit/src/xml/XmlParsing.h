#pragma once

// Feeding XML text into a document, and the reason of a refusal.

#include "dom/Document.h"

#include <string>

namespace XmpKit {

// Feeds the next part of the text to the document's parser; false when it was refused.
bool ParseXML(Document& document, const char* bytes, size_t count, bool last);

// The reason of the refusal, with its line (from 1) and column; either may be omitted.
std::string GetXMLError(Document& document, int* line = nullptr, int* column = nullptr);

} // namespace XmpKit
