// The program's icon, size by size, as pixels ready to show: square, row by
// row, one QImage::Format_ARGB32_Premultiplied word a pixel.  Made from the
// icon's PNG files while the program is built (resources/MakeIconPixels.cpp).
#pragma once

#include <cstdint>
#include <span>

struct TIconPixels {
    int Size; // width and height
    const std::uint32_t *Pixels;
};

// From the smallest size to the largest.
std::span<const TIconPixels> ProgramIconPixels();
