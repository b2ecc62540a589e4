#include "xmptoolkit/XmpMetadata.h"

#include "metadata/Data.h"
#include "registry/NamespaceRegistry.h"
#include "startup/ToolkitLock.h"
#include "text/XmlEscaping.h"
#include "xmptoolkit/XmpToolkit.h"
#include "xmptoolkit/XmpUtility.h"

namespace {

[[noreturn]] void notBuiltYet(const char* operation)
{
    XMP_NOT_IMPLEMENTED((std::string(operation) + " (not built yet)").c_str());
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
    ChangeTime now;
    clock.now(now);
    if (now.zoneHour != 0 || now.zoneMinute != 0)
        throw xmp_bad_number();
    m_data = std::make_unique<XmpKit::Data>(*this);
    m_data->clock = &clock;
}

XmpMetadata::~XmpMetadata()
{
    XmpKit::ToolkitLock lock;
    m_data.reset();
}

void XmpMetadata::insertItem(const std::string&, const std::string&, const std::string&, bool, uint32_t)
{
    notBuiltYet("XmpMetadata::insertItem");
}

int32_t XmpMetadata::count(const std::string&, const std::string&) const
{
    notBuiltYet("XmpMetadata::count");
}

std::unique_ptr<XmpPaths> XmpMetadata::enumerate(const std::string*, const std::string*, int32_t) const
{
    notBuiltYet("XmpMetadata::enumerate");
}

std::unique_ptr<XmpPaths> XmpMetadata::enumerateAll(int32_t) const
{
    notBuiltYet("XmpMetadata::enumerateAll");
}

bool XmpMetadata::get(const std::string&, const std::string&, std::string&, uint32_t&) const
{
    return false;
}

void XmpMetadata::parse(const char*, size_t, bool)
{
    notBuiltYet("XmpMetadata::parse");
}

void XmpMetadata::remove(const std::string&, const std::string&)
{
    notBuiltYet("XmpMetadata::remove");
}

size_t XmpMetadata::serialize(uint32_t, uint32_t)
{
    notBuiltYet("XmpMetadata::serialize");
}

size_t XmpMetadata::readSerialization(char*, size_t)
{
    notBuiltYet("XmpMetadata::readSerialization");
}

void XmpMetadata::set(const std::string&, const std::string&, const std::string&, uint32_t)
{
    notBuiltYet("XmpMetadata::set");
}

void XmpMetadata::createFirstQualifiedItem(const std::string&, const std::string&, const std::string&,
                                           const std::string&, const std::string&, bool, uint32_t)
{
    notBuiltYet("XmpMetadata::createFirstQualifiedItem");
}

void XmpMetadata::createFirstItem(const std::string&, const std::string&, const std::string&, XmpContainerKind,
                                  uint32_t)
{
    notBuiltYet("XmpMetadata::createFirstItem");
}

void XmpMetadata::setFeature(uint32_t mask, bool on)
{
    XmpKit::ToolkitLock lock;
    mask &= XmpFeature::Known;
    if (on)
        m_data->features |= mask;
    else
        m_data->features &= ~mask;
}

bool XmpMetadata::isFeature(uint32_t mask) const
{
    XmpKit::ToolkitLock lock;
    return (m_data->features & mask & XmpFeature::Known) != 0;
}

std::unique_ptr<XmpPaths> XmpMetadata::enumerateChanged(int32_t, const ChangeTime&, uint32_t) const
{
    notBuiltYet("XmpMetadata::enumerateChanged");
}

XmpContainerKind XmpMetadata::getContainerKind(const std::string&, const std::string&) const
{
    notBuiltYet("XmpMetadata::getContainerKind");
}

XmpPropertyForm XmpMetadata::getForm(const std::string&, const std::string&) const
{
    notBuiltYet("XmpMetadata::getForm");
}

void XmpMetadata::getAbout(std::string& about) const
{
    XmpKit::ToolkitLock lock;
    about = m_data->about;
}

bool XmpMetadata::getChangeStamp(const std::string&, const std::string&, ChangeTime&, uint32_t&) const
{
    return false;
}

void XmpMetadata::resetChangeStamps(uint32_t, const ChangeTime*)
{
    notBuiltYet("XmpMetadata::resetChangeStamps");
}

void XmpMetadata::setChangeStamp(const std::string&, const std::string&, const ChangeTime&)
{
    notBuiltYet("XmpMetadata::setChangeStamp");
}

void XmpMetadata::setAbout(const std::string& about)
{
    XmpKit::ToolkitLock lock;
    if (!XmpKit::UnescapeXML(about, m_data->about))
        m_data->about = about;
}

void XmpMetadata::registerNamespace(const std::string& namespaceURI, const std::string& preferredPrefix)
{
    XmpKit::ToolkitLock lock;
    XmpKit::Initialize();
    XmpKit::RegisterNamespace(namespaceURI, preferredPrefix);
}

void XmpMetadata::registerAlias(const std::string&, const std::string&, const std::string&, const std::string&,
                                uint8_t)
{
    notBuiltYet("XmpMetadata::registerAlias");
}

namespace XmpUtility {

void JoinArrayItems(const XmpMetadata&, const std::string&, const std::string&, const std::string&,
                    std::string& text)
{
    text.clear();
    notBuiltYet("XmpUtility::JoinArrayItems");
}

bool PropertyExists(const XmpMetadata&, const std::string&, const std::string&)
{
    return false;
}

} // namespace XmpUtility
