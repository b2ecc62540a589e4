// The record's four item lists (events, relations, multi items, map items) as rdf:Bag arrays of
// structures in the own namespace.

#include "records/EventData.h"
#include "records/MetadataFile.h"
#include "records/OwnSchema.h"
#include "records/RegionItems.h"
#include "records/RelationData.h"
#include "records/StringFunctions.h"
#include "records/XmpClient.h"

#include "ToolkitCalls.h"

#include "xmptoolkit/XmpMetadata.h"

namespace {

namespace Field = OwnSchema::ItemField;

const std::string kOwnNamespace = OwnSchema::Namespace;
// Names whichever item is last at the moment of the call, so an item's fields must be written
// before the next item is added.
const std::string kLastItem = "/*[last()]";

// Writes the fields of the list item at one path, in the order the schema lists them.
class ItemWriter {
public:
    // Keeps a reference to the metadata, which must outlive the writer.
    ItemWriter(XmpMetadata& xmp, std::string itemPath)
        : m_xmp(xmp)
        , m_itemPath(std::move(itemPath))
    { }

    // An empty value is still handed to the toolkit; only Link leaves empty parts out.
    void Text(const char* field, const std::string& value)
    {
        m_xmp.set(kOwnNamespace, path(field), PropertyValue(value), XmpValueForm::Plain);
    }
    void Number(const char* field, int32_t value) { Text(field, std::to_string(value)); }
    void Double(const char* field, double value) { SetDouble(kOwnNamespace, path(field), value, m_xmp); }

    // Only the parts the link holds.
    void Link(const CLinkData* link)
    {
        if (!link)
            return;
        if (!link->GetURL().empty())
            Text(Field::Url, link->GetURL());
        if (!link->GetURRL().empty())
            Text(Field::Urrl, link->GetURRL());
        if (!link->GetUID().empty())
            Text(Field::Uid, link->GetUID());
    }

    void Region(const CRegionItem& item)
    {
        Double(Field::Y1, item.m_rect.y1);
        Double(Field::X1, item.m_rect.x1);
        Double(Field::Y2, item.m_rect.y2);
        Double(Field::X2, item.m_rect.x2);
    }

    // Any shape but Oval is written as RectShape. The color becomes decimal text in the order red,
    // green, blue, such as "255,128,0", which ItemReader::ShapeAndColor splits at the commas.
    void ShapeAndColor(const CRegionItem& item)
    {
        Text(Field::Shape, item.m_shape == RegionShape::Oval ? OwnSchema::OvalShape : OwnSchema::RectShape);
        Text(Field::Color, FormatString("%d,%d,%d", item.m_color.red, item.m_color.green, item.m_color.blue));
    }

private:
    std::string path(const char* field) const { return m_itemPath + "/" + field; }

    XmpMetadata& m_xmp;
    std::string m_itemPath;
};

// Reads the fields of the list item at one path; a missing field leaves the member as it was.
class ItemReader {
public:
    ItemReader(const XmpMetadata& xmp, std::string itemPath)
        : m_xmp(xmp)
        , m_itemPath(std::move(itemPath))
    { }

    // The result tells whether the field was found; the other text, number and color readers build
    // on it to keep defaults.
    bool Text(const char* field, std::string& value) const
    {
        uint32_t form = 0;
        return m_xmp.get(kOwnNamespace, path(field), value, form);
    }
    // Calls the setter only for a field that was found. A std::string variable passed as second
    // argument still picks the overload above, since a non-template wins over an equally good
    // template.
    template <class Setter> void Text(const char* field, Setter set) const
    {
        std::string value;
        if (Text(field, value))
            set(std::move(value));
    }
    void Number(const char* field, int32_t& value) const
    {
        std::string text;
        if (Text(field, text))
            value = StringToInt(text);
    }
    double Double(const char* field) const { return GetDouble(m_xmp, kOwnNamespace, path(field)); }

    // The link, kept only when it holds a path (a UID alone is no link).
    std::unique_ptr<CLinkData> Link() const
    {
        // Filled first and judged afterwards by IsSet, so callers get either a usable link or
        // null.
        auto link = std::make_unique<CLinkData>();
        Text(Field::Url, [&](std::string value) { link->SetURL(value); });
        Text(Field::Urrl, [&](std::string value) { link->SetURRL(value); });
        Text(Field::Uid, [&](std::string value) { link->SetUID(value); });
        // The explicit move is needed: inside a conditional expression the local is not moved by
        // itself, and a unique_ptr cannot be copied.
        return link->IsSet() ? std::move(link) : nullptr;
    }

    // Sets all four corners in one call, with whatever GetDouble returns for a missing field.
    // SetRect takes y before x, so keep the argument order.
    void Region(CRegionItem& item) const
    {
        const double y1 = Double(Field::Y1);
        const double x1 = Double(Field::X1);
        const double y2 = Double(Field::Y2);
        const double x2 = Double(Field::X2);
        item.SetRect(y1, x1, y2, x2);
    }

