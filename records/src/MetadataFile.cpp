/*
 * Holds a file's XMP packet and IPTC block in memory and reads or changes single fields there.
 * Getters fetch the data on first use through ReadXmpData or ReadIPTCData, whose bodies here, like
 * that of WriteXmpData, just answer NotSupported. Setters change the parsed packet alone;
 * WriteIfLoaded passes it on for writing, and refuses when the reading went wrong. Within a
 * ReadingPass, lookups share one listing of the own namespace, which has to be dropped before the
 * packet changes.
 */
#include "records/MetadataFile.h"

#include "records/Coordinate.h"
#include "records/ErrorLine.h"
#include "records/IptcBlocks.h"
#include "records/OwnSchema.h"
#include "records/StringFunctions.h"
#include "records/XmpClient.h"

#include "OwnSchemaRegistration.h"
#include "PacketLength.h"
#include "ToolkitCalls.h"

#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpUtility.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>

namespace {

const std::string kOwnNamespace = OwnSchema::Namespace;

constexpr int kStructureForm = 1;
constexpr int kBagKind = 2;

// An empty text counts as blank too, since the search then finds nothing.
bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

const uint8_t* Bytes(const std::string& block)
{
    return reinterpret_cast<const uint8_t*>(block.data());
}

// What a walk of the IPTC block answers, as the handler answers it.
HandlerResult FromIptcResult(int result)
{
    switch (result) {
    case IptcResult::Found:
        return HandlerResult::Success;
    case IptcResult::Malformed:
        return HandlerResult::NotSupported;
    // Whatever is neither found nor malformed counts as a missing dataset.
    default:
        return HandlerResult::NotFound;
    }
}

} // namespace

MetadataFile::MetadataFile()
{
    // Done at construction, so that the own namespace is registered before this object parses or
    // makes a packet.
    RegisterOwnSchema();
}

MetadataFile::~MetadataFile() = default;

HandlerResult MetadataFile::Open(const std::string& path, int /*mode*/)
{
    return OpenFile(path, true);
}

