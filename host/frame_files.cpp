/*
 * Turns one display frame into a PNG, either by passing its indexed pixels and DAC straight to the
 * PNG writer or by rendering the mixed view and unpacking it to RGB first.
 */
#include "host/frame_files.h"

#include "host/png_writer.h"

namespace host {

bool WriteIndexedFramePng(const std::string& path, const pc::DisplayFrame& frame, std::string* error) {
    if (frame.textMode) {
        if (error) *error = path + ": text mode has no pixels to write";
        return false;
    }
    return WriteIndexedPng(path, frame.width, frame.height, frame.pixels, frame.dac, error);
}

bool WriteMixedFramePng(const std::string& path, const pc::DisplayFrame& frame, std::string* error) {
    ViewRenderer renderer(Xrgb8888);
    ViewImage image;
    renderer.RenderScaled(frame, View::Mixed, MixedStillWidth, MixedStillHeight, image);
    // Sized from the rendered image, so the loop below unpacks exactly the pixels the renderer
    // left there.
    std::vector<RgbPixel> rgb(image.pixels.size());
    for (size_t i = 0; i < rgb.size(); ++i) {
        const uint32_t p = image.pixels[i];
        rgb[i] = RgbPixel{Xrgb8888.Red(p), Xrgb8888.Green(p), Xrgb8888.Blue(p)};
    }
    return WriteRgbPng(path, image.width, image.height, rgb, error);
}

}  // namespace host
