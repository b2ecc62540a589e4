#pragma once

// A metadata-file handler: opens one picture file (or a folder's metadata file), finds the XMP
// packet, the IPTC block and the Photoshop resource block inside it, offers typed access to the
// properties of the program's own schema (OwnSchema.h), and writes a changed packet back into
// the same file. A handler lives for one load or one save of one record: CreateMetadataFile
// makes it, Open attaches the file, the record reads or sets properties, WriteIfLoaded stores
// the packet, and deleting the handler closes the file.
//
// Every operation answers a HandlerResult code. Property names are paths of the own namespace,
// from "Headline" to "Bio/EventList/*[2]/Date". The packet, the IPTC block and the Photoshop
// block are each read lazily, at most once, by the first accessor that needs them. Setters change
// only the metadata object in memory; nothing reaches the file before WriteXmpData.

#include "records/FileEditing.h"
#include "records/FileIdentity.h"
#include "records/HandlerResult.h"
#include "records/ItemData.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class Coordinate;
class SchemaListing;
class XmpMetadata;

// Raised by the byte-stream functions when a read runs into the end of the file or a write
// fails. The handlers that use them catch it.
class MetadataStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MetadataFile {
public:
    MetadataFile();
    virtual ~MetadataFile();
    MetadataFile(const MetadataFile&) = delete;
    MetadataFile& operator=(const MetadataFile&) = delete;

    // Opens the file for reading and writing, else for reading only (the handler is then
    // read-only). AlreadyOpen when already open, CannotOpen when the file cannot be opened, BadFile
    // when its size cannot be determined. The mode is the handler's own (the base ignores it).
    virtual HandlerResult Open(const std::string& path, int mode);
    // NotSupported in the base: the file is closed when the handler is deleted.
    virtual HandlerResult Close();
    // Writes a diagnostic dump to the standard output; nothing in the base.
    virtual void Print();
    // Width and height in pixels (-1 when the file has none, as PDFs and folders).
    virtual HandlerResult GetImageSize(int32_t& width, int32_t& height) = 0;
    // Each answers NotSupported in the base.
    virtual HandlerResult ReadXmpData();
    virtual HandlerResult ReadIPTCData();
    virtual HandlerResult ReadPhotoshopData();
    virtual HandlerResult WriteXmpData();

    bool IsOpen() const { return m_file.is_open(); }
    // Why the last Open could not open the file: the system's error number (ENOENT for a file
    // that is not there), 0 after an open that succeeded.
    int OpenError() const { return m_openError; }
    // Why the last failed read, write or sync of a file saved in place failed: the system's
    // error number, else 0. Files saved through a new copy tell it through the copy instead.
    virtual int LastWriteError() const { return 0; }
    // The file the path named once it was opened; nothing when it could not be looked at.
    const std::optional<FileIdentity>& OpenedIdentity() const { return m_openedIdentity; }
    // What a save knows of the file: the writers compare the file with it before they write and
    // again just before the new record takes its place (FileChanged when it differs).
    void SetSaveGuard(ReplaceGuard guard) { m_saveGuard = std::move(guard); }
    bool IsReadOnly() const { return m_readOnly; }
    const std::string& GetPath() const { return m_path; }
    // True when the file holds a packet that does not parse. Such a packet is never written
    // over: WriteIfLoaded answers BadFile.
    bool IsXmpUnreadable() const { return m_xmpUnreadable; }
    // True while the file is open and every read of it so far succeeded and found it sound.
    // Only then does a record read through the handler hold all that the file holds, and only
    // then is the file written: after a failed read, seek or walk WriteIfLoaded answers BadFile
    // (ReadFailed when the system refused the read).
    bool IsReadWhole() const { return IsOpen() && !m_readFault && !m_xmpUnreadable; }
    // Why a read of the file failed, when the system refused it (EIO from a failing disk):
    // the system's error number of the first such read, 0 when none failed or a read only
    // found the file damaged or shorter than its structure says. Such a file is not read whole.
    int ReadError() const { return m_readError; }
    // True when the packet names an extension (a JPEG's extended XMP) that the file does not
    // hold whole: the metadata object holds the main packet alone, and the file is not read
    // whole.
    bool IsExtensionMissing() const { return m_extensionMissing; }
    // True when the packet is larger than any container's bound: it was not read, and the
    // file is never written (WriteIfLoaded answers TooLarge).
    bool IsXmpTooLarge() const { return m_xmpTooLarge; }

