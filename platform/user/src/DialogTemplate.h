#pragma once

// A dialog template read from the desktop's binary layout, classic or extended, with every
// text turned to UTF-8. Reading never goes past the given size.

#include "platform/dialogs.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform::user {

// A name in a template: a number (class atoms, resource ids) or a text.
struct TemplateName {
    WORD number = 0;
    std::string text;
    bool isNumber() const { return text.empty() && number != 0; }
};

struct DialogItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect; // dialog units
    DWORD id = 0;
    TemplateName cls;
    TemplateName title;
    std::vector<uint8_t> creationData;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect; // dialog units
    TemplateName menu;
    TemplateName cls;
    std::string title;
    WORD pointSize = 0;
    WORD weight = 0;
    bool italic = false;
    std::string face;
    std::vector<DialogItem> items;
};

// An unknown size (a template given by pointer alone) reads as far as the layout says, up
// to a generous limit.
constexpr size_t kUnknownTemplateSize = 1 << 20;
std::optional<DialogTemplate> parseDialogTemplate(const uint8_t* data, size_t size);

// The class name of a predefined control atom (0x80 "Button" ... 0x85 "ComboBox").
std::string predefinedClassName(WORD atom);

} // namespace platform::user
