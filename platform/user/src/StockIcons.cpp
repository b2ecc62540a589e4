/*
 * Draws the system icons from geometry. A shape is a function that says whether a point lies
 * inside it, and a layer gives a shape a colour. The builder functions list layers from bottom to
 * top, and paint samples them into pixels with a one-bit mask. stockIconImage picks the builder
 * and paints afresh on each call, keeping nothing between calls.
 */
#include "StockIcons.h"

#include "platform/user.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace platform::user {

namespace {

constexpr int kSize = 32;
constexpr int kSamples = 4; // per side of a pixel, so that round edges come out smooth

using Shape = std::function<bool(double x, double y)>;

struct Layer {
    Shape shape;
    uint32_t colour; // 0xRRGGBB
};

// Distances are scaled by the radii, so neither radius may be zero.
Shape ellipse(double cx, double cy, double rx, double ry)
{
    return [=](double x, double y) {
        const double dx = (x - cx) / rx;
        const double dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
}

Shape disc(double cx, double cy, double r)
{
    return ellipse(cx, cy, r, r);
}

// A line of the given half-width with round ends.
Shape stroke(double x0, double y0, double x1, double y1, double halfWidth)
{
    return [=](double x, double y) {
        const double vx = x1 - x0;
        const double vy = y1 - y0;
        const double length2 = vx * vx + vy * vy;
        // Finds how far along the line the nearest point lies, 0 at the start and 1 at the end. A
        // line of no length uses its start point and so becomes a disc.
        double t = length2 > 0 ? ((x - x0) * vx + (y - y0) * vy) / length2 : 0;
        // Holding the nearest point between the two ends is what rounds them.
        t = std::clamp(t, 0.0, 1.0);
        const double dx = x - (x0 + t * vx);
        const double dy = y - (y0 + t * vy);
        return dx * dx + dy * dy <= halfWidth * halfWidth;
    };
}

// A convex polygon, corners in either turning direction.
Shape polygon(std::vector<std::pair<double, double>> corners)
{
    return [corners = std::move(corners)](double x, double y) {
        int sign = 0;
        for (size_t i = 0; i < corners.size(); ++i) {
            const auto [ax, ay] = corners[i];
            // The remainder joins the last corner back to the first.
            const auto [bx, by] = corners[(i + 1) % corners.size()];
            // The sign tells on which side of the edge the point lies. For an edge from (0, 0) to
            // (10, 0) and the point (5, 3) it is 10 * 3 - 0 * 5 = 30, so positive. A point inside
            // has the same sign for every edge; zero, on the edge's line, decides nothing, so the
            // border counts as inside.
            const double cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
            const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
            if (s != 0 && sign != 0 && s != sign)
                return false;
            if (s != 0)
                sign = s;
        }
        return true;
    };
}

// Part of a ring, from one angle to another clockwise on the screen (degrees, 0 to the right,
// 90 straight down).
Shape arc(double cx, double cy, double radius, double halfWidth, double from, double to)
{
    return [=](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        if (std::abs(d - radius) > halfWidth)
            return false;
        double angle = std::atan2(y - cy, x - cx) * 180.0 / std::numbers::pi;
        // Brings the angle into the full turn that starts at from, since atan2 gives only -180 to
        // 180. For an arc from -200 to 90, an angle of 170 becomes -190 and is inside, while 120
        // stays as it is and is outside.
        while (angle < from)
            angle += 360.0;
        while (angle >= from + 360.0)
            angle -= 360.0;
        return angle <= to;
    };
}

Shape either(Shape a, Shape b)
{
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) || b(x, y); };
}

// The layers, bottom first, sampled several times per pixel and laid over one another.
IconImage paint(const std::vector<Layer>& layers)
{
    IconImage image;
    image.width = image.height = kSize;
    image.hotspot = POINT{kSize / 2, kSize / 2};
    // Every pixel starts as transparent, and those skipped below stay so.
    image.pixels.assign(kSize * kSize, 0);
    image.transparent.assign(kSize * kSize, 1);
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px) {
            double r = 0, g = 0, b = 0, a = 0;
            for (const Layer& layer : layers) {
                int hits = 0;
                // Samples sit at the centres of a 4 by 4 grid, at 0.125, 0.375, 0.625 and 0.875 of
                // the pixel each way.
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx)
                        hits += layer.shape(px + (sx + 0.5) / kSamples, py + (sy + 0.5) / kSamples) ? 1 : 0;
                const double cover = static_cast<double>(hits) / (kSamples * kSamples);
                // Each layer hides what is below it in proportion to its cover. The sums are
                // already weighted by cover, and a gathers the total opacity.
                r = r * (1 - cover) + ((layer.colour >> 16) & 0xFF) * cover;
                g = g * (1 - cover) + ((layer.colour >> 8) & 0xFF) * cover;
                b = b * (1 - cover) + (layer.colour & 0xFF) * cover;
                a = a * (1 - cover) + cover;
            }
            // The mask has no shades: an edge pixel is either in or out, in its own colour.
            if (a < 0.5)
                continue;
            const size_t i = static_cast<size_t>(py * kSize + px);
            // Dividing by the opacity restores the full colour at edges. White alone on 12 of 16
            // samples sums to 191.25 with an opacity of 0.75, which gives 255 again.
            const auto channel
                = [a](double v) { return static_cast<uint32_t>(std::lround(std::min(255.0, v / a))); };
            image.pixels[i] = 0xFF000000 | channel(r) << 16 | channel(g) << 8 | channel(b);
            image.transparent[i] = 0;
        }
    return image;
}

