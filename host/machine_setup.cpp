#include "host/machine_setup.h"

#include "assets/module/show_module.h"

namespace host {

pc::MachineConfig MachineConfigFor(const Options& options) {
    pc::MachineConfig config;
    config.realTime = !options.headless;
    // The program's image: its module, which the loader places in its block.
    config.moduleImage.assign(assets::ShowModule, assets::ShowModule + assets::ShowModuleSize);
    // Where the cards' jumpers put them; the Pro also serves the mono choice.
    config.soundBlaster = {options.sb.present, options.sb.port, options.sb.irq, true};
    config.gus = {options.gus.present, options.gus.port, options.gus.irq};
    return config;
}

}  // namespace host
