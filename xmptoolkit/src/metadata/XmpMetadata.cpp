/*
 * Carries out the public operations on a metadata object by passing them to its Data and to the
 * alias-aware editing functions. Some operations call others while they hold a ToolkitLock, as
 * parse does with setFeature, so one thread must be able to take the lock again. Edits of
 * properties run inside asOneEdit, which opens an edit on the Data and closes it as refused when
 * anything is thrown. The alias feature goes on only after aliases and actuals were made equal,
 * and parse relies on this to bring newly read properties into line.
 */
#include "xmptoolkit/XmpMetadata.h"

#include "aliases/AliasResolution.h"
#include "aliases/AliasTables.h"
#include "metadata/Data.h"
#include "metadata/MetadataAccess.h"
#include "registry/NamespaceRegistry.h"
#include "startup/ToolkitLock.h"
#include "text/XmlEscaping.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpToolkit.h"
#include "xmptoolkit/XmpUtility.h"

namespace {

// Values given to the writing operations have their character references decoded once, here;
// everything the toolkit passes on internally is already decoded.
std::string decoded(const std::string& value)
{
    // Text that UnescapeXML refuses is used as it was given, so a stray ampersand does not make
    // the edit fail.
    std::string out;
    return XmpKit::UnescapeXML(value, out) ? out : value;
}

// A client's edit changes the object whole or, when it is refused, not at all.
template <class Edit> void asOneEdit(XmpKit::Data& data, Edit edit)
{
    // False when an edit is already open. An inner call then leaves both the undoing and the
    // closing to the outer one; ending the edit here would drop the notes the outer edit needs to
    // take itself back.
    const bool outermost = data.beginEdit();
    try {
        edit();
    } catch (...) {
        // The changes are taken back before the error goes on, so a caller that catches it already
        // sees the old state.
        if (outermost)
            data.endEdit(true);
        throw;
    }
    if (outermost)
        data.endEdit(false);
}

} // namespace

XmpMetadata::XmpMetadata()
{
    XmpKit::ToolkitLock lock;
    XmpKit::Initialize();
    m_data = std::make_unique<XmpKit::Data>(*this);
}

XmpMetadata::XmpMetadata(ChangeClock& clock)
{
    XmpKit::ToolkitLock lock;
    XmpKit::Initialize();
    // Reads the clock once as a trial: it must give times without a zone offset. A reading with
    // zoneHour 1 throws here, before any data object is made.
    ChangeTime now;
    clock.now(now);
    if (now.zoneHour != 0 || now.zoneMinute != 0)
        throw xmp_bad_number();
    m_data = std::make_unique<XmpKit::Data>(*this);
    // Only the address is kept, so the clock must live as long as this object may use it.
    m_data->clock = &clock;
}

XmpMetadata::~XmpMetadata()
{
    XmpKit::ToolkitLock lock;
    try {
        // Released by hand so that it happens under the lock; left to the member's own
        // destruction, it would come after the lock was let go.
        m_data.reset();
    } catch (...) {
        // Teardown never throws.
    }
}

void XmpMetadata::insertItem(const std::string& schemaNS, const std::string& itemPath,
    const std::string& value, bool before, uint32_t form)
{
    XmpKit::ToolkitLock lock;
    // Checked before the edit opens, so a bad form throws with nothing to take back.
    XmpKit::CheckValueForm(form);
    asOneEdit(
        *m_data, [&] { XmpKit::InsertArrayItem(*this, schemaNS, itemPath, decoded(value), before, form); });
}

int32_t XmpMetadata::count(const std::string& schemaNS, const std::string& path) const
{
    XmpKit::ToolkitLock lock;
    return m_data->count(schemaNS, path);
}

std::unique_ptr<XmpPaths> XmpMetadata::enumerate(
    const std::string* schemaNS, const std::string* startPath, int32_t levels) const
{
    XmpKit::ToolkitLock lock;
    return m_data->enumerate(schemaNS, startPath, levels);
}

std::unique_ptr<XmpPaths> XmpMetadata::enumerateAll(int32_t levels) const
{
    XmpKit::ToolkitLock lock;
    return m_data->enumerate(nullptr, nullptr, levels);
}