    // The property's value; the items of an rdf:Bag joined with a tab. Success or NotFound.
    HandlerResult GetText(const std::string& name, std::string& text);
    // A coordinate structure's five fields (missing ones read 0). Success and the pointer untouched
    // when the property is missing or no structure; NotFound without a packet or on a toolkit
    // error.
    HandlerResult GetCoordinate(const std::string& name, std::unique_ptr<Coordinate>& coordinate);
    // The array's non-empty items. Success and the pointer untouched when it has none; NotFound
    // without a packet or on a toolkit error.
    HandlerResult GetStringList(const std::string& name, std::unique_ptr<std::vector<std::string>>& list);
    // The text of an IPTC dataset (record × 256 + dataset, 0x0269 for 2:105) as UTF-8. NotFound
    // when the file has no IPTC block or the block lacks the dataset.
    HandlerResult GetIPTCText(int dataset, std::string& text);
    // The IPTC text that stands in for an archive text (by field code) when its property is
    // missing: the first of its datasets the block holds. NotFound when none.
    HandlerResult GetIPTCFieldText(uint32_t fieldCode, std::string& text);
    // Every occurrence of the dataset, in the order of the block. NotFound when there is no block.
    HandlerResult ForEachIPTCValue(int dataset, const std::function<void(const std::string&)>& each);

    // ReadOnly when read-only; Success when the property (or the whole packet) is missing.
    HandlerResult RemoveProperty(const std::string& name);
    // Creates an empty packet when the file has none (NoMetadata when that fails). ReadOnly when
    // read-only.
    HandlerResult SetText(const std::string& name, const std::string& value);
    // Rewrites the property as an rdf:Bag of the texts; an empty list removes it.
    HandlerResult SetStringList(const std::string& name, const std::vector<std::string>& list);
    // Rewrites the coordinate structure; null removes it. NotFound when there is no packet (none is
    // created here).
    HandlerResult SetCoordinate(const std::string& name, const Coordinate* coordinate);

    // photoshop:DateCreated, the date other programs show for the picture; NotFound when missing.
    // A file without the record's own object date shows this one as its object date.
    HandlerResult GetDateCreated(std::string& text);
    // Sets photoshop:DateCreated to the text; an empty text removes it. ReadOnly when
    // read-only. The record decides what goes there (a date, never free text).
    HandlerResult SetDateCreated(const std::string& text);

    // The metadata object, reading the packet first when not yet read; with `create`, an empty
    // one is made when the file has none (null when that fails).
    XmpMetadata* GetXmpMetadata(bool create);
    // While a pass lasts, the metadata object is only read (a record's load asks for every one
    // of its properties): the own schema's top level is then listed once for all the pass's
    // questions, not once for each. The handler's own setters may still be called; a write
    // through GetXmpMetadata's object may not.
    class ReadingPass {
    public:
        explicit ReadingPass(MetadataFile& file);
        ~ReadingPass();
        ReadingPass(const ReadingPass&) = delete;
        ReadingPass& operator=(const ReadingPass&) = delete;

    private:
        MetadataFile& m_file;
    };
    // MayExist for a path of the own schema in this handler's metadata object.
    bool MayHoldOwn(const XmpMetadata& xmp, const std::string& path);
    // NotFound without a metadata object, ReadFailed when a read of the file failed, BadFile
    // when the file or its packet is unreadable, else WriteXmpData.
    HandlerResult WriteIfLoaded();
    // The file's length in bytes, or -1; the stream position is kept.
    int64_t GetFileSize();

    // The four item lists of the record. Writers rewrite the list from scratch (an empty list
    // removes the property); readers replace the caller's list only when items were read.
    HandlerResult WriteEventList(const std::string& path, const ItemList& list);
    HandlerResult WriteRelationList(const std::string& path, const ItemList& list);
    HandlerResult WriteMultiList(const std::string& path, const ItemList& list);
    HandlerResult WriteMapList(const std::string& path, const ItemList& list);
    HandlerResult ReadEventList(const std::string& path, std::unique_ptr<ItemList>& list);
    HandlerResult ReadRelationList(const std::string& path, std::unique_ptr<ItemList>& list);
    HandlerResult ReadMultiList(const std::string& path, std::unique_ptr<ItemList>& list);
    HandlerResult ReadMapList(const std::string& path, std::unique_ptr<ItemList>& list);

protected:
    // Open's work: read-write when `writable` and possible, else read-only.
    HandlerResult OpenFile(const std::string& path, bool writable);
    // Writes the packet in the pretty form to the standard output, when there is one.
    void PrintXmpPacket();
    // A read of the file failed or found it damaged (see IsReadWhole).
    void NoteReadFault() { m_readFault = true; }
    // A read of the file failed; `systemError` is the system's reason, 0 when the read only
    // came short of bytes the file should hold (see ReadError).
    void NoteReadFailure(int systemError)
    {
        m_readFault = true;
        if (m_readError == 0)
            m_readError = systemError;
    }
    const ReplaceGuard& SaveGuard() const { return m_saveGuard; }

