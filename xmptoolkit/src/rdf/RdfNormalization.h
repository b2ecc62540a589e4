#pragma once

#include "tree/NormTree.h"

namespace XmpKit {

// A property written as rdf:value with qualifiers beside it: the value becomes the element's
// text, with the flag V, or X when an iX:is element says "XML".
void FoldRdfValue(NormTree& tree, Element& element);

// Children of the same name that stand for one array (repeated elements, or one element of a
// name known to be an array) become the items of a new array element. A name met once as an
// array and once as a simple value: xmp_bad_xmp.
void NormalizeRepeated(NormTree& tree, Element& element);

// A Dublin Core alternative with a single item without a language gets "x-default".
void DefaultDublinCoreLanguage(NormTree& tree);

} // namespace XmpKit