bool XmpMetadata::get(
    const std::string& schemaNS, const std::string& path, std::string& value, uint32_t& form) const
{
    XmpKit::ToolkitLock lock;
    // Read into locals first, so that the caller's value and form stay untouched whenever the
    // answer is false. The caller's form goes in as the starting value.
    std::string foundValue;
    uint32_t foundForm = form;
    try {
        if (!m_data->get(schemaNS, path, foundValue, foundForm))
            return false;
    } catch (const xmp_error&) {
        // A toolkit error, such as one for a malformed path, is answered like a missing property:
        // the caller can't tell the two apart.
        return false;
    } catch (const xmp_client_fault&) {
        return false;
    }
    value = std::move(foundValue);
    form = foundForm;
    return true;
}

void XmpMetadata::parse(const char* buffer, size_t length, bool last)
{
    XmpKit::ToolkitLock lock;
    XMP_ASSERT(buffer);
    // Throws when the packet is refused, and the alias pass below is then not reached.
    m_data->feedText(buffer, length, last);
    if (last && isFeature(XmpFeature::AliasProcessing)) {
        // setFeature runs the alias pass only when the bit goes from off to on, so the bit is
        // cleared first. Setting it alone would do nothing and leave the new properties
        // unsynchronized. When the pass fails, alias processing stays off after the parse.
        setFeature(XmpFeature::AliasProcessing, false);
        setFeature(XmpFeature::AliasProcessing, true);
    }
}

void XmpMetadata::remove(const std::string& schemaNS, const std::string& path)
{
    XmpKit::ToolkitLock lock;
    asOneEdit(*m_data, [&] { XmpKit::RemoveProperty(*this, schemaNS, path); });
}

size_t XmpMetadata::serialize(uint32_t format, uint32_t newlineFlags)
{
    XmpKit::ToolkitLock lock;
    // Flagging once per text is enough: reading the text out changes no property.
    XmpKit::FlagAliases(*this);
    return m_data->serialize(format, newlineFlags);
}

size_t XmpMetadata::readSerialization(char* buffer, size_t capacity)
{
    XmpKit::ToolkitLock lock;
    return m_data->readSerialization(buffer, capacity);
}

void XmpMetadata::set(
    const std::string& schemaNS, const std::string& path, const std::string& value, uint32_t form)
{
    XmpKit::ToolkitLock lock;
    XmpKit::CheckValueForm(form);
    asOneEdit(*m_data, [&] { XmpKit::SetProperty(*this, schemaNS, path, decoded(value), form); });
}

void XmpMetadata::createFirstQualifiedItem(const std::string& schemaNS, const std::string& arrayPath,
    const std::string& value, const std::string& qualifierName, const std::string& qualifierValue,
    bool qualifierIsAttribute, uint32_t form)
{
    XmpKit::ToolkitLock lock;
    XmpKit::CheckValueForm(form);
    asOneEdit(*m_data, [&] {
        // The kind is fixed: an item told apart by a qualifier is always put in an alternative
        // array here.
        XmpKit::CreateArray(*this, schemaNS, arrayPath, decoded(value), XmpContainerKind::Alternative,
            &qualifierName, &qualifierValue, qualifierIsAttribute, form);
    });
}

void XmpMetadata::createFirstItem(const std::string& schemaNS, const std::string& arrayPath,
    const std::string& value, XmpContainerKind kind, uint32_t form)
{
    XmpKit::ToolkitLock lock;
    XmpKit::CheckValueForm(form);
    asOneEdit(*m_data, [&] {
        XmpKit::CreateArray(*this, schemaNS, arrayPath, decoded(value), kind, nullptr, nullptr, false, form);
    });
}

void XmpMetadata::setFeature(uint32_t mask, bool on)
{
    XmpKit::ToolkitLock lock;
    // Unknown bits are dropped without an error.
    mask &= XmpFeature::Known;
    if (!on) {
        // Switching off only clears bits; aliases already written to the trees stay there.
        m_data->features &= ~mask;
        return;
    }
    if ((mask & XmpFeature::AliasProcessing) && !(m_data->features & XmpFeature::AliasProcessing)) {
        // Alias processing goes on only when aliases and actuals could be made equal. A second
        // pass reaches what the first one created; after a pass that wrote nothing, or only
        // made aliases from their actuals, it would find the same and answer the same.
        bool changed = false, settled = false;
        const bool synced = XmpKit::SyncAliases(*this, &changed, &settled);
        // The second pass decides only when the first one wrote something and was not settled;
        // otherwise the first answer stands. For example, a first pass that returns true with
        // changed true and settled false, followed by a second that returns false, takes the alias
        // bit out of the mask. Other bits asked for in the same call still go on.
        if (changed && !settled ? !XmpKit::SyncAliases(*this) : !synced)
            mask &= ~XmpFeature::AliasProcessing;
    }
    m_data->features |= mask;
}