    // The open file, read and written through one position.
    std::fstream& Stream() { return m_file; }

    // Replaces the metadata object with the parsed packet (null when it does not parse, and
    // the packet is then marked unreadable unless it holds nothing but blanks).
    void ParseXmp(const std::string& packet);
    // Replaces the metadata object with the text's part from `offset`, `length` bytes long, when
    // that part reads as a packet on its own; else answers false, quietly, and changes nothing.
    bool ParseXmpAlone(const std::string& text, size_t offset, size_t length);
    // Wraps the serialized body in the text into an xpacket of the smallest multiple of `size`
    // that holds it; the packet replaces the text and its length the size. NotFound and nothing
    // changed when the body is empty or the size not positive.
    HandlerResult SerializeXmp(std::string& text, int64_t& size);
    // Moves the bytes from `position` to the end of the file `length` bytes further and fills the
    // gap with blanks. NotSupported when the position lies beyond the end, BadFile when the file
    // cannot be read or written.
    HandlerResult MoveTail(int64_t position, int64_t length);

    // Byte-stream functions. Each raises MetadataStreamError when the read comes short of its
    // bytes or the write fails. `bigEndian` says the file holds the value most significant
    // byte first.
    uint8_t ReadChar();
    uint16_t ReadShort(bool bigEndian);
    uint32_t ReadInt(bool bigEndian);
    void ReadCString(char* buffer, size_t count);
    void WriteShort(uint16_t value, bool bigEndian);
    void WriteBytes(const void* buffer, size_t count);
    // The text and its terminating zero byte.
    void WriteString(const std::string& text);

    // Data some programs append after a JPEG's end: blocks whose last 10 bytes hold the block's
    // length (bytes 2 to 5) and the mark 0xA1B2C3D4 (bytes 6 to 9), both little-endian.
    bool HasTrailer();
    // Walks back over the trailer blocks; answers the position just after the last 10 bytes
    // before them (where the stream then stands). Raises MetadataStreamError on a malformed
    // chain.
    int64_t SkipTrailers();
    // Whether the last byte other than CR and LF is '>'.
    bool EndsWithGreaterThan();
    // Walks back from the end over CR, LF and bytes 0x20 to 0x7C; answers the position just
    // after the first other byte (where the stream then stands), 0 when there is none.
    int64_t SkipTrailingText();

    std::unique_ptr<XmpMetadata> m_pXmp; // null until read or created
    std::string m_iptcBlock; // raw IPTC IIM data; empty until read
    std::string m_photoshopBlock; // raw "8BIM" resources; empty until read
    bool m_xmpRead = false;
    bool m_iptcRead = false;
    bool m_photoshopRead = false;
    bool m_readOnly = false;
    bool m_xmpUnreadable = false;
    bool m_readFault = false;
    int m_readError = 0;
    int m_openError = 0;
    bool m_extensionMissing = false;
    bool m_xmpTooLarge = false;
    std::string m_path;

private:
    // Makes sure the packet was read; answers the metadata object (possibly null).
    XmpMetadata* loadedXmp();
    // An empty "Kavel XMP" object when there is none; null when that fails.
    XmpMetadata* createdXmp();
    void readExactly(char* buffer, size_t count, const char* failure);
    void writeExactly(const void* buffer, size_t count, const char* failure);

    // The own schema's top level, listed within a reading pass; dropped by every change.
    void forgetListing();

    std::fstream m_file;
    std::unique_ptr<SchemaListing> m_ownListing;
    const XmpMetadata* m_listed = nullptr; // the object m_ownListing lists
    int m_readingPasses = 0;
    std::optional<FileIdentity> m_openedIdentity;
    ReplaceGuard m_saveGuard;
};