constexpr uint32_t kOutline = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kDarkRed = 0x800000;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kNavy = 0x000080;

// A white speech bubble with a black rim and its tail to the lower left.
std::vector<Layer> bubble()
{
    // A negative grow shrinks the bubble and pulls in its tail: at -1.2 the ellipse's radii go
    // from 14.5 and 11 to 13.3 and 9.8.
    const auto shape = [](double grow) {
        return either(ellipse(16, 13, 14.5 + grow, 11 + grow),
            polygon({{8 - grow, 20}, {5 - grow, 30.5 + grow}, {16 + grow, 21}}));
    };
    // The smaller white shape must come second, so that the black one shows only as a rim.
    return {{shape(0.0), kOutline}, {shape(-1.2), kWhite}};
}

std::vector<Layer> question()
{
    std::vector<Layer> layers = bubble();
    // The hook starts at the left, runs over the top and ends straight down at (16, 14.5), exactly
    // where the next stroke begins.
    layers.push_back({arc(16, 10, 4.5, 1.9, -200, 90), kBlue});
    layers.push_back({stroke(16, 14.5, 16, 16.5, 1.9), kBlue});
    layers.push_back({disc(16, 20.5, 2.0), kBlue});
    return layers;
}

std::vector<Layer> information()
{
    std::vector<Layer> layers = bubble();
    layers.push_back({disc(16, 6.5, 2.2), kBlue});
    layers.push_back({polygon({{12.5, 10}, {18, 10}, {18, 12}, {12.5, 12}}), kBlue}); // the serif
    layers.push_back({polygon({{14, 10}, {18, 10}, {18, 22}, {14, 22}}), kBlue}); // the stem
    layers.push_back({polygon({{12, 20}, {20, 20}, {20, 22}, {12, 22}}), kBlue}); // the foot
    return layers;
}

std::vector<Layer> warning()
{
    return {
        {polygon({{16, 0.5}, {31.5, 29.5}, {0.5, 29.5}}), kOutline},
        {polygon({{16, 3.2}, {29.2, 28.2}, {2.8, 28.2}}), kYellow},
        {stroke(16, 10, 16, 19.5, 1.8), kOutline},
        {disc(16, 24, 2.0), kOutline},
    };
}

std::vector<Layer> error()
{
    // The red disc is 1.3 smaller in radius than the dark one below it, which leaves a dark rim.
    return {
        {disc(16, 16, 15.5), kDarkRed},
        {disc(16, 16, 14.2), kRed},
        {stroke(10.5, 10.5, 21.5, 21.5, 2.2), kWhite},
        {stroke(21.5, 10.5, 10.5, 21.5, 2.2), kWhite},
    };
}

// A small window: a frame, a navy title bar and a white inside.
std::vector<Layer> application()
{
    // The black rectangle shows through as the frame and as the line between the title bar, ending
    // at 10, and the inside, starting at 11.
    return {
        {polygon({{2, 4}, {30, 4}, {30, 28}, {2, 28}}), kOutline},
        {polygon({{3, 5}, {29, 5}, {29, 10}, {3, 10}}), kNavy},
        {polygon({{3, 11}, {29, 11}, {29, 27}, {3, 27}}), kWhite},
    };
}

} // namespace

IconImage stockIconImage(WORD id)
{
    switch (id) {
    case IDI_APPLICATION_ID:
        return paint(application());
    case IDI_HAND_ID:
        return paint(error());
    case IDI_QUESTION_ID:
        return paint(question());
    case IDI_EXCLAMATION_ID:
        return paint(warning());
    case IDI_ASTERISK_ID:
        return paint(information());
    default:
        return {};
    }
}

} // namespace platform::user
