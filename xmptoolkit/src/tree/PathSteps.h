#pragma once

// One step of a property path, cut into tokens and matched against the step forms. A step's
// texts are views into the step text it was read from.

#include <cstdint>
#include <string>
#include <string_view>

namespace XmpKit {

struct PathStep {
    enum class Form {
        Current, // "" or "*"
        Name, // name
        Attribute, // @name
        AnyAttribute, // @*: the current node, and the path ends
        Index, // X[n]
        Last, // X[last()]
        AttributeEquals, // X[@a=V]
        FieldEquals, // X[f=V]
    };

    Form form = Form::Current;
    std::string_view name; // the name of Name and Attribute; X of the bracketed forms ("*" for a star)
    size_t index = 0; // n of Index
    std::string_view key; // a or f of the predicates
    std::string_view value; // V without its quotes
};

// Parses one step; xmp_bad_path for a sequence of tokens that is no step form, xmp_bad_number
// for an index that does not fit.
PathStep ParseStep(std::string_view step);

} // namespace XmpKit