    // A shape text other than OvalShape gives Rect, whereas a missing color leaves the item's
    // color alone. The cast to 8 bits turns a part of 300 into 44.
    void ShapeAndColor(CRegionItem& item) const
    {
        std::string shape;
        Text(Field::Shape, shape);
        item.m_shape = shape == OwnSchema::OvalShape ? RegionShape::Oval : RegionShape::Rect;
        std::string color;
        if (Text(Field::Color, color)) {
            // A part missing repeats the first; each part keeps its low 8 bits.
            const auto part
                = [&](int index) { return static_cast<uint8_t>(StringToInt(GetToken(color, ",", index))); };
            item.m_color = {part(0), part(1), part(2)};
        }
    }

private:
    std::string path(const char* field) const { return m_itemPath + "/" + field; }

    const XmpMetadata& m_xmp;
    std::string m_itemPath;
};

// Writer and reader must name the same fields: one added here alone would be stored but lost when
// the list is read and written back. Their order matters only for writing, as ReadEvent finds
// fields by name.
void WriteEvent(ItemWriter& out, const CEventData& event)
{
    out.Link(event.m_pLink.get());
    out.Number(Field::Code, event.m_code);
    out.Text(Field::Date, event.GetDate());
    out.Text(Field::Country, event.GetCountry());
    out.Text(Field::City, event.GetCity());
    out.Text(Field::Parish, event.GetParish());
    out.Text(Field::Place, event.GetPlace());
    out.Text(Field::Info, event.GetInfo());
    out.Text(Field::Source, event.GetSource());
}

// Unlike an event, a relation has a name and neither country nor city; ReadRelation is its
// counterpart.
void WriteRelation(ItemWriter& out, const CRelationData& relation)
{
    out.Link(relation.m_pLink.get());
    out.Number(Field::Code, relation.m_code);
    out.Text(Field::Date, relation.GetDate());
    out.Text(Field::Name, relation.GetName());
    out.Text(Field::Parish, relation.GetParish());
    out.Text(Field::Place, relation.GetPlace());
    out.Text(Field::Source, relation.GetSource());
    out.Text(Field::Info, relation.GetInfo());
}

// The region, shape and color steps are shared with WriteMap; the page number is what only a multi
// item stores.
void WriteMulti(ItemWriter& out, const CMultiItem& item)
{
    out.Text(Field::Text, item.GetText());
    out.Link(item.m_pLink.get());
    out.Region(item);
    out.Number(Field::Page, item.m_page);
    out.ShapeAndColor(item);
}

void WriteMap(ItemWriter& out, const CMapItem& item)
{
    out.Text(Field::Text, item.GetText());
    out.Link(item.m_pLink.get());
    out.Region(item);
    out.ShapeAndColor(item);
}

// Starts from a default event, so a field missing in the metadata keeps the constructor's value.
// The link may be null.
std::unique_ptr<CItemData> ReadEvent(const ItemReader& in)
{
    auto event = std::make_unique<CEventData>();
    in.Number(Field::Code, event->m_code);
    event->SetLink(in.Link());
    in.Text(Field::Date, [&](std::string value) { event->SetDate(std::move(value)); });
    in.Text(Field::Country, [&](std::string value) { event->SetCountry(std::move(value)); });
    in.Text(Field::City, [&](std::string value) { event->SetCity(std::move(value)); });
    in.Text(Field::Parish, [&](std::string value) { event->SetParish(std::move(value)); });
    in.Text(Field::Place, [&](std::string value) { event->SetPlace(std::move(value)); });
    in.Text(Field::Info, [&](std::string value) { event->SetInfo(std::move(value)); });
    in.Text(Field::Source, [&](std::string value) { event->SetSource(std::move(value)); });
    return event;
}

std::unique_ptr<CItemData> ReadRelation(const ItemReader& in)
{
    auto relation = std::make_unique<CRelationData>();
    relation->SetLink(in.Link());
    in.Number(Field::Code, relation->m_code);
    in.Text(Field::Date, [&](std::string value) { relation->SetDate(std::move(value)); });
    in.Text(Field::Name, [&](std::string value) { relation->SetName(std::move(value)); });
    in.Text(Field::Parish, [&](std::string value) { relation->SetParish(std::move(value)); });
    in.Text(Field::Place, [&](std::string value) { relation->SetPlace(std::move(value)); });
    in.Text(Field::Source, [&](std::string value) { relation->SetSource(std::move(value)); });
    in.Text(Field::Info, [&](std::string value) { relation->SetInfo(std::move(value)); });
    return relation;
}

// Text and page are read ahead of the rest because the constructor takes them; a missing page
// becomes 0 and a missing text stays empty.
std::unique_ptr<CItemData> ReadMulti(const ItemReader& in)
{
    std::string text;
    in.Text(Field::Text, text);
    int32_t page = 0;
    in.Number(Field::Page, page);
    auto item = std::make_unique<CMultiItem>(text, page);
    item->SetLink(in.Link());
    in.Region(*item);
    in.ShapeAndColor(*item);
    return item;
}

// The same steps as ReadMulti without the page, which a map item's constructor does not take.
std::unique_ptr<CItemData> ReadMap(const ItemReader& in)
{
    std::string text;
    in.Text(Field::Text, text);
    auto item = std::make_unique<CMapItem>(text);
    item->SetLink(in.Link());
    in.Region(*item);
    in.ShapeAndColor(*item);
    return item;
}

// Writes the items of one type; an item of another type has no place in the list and is left
// out.
template <class Item>
HandlerResult WriteList(MetadataFile& file, const std::string& path, const ItemList& list,
    void (*writeItem)(ItemWriter&, const Item&))
{
    // Both checks come before the old list is removed, so a read-only file or one without metadata
    // keeps its list.
    if (file.IsReadOnly())
        return HandlerResult::ReadOnly;
    XmpMetadata* xmp = file.GetXmpMetadata(true);
    if (!xmp)
        return HandlerResult::NoMetadata;
    // Writing replaces the list rather than adding to it. With no matching items, the property is
    // removed and no new array is made.
    file.RemoveProperty(path);
    return AskToolkit([&] {
        bool first = true;
        for (const auto& entry : list) {
            // The cast also gives null for an empty entry, so such entries are skipped like those
            // of another type.
            const auto* item = dynamic_cast<const Item*>(entry.get());
            if (!item)
                continue;
            // The array comes into being with its first item. The flag follows items written, not
            // the position in the list: if the first entry is skipped, the second one creates the
            // array.
            if (first)
                xmp->createFirstItem(kOwnNamespace, path, "", XmpContainerKind::Unordered);
            else
                xmp->insertItem(kOwnNamespace, path + kLastItem, "", false);
            first = false;
            ItemWriter writer(*xmp, path + kLastItem);
            writeItem(writer, *item);
        }
        return HandlerResult::Success;
    });
}

// Fills list with new items on success. Where the metadata has no items the result is Success as
// well, but list stays as the caller passed it, possibly null, so callers must not take Success to
// mean that there is a list.
HandlerResult ReadList(MetadataFile& file, const std::string& path, std::unique_ptr<ItemList>& list,
    std::unique_ptr<CItemData> (*readItem)(const ItemReader&))
{
    const XmpMetadata* xmp = file.GetXmpMetadata(true);
    if (!xmp)
        return HandlerResult::NoMetadata;
    // MayHoldOwn is asked first, and a no counts as 0 items without asking the toolkit for a
    // count.
    const int32_t count = AskToolkitOr(
        int32_t{0}, [&] { return file.MayHoldOwn(*xmp, path) ? xmp->count(kOwnNamespace, path + "/*") : 0; });
    if (count <= 0)
        return HandlerResult::Success;
    return AskToolkit([&] {
        auto items = std::make_unique<ItemList>();
        for (int32_t i = 1; i <= count; ++i)
            items->push_back(readItem(ItemReader(*xmp, path + "/*[" + std::to_string(i) + "]")));
        // Handed over only once the last item is read; an exception part way leaves the caller's
        // list untouched.
        list = std::move(items);
        return HandlerResult::Success;
    });
}

} // namespace

