#pragma once

// An image list: equally sized images, each with an optional mask, kept as pixels. Every
// operation takes the list's own lock, so a worker can add while the user-interface thread
// draws.

#include "Pixels.h"
#include "platform/commoncontrols.h"

#include <mutex>
#include <vector>

namespace platform::controls {

class ImageList {
public:
    ImageList(int width, int height, UINT flags);

    int count() const;
    void size(int& width, int& height) const;
    // Adds the images a bitmap holds side by side; answers the first index, or -1.
    int add(const Pixels& image, const std::vector<bool>* transparent);
    bool replace(int index, const Pixels& image, const std::vector<bool>* transparent);
    bool remove(int index); // -1 removes all
    bool setCount(int count);
    void resize(int width, int height);
    COLORREF setBackground(COLORREF color);
    COLORREF background() const;
    // The image's pixels and mask (true where transparent).
    bool image(int index, Pixels& pixels, std::vector<bool>& transparent) const;
    bool draw(int index, HDC dc, int x, int y, UINT style) const;

private:
    struct Image {
        Pixels pixels;
        std::vector<bool> transparent;
    };
    Image cut(const Pixels& source, const std::vector<bool>* transparent, int column) const;

    mutable std::mutex m_mutex;
    int m_width;
    int m_height;
    bool m_masked;
    COLORREF m_background = CLR_NONE;
    std::vector<Image> m_images;
};

} // namespace platform::controls
