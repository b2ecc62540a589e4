/*
 * Stateless pixel helpers: one widens packed samples to a byte each, one turns a CIELab pixel into
 * sRGB, and one chooses between libtiff's RGBA reader and the direct path.
 */
#include "codecs/tiff/TiffSamples.h"

#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cmath>

void unpackSamples(const uint8_t* row, size_t count, uint16_t bitsPerSample, uint8_t* out)
{
    switch (bitsPerSample) {
    case 8:
        std::copy(row, row + count, out);
        return;
    case 16: {
        // libtiff delivers 16-bit samples in the machine's byte order.
        const size_t high = std::endian::native == std::endian::little ? 1 : 0;
        for (size_t i = 0; i < count; ++i)
            out[i] = row[2 * i + high];
        return;
    }
    default: {
        // Samples are taken from the high bits down and must not straddle bytes, so the depth here
        // has to be 1, 2 or 4. At 4 bits the byte 0xA7 gives shift 4, value 10, then shift 0,
        // value 7.
        const unsigned perByte = 8u / bitsPerSample;
        const unsigned mask = (1u << bitsPerSample) - 1;
        for (size_t i = 0; i < count; ++i) {
            const unsigned shift = 8u - bitsPerSample * (static_cast<unsigned>(i % perByte) + 1);
            out[i] = static_cast<uint8_t>((row[i / perByte] >> shift) & mask);
        }
        return;
    }
    }
}

RGBQUAD labToRgb(uint8_t l, uint8_t a, uint8_t b)
{
    const double signedA = a > 127 ? a - 256 : a;
    const double signedB = b > 127 ? b - 256 : b;
    // L of 255 becomes 100, so p is 1 and y is 1, the white point; the factors 0.002 and 0.005 are
    // the CIELab divisions by 500 and 200.
    const double p = (l / 2.55 + 16) / 116;
    const double x = std::pow(p + signedA * 0.002, 3) * 0.95047;
    const double y = std::pow(p, 3);
    const double z = std::pow(p - signedB * 0.005, 3) * 1.0883;
    double channels[3] = {
        3.240479 * x - 1.53715 * y - 0.498535 * z,
        -0.969256 * x + 1.875992 * y + 0.041556 * z,
        0.055648 * x - 0.204043 * y + 1.057311 * z,
    };
    uint8_t bytes[3];
    for (int i = 0; i < 3; ++i) {
        double c = channels[i];
        // Out-of-gamut colours can give negative channels; they take the linear branch, so pow
        // gets no negative base, and the clamp then makes them 0.
        c = c > 0.00304 ? 1.055 * std::pow(c, 0.41667) - 0.055 : 12.92 * c;
        bytes[i] = static_cast<uint8_t>(std::clamp(c * 255, 0.0, 255.0));
    }
    RGBQUAD colour;
    colour.rgbRed = bytes[0];
    colour.rgbGreen = bytes[1];
    colour.rgbBlue = bytes[2];
    return colour;
}

bool isRgbaPage(uint16_t photometric, uint16_t bitsPerSample)
{
    switch (photometric) {
    case PHOTOMETRIC_RGB:
        // RGB below 8 bits a sample stays on the direct path, like the grey, palette and CIELab
        // pages that reach the default.
        return bitsPerSample >= 8;
    case PHOTOMETRIC_SEPARATED:
    case PHOTOMETRIC_YCBCR:
    case PHOTOMETRIC_LOGL:
    case PHOTOMETRIC_LOGLUV:
        return true;
    default:
        return false;
    }
}
