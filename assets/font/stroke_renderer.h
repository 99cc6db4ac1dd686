// Renders a letter design into the pixels of its cell: a white body with
// anti-aliased edges in the darker greys and a one-pixel black outline, so
// that it reads over any picture.
#pragma once
#include <cstdint>
#include <vector>

#include "assets/font/letter_designs.h"

namespace font {

struct GlyphImage {
    int width = 0;  // the drawn columns of the cell: its width less the gap
    int height = 0;
    std::vector<uint8_t> pixels;  // 0 transparent, else FontWhite..FontBlack
    uint8_t at(int x, int y) const { return pixels[y * width + x]; }
};

GlyphImage RenderLetter(const LetterDesign& design, int cellWidth);

}  // namespace font
