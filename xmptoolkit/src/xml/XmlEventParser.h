#pragma once

// Hands XML text to a handler as events through the expat parser, without building a
// document: the same checks as the document parser (no document type declaration, nesting
// at most XPParser::kMaxDepth deep), the same refusal texts and positions. The text may be
// fed in parts of any size. Without a handler it only checks the text.

#include "xml/XPParser.h"

#include <memory>
#include <string>

namespace XmpKit {

class XmlEventParser {
public:
    explicit XmlEventParser(XMLDocumentHandler* handler);
    ~XmlEventParser();
    XmlEventParser(const XmlEventParser&) = delete;
    XmlEventParser& operator=(const XmlEventParser&) = delete;

    // True when the bytes were accepted; only a call with last set checks that the text is
    // complete. After a refusal every further call answers false.
    bool parse(const char* bytes, size_t count, bool last);

    // After a refusal: the reason, and the line (from 1) where it was found.
    std::string errorMessage() const;
    int errorLine() const;

    // True once the text was refused.
    bool refused() const { return m_failed; }

    // True once an element was met.
    bool sawElement() const { return m_sawElement; }

private:
    struct Callbacks;

    void refuse(const char* reason);

    XMLDocumentHandler* m_handler;
    void* m_parser = nullptr;
    int m_depth = 0;
    bool m_failed = false;
    bool m_sawElement = false;
    std::string m_refusal;
};

} // namespace XmpKit
