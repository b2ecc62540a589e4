#pragma once

// The state all owner-drawn menus share, and helpers of their source files.

#include "controls/OwnerMenu.h"
#include "platform/codepage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace controls_detail {

struct OwnerMenuState {
    std::vector<HMENU> handles; // every menu and sub-menu of an owner-drawn menu
    std::unique_ptr<CImageList> shared;
    std::vector<UINT> sharedIds; // the command id of each shared image position
    std::optional<int> osCode;
    std::optional<bool> classicTheme;
    CPINFO codePage;
    COwnerMenu::Settings settings;
};

OwnerMenuState& ownerMenuState();
std::u16string lowerText(std::u16string text);
// The system's menu font; the caller deletes it.
HFONT createMenuFont();

} // namespace controls_detail
