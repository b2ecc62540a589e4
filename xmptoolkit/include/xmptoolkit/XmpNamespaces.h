/*
 * Gives the toolkit's schema and structure namespaces as compile-time character arrays, with no
 * code that runs. Being inline, each array is a single object shared by every source file that
 * includes the header. They are arrays, so == between two of them, or with a char pointer,
 * compares addresses; compare the text through std::string or strcmp.
 */
#pragma once

// The namespace URIs of the standard schemas, in one place. The namespace registry starts
// with these rows; callers name schemas by these constants.

namespace XmpKit::Ns {

// The closing '#' or '/' belongs to the name: RDF joins namespace and local name directly, so this
// one plus "Alt" ends in "ns#Alt".
inline constexpr char Rdf[] = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
// This text is also the beginning of longer namespaces below, such as XapG and StDim, so a lookup
// must match the whole string, not a prefix.
inline constexpr char Xap[] = "http://ns.adobe.com/xap/1.0/";
inline constexpr char XapG[] = "http://ns.adobe.com/xap/1.0/g/";
inline constexpr char XapGImg[] = "http://ns.adobe.com/xap/1.0/g/img/";
inline constexpr char XapDyn[] = "http://ns.adobe.com/xap/1.0/dyn/";
inline constexpr char XapDynA[] = "http://ns.adobe.com/xap/1.0/dyn/a/";
inline constexpr char XapDynV[] = "http://ns.adobe.com/xap/1.0/dyn/v/";
inline constexpr char XapT[] = "http://ns.adobe.com/xap/1.0/t/";
inline constexpr char XapTPg[] = "http://ns.adobe.com/xap/1.0/t/pg/";
inline constexpr char XapRights[] = "http://ns.adobe.com/xap/1.0/rights/";
inline constexpr char XapMM[] = "http://ns.adobe.com/xap/1.0/mm/";
inline constexpr char XapS[] = "http://ns.adobe.com/xap/1.0/s/";
inline constexpr char XapBJ[] = "http://ns.adobe.com/xap/1.0/bj/";
inline constexpr char Pdf[] = "http://ns.adobe.com/pdf/1.3/";
inline constexpr char Photoshop[] = "http://ns.adobe.com/photoshop/1.0/";
inline constexpr char Exif[] = "http://ns.adobe.com/exif/1.0/";
inline constexpr char Tiff[] = "http://ns.adobe.com/tiff/1.0/";
inline constexpr char DC[] = "http://purl.org/dc/elements/1.1/";
inline constexpr char StDim[] = "http://ns.adobe.com/xap/1.0/sType/Dimensions#";
inline constexpr char StRes[] = "http://ns.adobe.com/xap/1.0/sType/Resolution#";
inline constexpr char StTrk[] = "http://ns.adobe.com/xap/1.0/sType/TrackDesc#";
inline constexpr char StFnt[] = "http://ns.adobe.com/xap/1.0/sType/Font#";
inline constexpr char StRef[] = "http://ns.adobe.com/xap/1.0/sType/ResourceRef#";
inline constexpr char StVer[] = "http://ns.adobe.com/xap/1.0/sType/Version#";
inline constexpr char StEvt[] = "http://ns.adobe.com/xap/1.0/sType/ResourceEvent#";
inline constexpr char StDsp[] = "http://ns.adobe.com/xap/1.0/sType/FileDisposition#";
inline constexpr char StJob[] = "http://ns.adobe.com/xap/1.0/sType/Job#";
inline constexpr char StRit[] = "http://ns.adobe.com/xap/1.0/sType/Right#";
// Namespace names are compared character by character, so the capital X in "iX" matters.
inline constexpr char IX[] = "http://ns.adobe.com/iX/1.0/";

// The namespace of the outer packet element (x:xmpmeta or x:xapmeta).
inline constexpr char Meta[] = "adobe:ns:meta/";

} // namespace XmpKit::Ns
