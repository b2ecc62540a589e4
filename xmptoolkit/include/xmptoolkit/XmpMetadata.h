#pragma once

// The client interface of the XMP toolkit: one XmpMetadata per packet. A client feeds it packet
// text, reads, writes and removes properties by schema namespace and path, and gets the packet
// text back. Namespaces, paths and values are UTF-8 byte strings; paths are relative to the
// schema ("title/*[@xml:lang='x-default']", "subject/*[2]", "Bio/EventList/*[1]/Date").
//
// Every public operation (constructors and destructor included) takes the toolkit's one
// process-wide lock, so objects may be used on several threads; one object still belongs to
// one thread at a time.

#include "xmptoolkit/ChangeTime.h"
#include "xmptoolkit/XmpErrors.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Value flags stored with a value. The writing operations accept Plain, Xml, Resource, InValue
// and Resource | InValue; any other combination is xmp_bad_feature.
namespace XmpValueForm {
inline constexpr uint32_t Plain = 0;
inline constexpr uint32_t Xml = 1; // the value is XML text
inline constexpr uint32_t Resource = 2; // the value is a resource URI
inline constexpr uint32_t InValue = 4; // the value is written inside an rdf:value element
} // namespace XmpValueForm

// The form of a property (XmpMetadata::getForm).
enum class XmpPropertyForm : int32_t {
    Simple = 0,
    Structure = 1,
    Array = 2,
    Other = 3,
};

// The container kind of an array property.
enum class XmpContainerKind : int32_t {
    Alternative = 1, // rdf:Alt
    Unordered = 2, // rdf:Bag
    Ordered = 3, // rdf:Seq
};

// Feature bits kept per object; only the bits of Known count.
namespace XmpFeature {
inline constexpr uint32_t AliasProcessing = 0x1;
inline constexpr uint32_t Reserved2 = 0x2;
inline constexpr uint32_t PacketFrameRequired = 0x10;
inline constexpr uint32_t Reserved20 = 0x20;
inline constexpr uint32_t AutoChangeStamps = 0x10000;
inline constexpr uint32_t Reserved80000000 = 0x80000000;
inline constexpr uint32_t Known = 0x80010033;
inline constexpr uint32_t Defaults = 0x10021;
} // namespace XmpFeature

// Kinds of change recorded with a change stamp.
namespace XmpChangeKind {
inline constexpr uint32_t Created = 0x1;
inline constexpr uint32_t Set = 0x2;
inline constexpr uint32_t Removed = 0x4;
inline constexpr uint32_t Stamped = 0x8;
inline constexpr uint32_t Unspecified = 0x10;
} // namespace XmpChangeKind

// How a change stamp's time compares with the time asked for (XmpMetadata::enumerateChanged).
namespace XmpTimeCompare {
inline constexpr int32_t Earlier = 0;
inline constexpr int32_t Same = 1;
inline constexpr int32_t Later = 2;
inline constexpr int32_t Unstamped = 3; // every property without a stamp
} // namespace XmpTimeCompare

// Serialization: the low byte of the format chooses the layout; the newline flags write line
// breaks inside values as character references.
namespace XmpSerialize {
inline constexpr uint32_t Pretty = 0;
inline constexpr uint32_t Compact = 1;
inline constexpr uint32_t EscapeCR = 1;
inline constexpr uint32_t EscapeLF = 2;
} // namespace XmpSerialize

// A list of (schema namespace, path) pairs handed out one by one.
class XmpPaths {
public:
    virtual ~XmpPaths() = default;
    virtual bool hasMorePaths() const = 0;
    // May only be called while hasMorePaths answers true.
    virtual void nextPath(std::string& schemaNS, std::string& path) = 0;
};

// The current time for change stamps, given by the embedding application (not owned by the
// toolkit; it must outlive every object that uses it). Times are universal: zone fields 0.
class ChangeClock {
public:
    virtual ~ChangeClock() = default;
    virtual void now(ChangeTime& time) = 0;
};

// The property operations every metadata tree offers.
class XmpPathTree {
public:
    virtual ~XmpPathTree() = default;

    virtual void insertItem(const std::string& schemaNS, const std::string& itemPath,
        const std::string& value, bool before, uint32_t form = XmpValueForm::Plain)
        = 0;
    virtual int32_t count(const std::string& schemaNS, const std::string& path) const = 0;
    virtual std::unique_ptr<XmpPaths> enumerate(
        const std::string* schemaNS, const std::string* startPath, int32_t levels) const = 0;
    virtual std::unique_ptr<XmpPaths> enumerateAll(int32_t levels) const = 0;
    virtual bool get(
        const std::string& schemaNS, const std::string& path, std::string& value, uint32_t& form) const = 0;
    virtual void parse(const char* buffer, size_t length, bool last) = 0;
    virtual void remove(const std::string& schemaNS, const std::string& path) = 0;
    virtual size_t serialize(uint32_t format, uint32_t newlineFlags) = 0;
    virtual size_t readSerialization(char* buffer, size_t capacity) = 0;
    virtual void set(const std::string& schemaNS, const std::string& path, const std::string& value,
        uint32_t form = XmpValueForm::Plain)
        = 0;
};

