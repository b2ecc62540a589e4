/*
 * Carries single record fields between a handler's properties and plain values. The readers turn
 * to an IPTC dataset when the property cannot be read and the setting allows it; one
 * IptcFallbackSetting handed to all reads of a load keeps its answer the same throughout.
 */
#include "RecordFields.h"

#include "records/RecordConstants.h"
#include "records/Settings.h"
#include "records/StringFunctions.h"

bool IptcFallbackSetting::Enabled()
{
    if (!m_enabled)
        m_enabled = GetRegistryBool(RecordText::MergeIPTCData);
    return *m_enabled;
}

HandlerResult ReadIntField(
    const std::string& name, MetadataFile& handler, int dataset, int32_t& value, IptcFallbackSetting& setting)
{
    std::string text;
    HandlerResult result = handler.GetText(name, text);
    // Dataset 0 means the field has no IPTC counterpart; testing it before Enabled() spares
    // reading the setting.
    if (result != HandlerResult::Success && dataset != 0 && setting.Enabled())
        result = handler.GetIPTCText(dataset, text);
    if (result == HandlerResult::Success)
        value = StringToInt(text);
    return result;
}

HandlerResult WriteIntField(const std::string& name, MetadataFile& handler, int32_t value)
{
    return handler.SetText(name, FormatString("%d", value));
}

HandlerResult ReadStringListField(const std::string& name, MetadataFile& handler, int dataset,
    std::unique_ptr<std::vector<std::string>>& list, IptcFallbackSetting& setting)
{
    const HandlerResult result = handler.GetStringList(name, list);
    if (result == HandlerResult::Success || dataset == 0 || !setting.Enabled())
        return result;
    auto texts = std::make_unique<std::vector<std::string>>();
    const HandlerResult walk
        = handler.ForEachIPTCValue(dataset, [&](const std::string& text) { texts->push_back(text); });
    // A walk that finds no texts still returns Success, but leaves the caller's list alone.
    if (walk == HandlerResult::Success && !texts->empty())
        list = std::move(texts);
    return walk;
}
