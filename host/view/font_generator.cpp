// Turns an 8x16 PSF console font (version 1 or 2) into the C++ table of the
// window's text mode: 256 glyphs of 16 rows, one byte a row.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT.psf OUT.cpp\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    // A file that cannot be opened gives an empty vector, which fails both header tests below and
    // is reported as not a PSF font.
    const std::vector<uint8_t> f{std::istreambuf_iterator<char>(in), {}};
    size_t offset = 0, height = 0, count = 0, bytesPerGlyph = 0;
    // Reads a little-endian word. The top byte is shifted as unsigned, since 0x80 or more shifted
    // by 24 would not fit an int.
    auto u32 = [&](size_t at) {
        return uint32_t{f[at]} | f[at + 1] << 8 | f[at + 2] << 16 | uint32_t{f[at + 3]} << 24;
    };
    if (f.size() > 4 && f[0] == 0x36 && f[1] == 0x04) {  // PSF1
        offset = 4;
        // Rows are one byte wide, so the glyph's size in bytes is also its height.
        height = bytesPerGlyph = f[3];
        count = (f[2] & 1) ? 512 : 256;
    } else if (f.size() > 32 && u32(0) == 0x864AB572u) {  // PSF2
        // The header gives its own length, and the glyphs start right after it.
        offset = u32(8);
        count = u32(16);
        bytesPerGlyph = u32(20);
        height = u32(24);
        if (u32(28) != 8) {
            std::fprintf(stderr, "font is not 8 pixels wide\n");
            return 1;
        }
    } else {
        std::fprintf(stderr, "not a PSF font: %s\n", argv[1]);
        return 1;
    }
    // A PSF1 font of 16 rows needs at least 4 + 256 * 16 = 4100 bytes; glyphs past the first 256
    // are ignored.
    if (height != 16 || count < 256 || f.size() < offset + 256 * bytesPerGlyph) {
        std::fprintf(stderr, "need an 8x16 font of at least 256 glyphs\n");
        return 1;
    }
    FILE* out = std::fopen(argv[2], "w");
    if (!out) return 1;
    std::fprintf(out, "// Generated from %s.\n#include \"host/view/text_screen.h\"\n\nnamespace host {\n\n", argv[1]);
    std::fprintf(out, "const uint8_t ConsoleFont[256][16] = {\n");
    for (size_t g = 0; g < 256; ++g) {
        std::fprintf(out, "    {");
        for (size_t r = 0; r < 16; ++r) std::fprintf(out, "0x%02X,", f[offset + g * bytesPerGlyph + r]);
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\n\n}  // namespace host\n");
    // Buffered output may fail only at the close, so its result decides the exit code.
    return std::fclose(out) == 0 ? 0 : 1;
}