namespace XmpKit {
class Data;
struct MetadataAccess;
} // namespace XmpKit

class XmpMetadata : public XmpPathTree {
public:
    // Both start the toolkit when it is not started. The clock is read once, here; a time
    // with a zone offset throws xmp_bad_number.
    XmpMetadata();
    explicit XmpMetadata(ChangeClock& clock);
    ~XmpMetadata() override;
    XmpMetadata(const XmpMetadata&) = delete;
    XmpMetadata& operator=(const XmpMetadata&) = delete;

    // Inserts a new item before or after the existing array item the path names.
    void insertItem(const std::string& schemaNS, const std::string& itemPath, const std::string& value,
        bool before, uint32_t form = XmpValueForm::Plain) override;
    // The number of items of an array; the path is the array's path followed by "/*".
    int32_t count(const std::string& schemaNS, const std::string& path) const override;
    // The leaf paths of one schema (or of every schema when schemaNS is null) below a start
    // path (the whole schema when null), at most levels deep (0: no limit). Null only when no
    // namespace is given and the object holds no schema.
    std::unique_ptr<XmpPaths> enumerate(
        const std::string* schemaNS, const std::string* startPath, int32_t levels) const override;
    std::unique_ptr<XmpPaths> enumerateAll(int32_t levels) const override;
    // True with the value and its flags when the path names a simple value or an attribute;
    // false (outputs untouched) for anything else, never an exception.
    bool get(const std::string& schemaNS, const std::string& path, std::string& value,
        uint32_t& form) const override;
    // Feeds packet text; the chunk flagged last completes the parse. One parse per object.
    void parse(const char* buffer, size_t length, bool last) override;
    void remove(const std::string& schemaNS, const std::string& path) override;
    // Writes the packet text (low byte of format: 0 pretty, else compact) and answers its
    // length; readSerialization then hands it out from its beginning.
    size_t serialize(uint32_t format, uint32_t newlineFlags) override;
    // Copies the next part of the packet text; 0 once all of it was read.
    size_t readSerialization(char* buffer, size_t capacity) override;
    void set(const std::string& schemaNS, const std::string& path, const std::string& value,
        uint32_t form = XmpValueForm::Plain) override;

    // Creates a new alternative array whose first item carries a qualifier (an attribute such
    // as "xml:lang", or a field); xmp_bad_path when the property exists.
    void createFirstQualifiedItem(const std::string& schemaNS, const std::string& arrayPath,
        const std::string& value, const std::string& qualifierName, const std::string& qualifierValue,
        bool qualifierIsAttribute, uint32_t form = XmpValueForm::Plain);
    // Creates a new array with one item; xmp_bad_path when the property exists.
    void createFirstItem(const std::string& schemaNS, const std::string& arrayPath, const std::string& value,
        XmpContainerKind kind, uint32_t form = XmpValueForm::Plain);

    void setFeature(uint32_t mask, bool on);
    // True when any bit of mask (among the known bits) is set.
    bool isFeature(uint32_t mask) const;

    // The pairs whose change stamps compare with time as mode says (XmpTimeCompare) and whose
    // kinds share a bit with kindMask; null when nothing matches.
    std::unique_ptr<XmpPaths> enumerateChanged(int32_t mode, const ChangeTime& time, uint32_t kindMask) const;
    XmpContainerKind getContainerKind(const std::string& schemaNS, const std::string& path) const;
    XmpPropertyForm getForm(const std::string& schemaNS, const std::string& path) const;
    void getAbout(std::string& about) const;
    bool getChangeStamp(
        const std::string& schemaNS, const std::string& path, ChangeTime& time, uint32_t& kind) const;
    // Removes the stamps whose kinds share a bit with kindMask; gives every other stamp the
    // time (and kind Stamped) when one is given.
    void resetChangeStamps(uint32_t kindMask, const ChangeTime* time);
    void setChangeStamp(const std::string& schemaNS, const std::string& path, const ChangeTime& time);
    void noOperation(int32_t, int32_t) { }
    // The text written into rdf:about; character references in it are decoded once.
    void setAbout(const std::string& about);

    // Process-wide registrations; both start the toolkit when it is not started.
    static void registerNamespace(const std::string& namespaceURI, const std::string& preferredPrefix);
    // alias form: 0 a simple property, 1 an item of an alternative array, 2 of an unordered
    // array, 3 of an ordered array.
    static void registerAlias(const std::string& aliasNS, const std::string& aliasName,
        const std::string& actualNS, const std::string& actualPath, uint8_t aliasForm);

private:
    friend struct XmpKit::MetadataAccess;

    std::unique_ptr<XmpKit::Data> m_data;
};