// Opens for writing where asked and permitted, else for reading with m_readOnly set, on which the
// setters then refuse. When it answers CannotOpen, m_openError holds an errno value.
HandlerResult MetadataFile::OpenFile(const std::string& path, bool writable)
{
    m_path = path;
    if (m_file.is_open())
        return HandlerResult::AlreadyOpen;
    m_readOnly = false;
    m_readFault = false;
    m_readError = 0;
    m_openError = 0;
    // Only plain files: opening a FIFO or a device would block or read without end. One look
    // at the file tells its kind, its mode and which file the record is read from (taken
    // before the opening: a file put under the name meanwhile then fails the save's check).
    uint32_t mode = 0;
    // Cleared first and copied right after the look, so that lookError speaks of this look and not
    // of an earlier or later call.
    errno = 0;
    const std::optional<FileIdentity> identity = IdentityOfPath(path, mode);
    const int lookError = errno;
    if (!identity || !S_ISREG(mode)) {
        m_readOnly = true;
        // A file that is not there is no fault: a folder without its folder file is the usual
        // case. Anything else is told.
        if (!identity && (lookError == ENOENT || lookError == ENOTDIR)) {
            // ENOTDIR is folded into ENOENT, so a missing file shows as one value whichever way it
            // is missing.
            m_openError = ENOENT;
        } else {
            // A folder or device is looked at without error but is no plain file, hence EINVAL; a
            // failed look keeps its own error number.
            m_openError = !identity && lookError != 0 ? lookError : EINVAL;
            WriteErrorLine({"Can't open file ", path, ": ", std::strerror(m_openError)});
        }
        return HandlerResult::CannotOpen;
    }
    // A file whose mode grants nobody write access is marked read-only, and stays unwritten
    // even for the superuser, whom the system would let write it.
    if (writable && (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0)
        m_file.open(path, std::ios::in | std::ios::out | std::ios::binary);
    // Reached when writing was not asked for, when the mode grants it to nobody, and when the
    // system refused it. Reading alone is tried in each case.
    if (!m_file.is_open()) {
        m_file.clear();
        m_readOnly = true;
        errno = 0;
        m_file.open(path, std::ios::in | std::ios::binary);
    }
    if (!m_file.is_open()) {
        // errno was cleared before this second try, so a value here stems from it; EIO fills in
        // when the stream library set none.
        m_openError = errno != 0 ? errno : EIO;
        m_file.clear();
        WriteErrorLine({"Can't open file ", path, ": ", std::strerror(m_openError)});
        return HandlerResult::CannotOpen;
    }
    m_openedIdentity = identity;
    if (GetFileSize() < 0) {
        NoteReadFault();
        WriteErrorLine({"Bad file descriptor ", path});
        return HandlerResult::BadFile;
    }
    return HandlerResult::Success;
}

HandlerResult MetadataFile::Close()
{
    return HandlerResult::NotSupported;
}

void MetadataFile::Print()
{ }

void MetadataFile::PrintXmpPacket()
{
    XmpMetadata* xmp = loadedXmp();
    if (!xmp)
        return;
    std::string packet;
    SerializeToString(*xmp, packet, 0, 0);
    std::cout << packet;
}

// Leaves m_xmpRead unset, so with this body loadedXmp asks again at each call.
HandlerResult MetadataFile::ReadXmpData()
{
    return HandlerResult::NotSupported;
}

HandlerResult MetadataFile::ReadIPTCData()
{
    return HandlerResult::NotSupported;
}

HandlerResult MetadataFile::ReadPhotoshopData()
{
    return HandlerResult::NotSupported;
}

HandlerResult MetadataFile::WriteXmpData()
{
    return HandlerResult::NotSupported;
}

// The result of the reading is dropped here. Null therefore stands for a missing packet as well as
// for a failed reading, which the flags checked in WriteIfLoaded tell apart. The packet stays
// owned by m_pXmp, so the pointer is good until the packet is replaced.
XmpMetadata* MetadataFile::loadedXmp()
{
    if (!m_xmpRead)
        ReadXmpData();
    return m_pXmp.get();
}

// Returns the packet at hand or makes an empty one. Setting m_xmpRead keeps a later loadedXmp from
// reading the file over the new packet and its edits.
XmpMetadata* MetadataFile::createdXmp()
{
    if (!m_pXmp) {
        forgetListing();
        m_pXmp = MakeNewXmpMetadata(OwnSchema::AboutText);
        if (m_pXmp)
            m_xmpRead = true;
    }
    return m_pXmp.get();
}

// Gives a plain value as it is and a bag as its items joined by tabs; a container of another kind
// is answered as NotFound. The text is left alone unless the result is Success.
HandlerResult MetadataFile::GetText(const std::string& name, std::string& text)
{
    XmpMetadata* xmp = loadedXmp();
    if (!xmp)
        return HandlerResult::NotFound;
    return AskToolkit([&] {
        // A simple value first: it is no list, and reading it throws nothing.
        std::string value;
        uint32_t form = 0;
        if (xmp->get(kOwnNamespace, name, value, form)) {
            text = value;
            return HandlerResult::Success;
        }
        // Most fields a record asks for are missing; that is found out without an exception.
        if (!MayHoldOwn(*xmp, name))
            return HandlerResult::NotFound;
        int kind = 0;
        if (QueryContainerKind(*xmp, kOwnNamespace, name, kind) && kind == kBagKind) {
            // Joined into a local first, so that an exception on the way leaves the caller's text
            // untouched.
            std::string joined;
            XmpUtility::JoinArrayItems(*xmp, kOwnNamespace, name, "\t", joined);
            text = joined;
            return HandlerResult::Success;
        }
        return HandlerResult::NotFound;
    });
}

// Success does not promise a coordinate: a property that is missing or no structure leaves the
// pointer as it was, so callers have to test the pointer. NotFound means there is no packet at
// all.
HandlerResult MetadataFile::GetCoordinate(const std::string& name, std::unique_ptr<Coordinate>& coordinate)
{
    XmpMetadata* xmp = loadedXmp();
    if (!xmp)
        return HandlerResult::NotFound;
    return AskToolkit([&] {
        int form = 0;
        if (!MayHoldOwn(*xmp, name) || !QueryPropertyForm(*xmp, kOwnNamespace, name, form)
            || form != kStructureForm)
            return HandlerResult::Success;
        // A field that is missing or empty reads as 0, so a structure with just some of its fields
        // still gives a coordinate.
        const auto field = [&](const char* fieldName) {
            std::string value;
            uint32_t valueForm = 0;
            if (!xmp->get(kOwnNamespace, name + "/" + fieldName, value, valueForm) || value.empty())
                return 0;
            return StringToInt(value);
        };
        using namespace OwnSchema::CoordinateField;
        const int32_t type = field(Type);
        const int32_t x = field(X);
        const int32_t y = field(Y);
        const int32_t z = field(Z);
        const int32_t r = field(R);
        coordinate = std::make_unique<Coordinate>(type, x, y, z, r);
        return HandlerResult::Success;
    });
}

// As with GetCoordinate, Success may leave the list untouched, here when the property holds no
// items. Empty items are skipped, so the list can be shorter than the count, or even empty.
HandlerResult MetadataFile::GetStringList(
    const std::string& name, std::unique_ptr<std::vector<std::string>>& list)
{
    XmpMetadata* xmp = loadedXmp();
    if (!xmp)
        return HandlerResult::NotFound;
    int32_t count = 0;
    // The answer of this call is dropped on purpose: a count still at 0 is what tells that there
    // is no list.
    AskToolkit([&] {
        if (MayHoldOwn(*xmp, name))
            count = xmp->count(kOwnNamespace, name + "/*");
        return HandlerResult::Success;
    });
    if (count <= 0)
        return HandlerResult::Success;
    return AskToolkit([&] {
        auto texts = std::make_unique<std::vector<std::string>>();
        // Items of an XMP array are numbered from 1, so the loop runs up to and including count.
        for (int32_t i = 1; i <= count; ++i) {
            std::string value;
            uint32_t form = 0;
            if (xmp->get(kOwnNamespace, name + "/*[" + std::to_string(i) + "]", value, form)
                && !value.empty())
                texts->push_back(value);
        }
        list = std::move(texts);
        return HandlerResult::Success;
    });
}

// Reads the IPTC block on first use. The text is set only when the dataset was found; a malformed
// block is answered as NotSupported, an empty one as NotFound.
HandlerResult MetadataFile::GetIPTCText(int dataset, std::string& text)
{
    if (!m_iptcRead)
        ReadIPTCData();
    if (m_iptcBlock.empty())
        return HandlerResult::NotFound;
    std::string value;
    const int result = GetIPTCDataset(Bytes(m_iptcBlock), m_iptcBlock.size(), dataset, value);
    if (result == IptcResult::Found)
        text = value;
    return FromIptcResult(result);
}

HandlerResult MetadataFile::GetIPTCFieldText(uint32_t fieldCode, std::string& text)
{
    if (!m_iptcRead)
        ReadIPTCData();
    if (m_iptcBlock.empty())
        return HandlerResult::NotFound;
    std::string value;
    // The leading :: reaches the free function; without it the name would resolve to this method.
    const int result = ::GetIPTCFieldText(Bytes(m_iptcBlock), m_iptcBlock.size(), fieldCode, value);
    if (result == IptcResult::Found)
        text = value;
    return FromIptcResult(result);
}

HandlerResult MetadataFile::ForEachIPTCValue(int dataset, const std::function<void(const std::string&)>& each)
{
    if (!m_iptcRead)
        ReadIPTCData();
    if (m_iptcBlock.empty())
        return HandlerResult::NotFound;
    // Needed to fill the output parameter and then dropped; the caller gets the values through the
    // callback.
    std::string first;
    return FromIptcResult(GetIPTCDataset(Bytes(m_iptcBlock), m_iptcBlock.size(), dataset, first, each));
}

// Having no packet counts as success, as the property is then absent already. Unlike SetText, this
// makes no packet.
HandlerResult MetadataFile::RemoveProperty(const std::string& name)
{
    forgetListing();
    if (m_readOnly)
        return HandlerResult::ReadOnly;
    XmpMetadata* xmp = loadedXmp();
    if (!xmp)
        return HandlerResult::Success;
    return AskToolkit([&] {
        try {
            xmp->remove(kOwnNamespace, name);
        } catch (const xmp_bad_schema&) {
            // The packet holds nothing of the namespace, so there is nothing to remove.
        }
        return HandlerResult::Success;
    });
}

// Makes a packet if there is none, even after a failed reading. The edit then lives in memory, and
// WriteIfLoaded still refuses to write it because the failure flags stay set.
HandlerResult MetadataFile::SetText(const std::string& name, const std::string& value)
{
    forgetListing();
    if (m_readOnly)
        return HandlerResult::ReadOnly;
    XmpMetadata* xmp = loadedXmp();
    if (!xmp)
        xmp = createdXmp();
    if (!xmp)
        return HandlerResult::NoMetadata;
    return AskToolkit([&] {
        xmp->set(kOwnNamespace, name, PropertyValue(value), XmpValueForm::Plain);
        return HandlerResult::Success;
    });
}

// Replaces the whole list; an empty one ends as no property at all.
HandlerResult MetadataFile::SetStringList(const std::string& name, const std::vector<std::string>& list)
{
    forgetListing();
    if (m_readOnly)
        return HandlerResult::ReadOnly;
    XmpMetadata* xmp = loadedXmp();
    if (!xmp)
        xmp = createdXmp();
    if (!xmp)
        return HandlerResult::NoMetadata;
    // The old value goes first, whatever its form, so that none of its items mix with the new
    // ones.
    RemoveProperty(name);
    return AskToolkit([&] {
        for (size_t i = 0; i < list.size(); ++i) {
            // The first item creates the unordered container; the later ones are inserted at its
            // current last item, which has to exist by then.
            if (i == 0)
                xmp->createFirstItem(
                    kOwnNamespace, name, PropertyValue(list[i]), XmpContainerKind::Unordered);
            else
                xmp->insertItem(kOwnNamespace, name + "/*[last()]", PropertyValue(list[i]), false);
        }
        return HandlerResult::Success;
    });
}

// A null coordinate removes the property. Unlike SetText this does not make a packet, and answers
// NotFound without one.
HandlerResult MetadataFile::SetCoordinate(const std::string& name, const Coordinate* coordinate)
{
    forgetListing();
    if (m_readOnly)
        return HandlerResult::ReadOnly;
    XmpMetadata* xmp = loadedXmp();
    if (!xmp)
        return HandlerResult::NotFound;
    RemoveProperty(name);
    if (!coordinate)
        return HandlerResult::Success;
    return AskToolkit([&] {
        using namespace OwnSchema::CoordinateField;
        const std::pair<const char*, int32_t> fields[] = {{Type, coordinate->m_type}, {X, coordinate->m_x},
            {Y, coordinate->m_y}, {Z, coordinate->m_z}, {R, coordinate->m_r}};
        // Zeros are written out too, as decimal text under the same name/field paths that
        // GetCoordinate reads.
        for (const auto& [field, value] : fields)
            xmp->set(kOwnNamespace, name + "/" + field, std::to_string(value), XmpValueForm::Plain);
        return HandlerResult::Success;
    });
}

// The date lives in the Photoshop schema, so the check against the own namespace's listing does
// not apply.
HandlerResult MetadataFile::GetDateCreated(std::string& text)
{
    XmpMetadata* xmp = loadedXmp();
    if (!xmp)
        return HandlerResult::NotFound;
    return AskToolkit([&] {
        std::string value;
        uint32_t form = 0;
        if (!xmp->get(XmpKit::Ns::Photoshop, "DateCreated", value, form))
            return HandlerResult::NotFound;
        text = value;
        return HandlerResult::Success;
    });
}

// An empty text removes the date instead of storing an empty value.
HandlerResult MetadataFile::SetDateCreated(const std::string& text)
{
    forgetListing();
    if (m_readOnly)
        return HandlerResult::ReadOnly;
    XmpMetadata* xmp = loadedXmp();
    if (!xmp)
        return HandlerResult::Success;
    return AskToolkit([&] {
        try {
            if (!text.empty())
                xmp->set(XmpKit::Ns::Photoshop, "DateCreated", text, XmpValueForm::Plain);
            else
                xmp->remove(XmpKit::Ns::Photoshop, "DateCreated");
        } catch (const xmp_bad_schema&) {
            // Nothing of the schema to remove.
        }
        return HandlerResult::Success;
    });
}

// The packet stays owned by this object. Changes made through the pointer do not drop the listing,
// so they belong outside a ReadingPass.
XmpMetadata* MetadataFile::GetXmpMetadata(bool create)
{
    XmpMetadata* xmp = loadedXmp();
    if (!xmp && create)
        xmp = createdXmp();
    return xmp;
}

// Passes are counted, so they may nest. The file is held by reference and has to outlive the pass.
MetadataFile::ReadingPass::ReadingPass(MetadataFile& file)
    : m_file(file)
{
    ++m_file.m_readingPasses;
}

MetadataFile::ReadingPass::~ReadingPass()
{
    // The last pass to end drops the listing; an inner one leaves it to those around it.
    if (--m_file.m_readingPasses == 0)
        m_file.forgetListing();
}

// To be called before the packet is changed or replaced, since the listing describes the packet as
// it was when listed. The setters do so as their first step.
void MetadataFile::forgetListing()
{
    m_ownListing.reset();
    m_listed = nullptr;
}

// Outside a pass each question goes to the packet itself. Within one, the first question builds a
// listing that answers the following ones, and a packet at another address gets a new listing.
bool MetadataFile::MayHoldOwn(const XmpMetadata& xmp, const std::string& path)
{
    if (m_readingPasses == 0)
        return MayExist(xmp, kOwnNamespace, path);
    if (!m_ownListing || m_listed != &xmp) {
        m_ownListing = std::make_unique<SchemaListing>(xmp, kOwnNamespace);
        m_listed = &xmp;
    }
    return MayExist(xmp, kOwnNamespace, path, m_ownListing.get());
}

// The failure flags are checked before the packet, because a setter may have made a new packet
// after a failed reading. Written out, it would stand in for data that could not be read.
HandlerResult MetadataFile::WriteIfLoaded()
{
    if (m_xmpTooLarge)
        return HandlerResult::TooLarge;
    if (m_readError != 0)
        return HandlerResult::ReadFailed;
    if (m_xmpUnreadable || m_readFault)
        return HandlerResult::BadFile;
    if (!m_pXmp)
        return HandlerResult::NotFound;
    return WriteXmpData();
}

// Afterwards a null m_pXmp has two meanings: with m_xmpUnreadable set the text did not parse,
// without it there was nothing to parse.
void MetadataFile::ParseXmp(const std::string& packet)
{
    forgetListing();
    m_pXmp.reset();
    m_xmpUnreadable = false;
    m_extensionMissing = false;
    // A blank packet (an empty folder file) holds nothing to lose.
    if (IsBlank(packet))
        return;
    // Zero bytes after the packet (a text value's end, or padding some writers leave) are no
    // part of it.
    const size_t end = packet.find_last_not_of('\0') + 1;
    // For a text of nothing but zero bytes the search gives npos, and adding 1 wraps to 0. With
    // two zeros after "abc" it gives 2, so end is 3.
    if (end == 0)
        return;
    m_pXmp = ParseSubstring(packet, 0, end, m_path);
    m_xmpUnreadable = !m_pXmp;
}

// Replaces the packet only once the new one has parsed; on false the old packet and its flags are
// as before.
bool MetadataFile::ParseXmpAlone(const std::string& text, size_t offset, size_t length)
{
    // Written with a subtraction because offset + length could overflow and pass the test.
    if (offset > text.size() || length > text.size() - offset)
        return false;
    std::unique_ptr<XmpMetadata> parsed = MakeNewXmpMetadata(m_path);
    if (!parsed || !AskToolkitOr(false, [&] {
            parsed->parse(text.data() + offset, length, true);
            return true;
        }))
        return false;
    forgetListing();
    m_pXmp = std::move(parsed);
    m_xmpUnreadable = false;
    m_extensionMissing = false;
    return true;
}

// On entry size is the step the packet's length is rounded up to, on success the length reached.
// Both arguments stay as they were on failure.
HandlerResult MetadataFile::SerializeXmp(std::string& text, int64_t& size)
{
    const int64_t step = size;
    if (step <= 0 || text.empty())
        return HandlerResult::NotFound;
    return AskToolkit([&] {
        std::string header;
        std::string trailer;
        // This first call, given no packet, yields the header and trailer so that their lengths
        // can be counted.
        XmpUtility::WrapInXPacket("", true, 0, kPacketNewline, header, trailer, nullptr);
        // With a step of 4096 and 5000 bytes unpadded, the target is 9095 / 4096 = 2 steps, or
        // 8192.
        const auto unpadded
            = static_cast<int64_t>(header.size() + kPacketNewline.size() + text.size() + trailer.size());
        // The smallest multiple of the step that holds the packet.
        int64_t target = (unpadded + step - 1) / step * step;
        for (;;) {
            // The target is cast to int32_t below, so the search ends before it would no longer
            // fit.
            if (target > std::numeric_limits<int32_t>::max())
                return HandlerResult::NotFound;
            // Each try starts from a new copy, so a refused one leaves no trace in the text.
            std::string packet = text;
            try {
                XmpUtility::WrapInXPacket(
                    "", true, static_cast<int32_t>(-target), kPacketNewline, header, trailer, &packet);
            } catch (const xmp_bad_number&) {
                // The toolkit found the size unfit, so the next multiple of the step is tried.
                target += step;
                continue;
            }
            text = std::move(packet);
            size = target;
            return HandlerResult::Success;
        }
    });
}
