#include "host/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/replacing_file.h"

namespace host {

namespace {

// libpng's own handlers print; the caller reports a failure once, itself.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

// libpng and zlib ask for the same few blocks for every file (the deflate
// window and tables, about 270 KB). Handed back to the C library, their
// pages go back to the system and are faulted in again at the next file,
// which with several threads writing costs as much as the compression; so
// each thread keeps the blocks for its next file.
class BlockCache {
public:
    BlockCache() { kept_.reserve(MaxKept); }
    ~BlockCache() {
        for (Header* block : kept_) std::free(block);
    }
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;

    void* Take(size_t size) {
        for (Header*& block : kept_) {
            if (block->size != size) continue;
            Header* taken = block;
            block = kept_.back();
            kept_.pop_back();
            return taken + 1;
        }
        auto* block = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (!block) return nullptr;
        block->size = size;
        return block + 1;
    }

    void Give(void* memory) {
        if (!memory) return;
        Header* block = static_cast<Header*>(memory) - 1;
        if (kept_.size() < MaxKept) {
            kept_.push_back(block);
        } else {
            std::free(block);
        }
    }

private:
    struct alignas(std::max_align_t) Header {
        size_t size;
    };
    static constexpr size_t MaxKept = 32;  // more than one file's blocks
    std::vector<Header*> kept_;
};

thread_local BlockCache blocks;

png_voidp TakeBlock(png_structp, png_alloc_size_t size) { return blocks.Take(size); }
void GiveBlock(png_structp, png_voidp memory) { blocks.Give(memory); }

// One 8-bit PNG; `palette` is given for the indexed colour type only. It
// appears under its name only once it is complete.
bool WritePng(const std::string& path, int width, int height, int colourType, const png_color* palette,
              const uint8_t* rows, size_t rowBytes, std::string* error) {
    ReplacingFile replacing(path);
    FILE* file = replacing.Open();
    if (!file) {
        if (error) *error = replacing.error();
        return false;
    }
    // The whole file in one write rather than a write per 4 KiB.
    thread_local std::vector<char> buffer(1 << 17);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning, nullptr,
                                                TakeBlock, GiveBlock);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    png_init_io(png, file);
    // Chosen for speed: on the screen's long runs of one colour, the
    // difference from the left pixel and run-length matching take a fifth of
    // the default's time and make smaller files than it does.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rows + static_cast<size_t>(y) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (replacing.Commit()) return true;
    if (error) *error = replacing.error();
    return false;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                     const std::array<uint8_t, 768>& palette, std::string* error) {
    png_color colours[256];
    for (int c = 0; c < 256; ++c) {
        colours[c].red = ScaleDacComponent(palette[c * 3]);
        colours[c].green = ScaleDacComponent(palette[c * 3 + 1]);
        colours[c].blue = ScaleDacComponent(palette[c * 3 + 2]);
    }
    return WritePng(path, width, height, PNG_COLOR_TYPE_PALETTE, colours, pixels.data(), static_cast<size_t>(width),
                    error);
}

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<RgbPixel>& pixels,
                 std::string* error) {
    static_assert(sizeof(RgbPixel) == 3);
    return WritePng(path, width, height, PNG_COLOR_TYPE_RGB, nullptr, reinterpret_cast<const uint8_t*>(pixels.data()),
                    static_cast<size_t>(width) * 3, error);
}

}  // namespace host