bool XmpMetadata::isFeature(uint32_t mask) const
{
    XmpKit::ToolkitLock lock;
    // True when at least one of the bits asked for is on: a mask of two features with one of them
    // on gives true.
    return (m_data->features & mask & XmpFeature::Known) != 0;
}

std::unique_ptr<XmpPaths> XmpMetadata::enumerateChanged(
    int32_t mode, const ChangeTime& time, uint32_t kindMask) const
{
    XmpKit::ToolkitLock lock;
    XMP_ASSERT(mode != 4);
    return m_data->enumerateChanged(mode, time, kindMask);
}

XmpContainerKind XmpMetadata::getContainerKind(const std::string& schemaNS, const std::string& path) const
{
    XmpKit::ToolkitLock lock;
    return m_data->getContainerKind(schemaNS, path);
}

XmpPropertyForm XmpMetadata::getForm(const std::string& schemaNS, const std::string& path) const
{
    XmpKit::ToolkitLock lock;
    return m_data->getForm(schemaNS, path);
}

void XmpMetadata::getAbout(std::string& about) const
{
    XmpKit::ToolkitLock lock;
    about = m_data->about;
}

bool XmpMetadata::getChangeStamp(
    const std::string& schemaNS, const std::string& path, ChangeTime& time, uint32_t& kind) const
{
    XmpKit::ToolkitLock lock;
    return m_data->getChangeStamp(schemaNS, path, time, kind);
}

void XmpMetadata::resetChangeStamps(uint32_t kindMask, const ChangeTime* time)
{
    XmpKit::ToolkitLock lock;
    m_data->resetChangeStamps(kindMask, time);
}

void XmpMetadata::setChangeStamp(const std::string& schemaNS, const std::string& path, const ChangeTime& time)
{
    XmpKit::ToolkitLock lock;
    // Stamps follow the same rule as the clock: a time with a zone offset is refused before
    // anything is looked up.
    if (time.zoneHour != 0 || time.zoneMinute != 0)
        throw xmp_bad_number();
    XmpKit::AliasRow row;
    // With alias processing off, or for a path that is no alias, the stamp goes on the path
    // exactly as given.
    if (!isFeature(XmpFeature::AliasProcessing) || !XmpKit::LookupAlias(schemaNS, path, row)) {
        m_data->setChangeStamp(schemaNS, path, time, XmpChangeKind::Stamped);
        return;
    }
    // An alias is stamped on its actual property and the members standing for the same value.
    XmpKit::TargetList targets;
    uint8_t aliasForm = 0;
    // The targets are gathered before the edit opens, so the loop below only writes stamps.
    XmpKit::ResolveAliases(*this, schemaNS, path, targets, aliasForm);
    asOneEdit(*m_data, [&] {
        for (const auto& [targetNS, targetPath] : targets) {
            try {
                m_data->setChangeStamp(targetNS, targetPath, time, XmpChangeKind::Stamped);
            } catch (...) {
                // Only a refusal for the very property the caller named counts: it leaves through
                // asOneEdit, which takes back the edit. A refusal for another target is passed
                // over and the loop goes on.
                if (targetNS == schemaNS && targetPath == path)
                    throw;
            }
        }
    });
}

void XmpMetadata::setAbout(const std::string& about)
{
    XmpKit::ToolkitLock lock;
    // Decoded like a property value, but set outside asOneEdit, as a single assignment has no
    // steps to take back.
    m_data->about = decoded(about);
}

void XmpMetadata::registerNamespace(const std::string& namespaceURI, const std::string& preferredPrefix)
{
    XmpKit::ToolkitLock lock;
    XmpKit::Initialize();
    XmpKit::RegisterNamespace(namespaceURI, preferredPrefix);
}

void XmpMetadata::registerAlias(const std::string& aliasNS, const std::string& aliasName,
    const std::string& actualNS, const std::string& actualPath, uint8_t aliasForm)
{
    // Takes the toolkit lock exclusively itself: it waits for the calls under way.
    XmpKit::RegisterAlias(aliasNS, aliasName, actualNS, actualPath, aliasForm);
}
