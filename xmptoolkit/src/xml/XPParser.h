#pragma once

// Fills a document from XML text through the expat parser: elements, attributes, character
// data and processing instructions become nodes; comments and the XML declaration leave no
// trace. The text may be fed in parts of any size. A document type declaration is refused
// (so no entity is ever declared or loaded), and so is nesting deeper than kMaxDepth.

#include "dom/Document.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace XmpKit {

// The parser could not be created.
class XMLParserException : public std::runtime_error {
public:
    explicit XMLParserException(const std::string& encoding)
        : std::runtime_error("cannot create the XML parser")
        , m_encoding(encoding)
    { }
    const std::string& encoding() const { return m_encoding; }

private:
    std::string m_encoding;
};

class XMLDocumentHandler {
public:
    virtual ~XMLDocumentHandler() = default;
    // attributes: name, value, name, value ..., ended by a null name.
    virtual void handleStartElement(const char* name, const char** attributes) = 0;
    virtual void handleEndElement(const char* name) = 0;
    virtual void handleCharacters(const char* characters, size_t count) = 0;
    virtual void handleProcessingInstruction(const char* target, const char* data) = 0;
};

class XPParser : public XMLDocumentHandler {
public:
    // XMP needs about 20 levels; anything far deeper is refused rather than walked.
    static constexpr int kMaxDepth = 256;
    // The parser copies the bytes of each call into a buffer of its own before reading them:
    // handed a long text in pieces of this size, it holds one piece rather than the whole text.
    // Large enough that a token longer than a piece, which it rescans on each call, costs little.
    static constexpr size_t kFeedPiece = 1024 * 1024;

    // An empty encoding lets the parser take it from the byte-order mark or the declaration.
    explicit XPParser(Document& document, const std::string& encoding = {});
    ~XPParser() override;
    XPParser(const XPParser&) = delete;
    XPParser& operator=(const XPParser&) = delete;

    // True when the bytes were accepted; only a call with last set checks that the document
    // is complete. After a refusal every further call answers false.
    bool parse(const char* bytes, size_t count, bool last);

    // Ends every element still open.
    void closeOpenElements();

    // After a refusal: the reason, and the line (from 1) and column where it was found.
    std::string errorMessage() const;
    int errorLine() const;
    int errorColumn() const;

    void handleStartElement(const char* name, const char** attributes) override;
    void handleEndElement(const char* name) override;
    void handleCharacters(const char* characters, size_t count) override;
    void handleProcessingInstruction(const char* target, const char* data) override;

    // Stops the parse with a reason of the toolkit's own (from inside a callback).
    void refuse(const std::string& reason);

private:
    struct Expat;

    Document& m_document;
    std::unique_ptr<Expat> m_expat;
    Node* m_current = nullptr;
    Text* m_currentText = nullptr;
    int m_depth = 0;
    bool m_failed = false;
    std::string m_refusal;
};

} // namespace XmpKit
