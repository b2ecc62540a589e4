#pragma once

// The scenes the tooltip's desktop check paints, each into a client area of its own size.

#include "platform/user.h"

constexpr int kEffectsWidth = 360;
constexpr int kEffectsHeight = 200;
void paintEffects(HDC dc);

constexpr int kHtmlWidth = 460;
constexpr int kHtmlHeight = 420;
void paintHtml(HDC dc);
