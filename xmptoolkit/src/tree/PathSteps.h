#pragma once

// One step of a property path, cut into tokens and matched against the step forms.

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
    std::string name; // the name of Name and Attribute; X of the bracketed forms ("*" for a star)
    size_t index = 0; // n of Index
    std::string key; // a or f of the predicates
    std::string value; // V without its quotes
};

// The same step with its texts as views into the step text it was read from (no copies, for
// the path walk).
struct PathStepView {
    PathStep::Form form = PathStep::Form::Current;
    std::string_view name;
    size_t index = 0;
    std::string_view key;
    std::string_view value;
};

// Parses one step; xmp_bad_path for a sequence of tokens that is no step form, xmp_bad_number
// for an index that does not fit.
PathStep ParseStep(std::string_view step);
PathStepView ParseStepView(std::string_view step);

} // namespace XmpKit
