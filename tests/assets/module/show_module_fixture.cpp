/*
 * Supplies the show's module as bytes, as parsed structures and as a walked song. Each stage is
 * built from the one before on first use and then shared by reference.
 */
#include "tests/assets/module/show_module_fixture.h"

#include <stdexcept>

#include "assets/module/show_module.h"

namespace module_check {

const std::vector<uint8_t>& ShowModuleBytes() {
    static const std::vector<uint8_t> bytes(assets::ShowModule, assets::ShowModule + assets::ShowModuleSize);
    return bytes;
}

const S3m& ShowS3m() {
    // If reading throws, the static stays unset, so the next caller tries again and gets the same
    // message.
    static const S3m module = [] {
        std::string error;
        S3m read = ReadS3m(ShowModuleBytes().data(), ShowModuleBytes().size(), error);
        if (!error.empty()) throw std::runtime_error("the show's module does not read: " + error);
        return read;
    }();
    return module;
}

const SongWalk& ShowWalk() {
    static const SongWalk walk = WalkSong(ShowS3m(), ShowMixRate, 10000);
    return walk;
}

}  // namespace module_check
