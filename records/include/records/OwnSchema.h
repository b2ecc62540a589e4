#pragma once

// The program's own XMP schema: its namespace, the names of its properties and of the fields of
// its structures and list items. A name with a slash is a path into a structure: "Bio/NF" is the
// field NF of the structure Bio. Eleven of the properties are aliases of Photoshop and Dublin
// Core properties (registered by the first metadata-file handler), so a written packet carries
// their values under the standard names.

namespace OwnSchema {

inline constexpr char Namespace[] = "http://ns.kavel.se/kavel/1.0/";
inline constexpr char Prefix[] = "kv";
// The rdf:about text of every packet the program creates.
inline constexpr char AboutText[] = "Kavel XMP";

// A folder's record lives in this file inside the folder.
inline constexpr char FolderFileName[] = ".xmp_folderdata.xml";

inline constexpr char ObjectType[] = "ObjectType";
inline constexpr char Uid[] = "UID";
inline constexpr char ObjectInfo[] = "ObjectInfo";
inline constexpr char Headline[] = "Headline";
inline constexpr char Matter[] = "Matter";
inline constexpr char Project[] = "Project";
inline constexpr char Country[] = "Country";
inline constexpr char ObjectDate[] = "ObjectDate";
inline constexpr char Province[] = "Province";
inline constexpr char City[] = "City";
inline constexpr char Parish[] = "Parish";
inline constexpr char Place[] = "Place";
inline constexpr char Library[] = "Library";
inline constexpr char Source[] = "Source";
inline constexpr char Origin[] = "Origin";
inline constexpr char Scan[] = "Scan";
inline constexpr char Copyright[] = "Copyright";
inline constexpr char Classified[] = "Classified";
inline constexpr char Keywords[] = "Keywords";
inline constexpr char Coordinate[] = "Coordinate";

inline constexpr char FirstName[] = "Bio/NF";
inline constexpr char FamilyName[] = "Bio/NL";
inline constexpr char NameNumbers[] = "Bio/NU";
inline constexpr char EventList[] = "Bio/EventList";
inline constexpr char RelationList[] = "Bio/RelList";
inline constexpr char MultiList[] = "Multi/MultiDataList";
inline constexpr char MapList[] = "Map/MapDataList";

// Fields of the coordinate structure, in the order they are written.
namespace CoordinateField {
inline constexpr char Type[] = "Type";
inline constexpr char X[] = "X";
inline constexpr char Y[] = "Y";
inline constexpr char Z[] = "Z";
inline constexpr char R[] = "R";
} // namespace CoordinateField

// Fields of the list items.
namespace ItemField {
inline constexpr char Url[] = "URL"; // the link's absolute path
inline constexpr char Urrl[] = "URRL"; // the link's path relative to the record
inline constexpr char Uid[] = "UID"; // the link target's UID
inline constexpr char Code[] = "OP";
inline constexpr char Date[] = "Date";
inline constexpr char Country[] = "Country";
inline constexpr char City[] = "City";
inline constexpr char Parish[] = "Parish";
inline constexpr char Place[] = "Place";
inline constexpr char Info[] = "Info";
inline constexpr char Source[] = "Source";
inline constexpr char Name[] = "Name";
inline constexpr char Text[] = "Data";
inline constexpr char Y1[] = "y1";
inline constexpr char X1[] = "x1";
inline constexpr char Y2[] = "y2";
inline constexpr char X2[] = "x2";
inline constexpr char Page[] = "Page";
inline constexpr char Shape[] = "Shape";
inline constexpr char Color[] = "Color";
} // namespace ItemField

inline constexpr char RectShape[] = "Rect";
inline constexpr char OvalShape[] = "Oval";

} // namespace OwnSchema