// The type argument decides which entries are kept and must agree with the writer function: a
// relation in this list would be skipped silently.
HandlerResult MetadataFile::WriteEventList(const std::string& path, const ItemList& list)
{
    return WriteList<CEventData>(*this, path, list, WriteEvent);
}

HandlerResult MetadataFile::WriteRelationList(const std::string& path, const ItemList& list)
{
    return WriteList<CRelationData>(*this, path, list, WriteRelation);
}

HandlerResult MetadataFile::WriteMultiList(const std::string& path, const ItemList& list)
{
    return WriteList<CMultiItem>(*this, path, list, WriteMulti);
}

// Map items go through the same replacement as the other lists, so pass the full list and not just
// the changed items.
HandlerResult MetadataFile::WriteMapList(const std::string& path, const ItemList& list)
{
    return WriteList<CMapItem>(*this, path, list, WriteMap);
}

// No type argument is needed here, as ReadEvent itself creates the objects.
HandlerResult MetadataFile::ReadEventList(const std::string& path, std::unique_ptr<ItemList>& list)
{
    return ReadList(*this, path, list, ReadEvent);
}

HandlerResult MetadataFile::ReadRelationList(const std::string& path, std::unique_ptr<ItemList>& list)
{
    return ReadList(*this, path, list, ReadRelation);
}

// The entries are typed as CItemData but are CMultiItem objects, so the list can go back to
// WriteMultiList and pass its cast.
HandlerResult MetadataFile::ReadMultiList(const std::string& path, std::unique_ptr<ItemList>& list)
{
    return ReadList(*this, path, list, ReadMulti);
}

// ReadMap does not look for a page, so one stored on an item under this path is ignored.
HandlerResult MetadataFile::ReadMapList(const std::string& path, std::unique_ptr<ItemList>& list)
{
    return ReadList(*this, path, list, ReadMap);
}
