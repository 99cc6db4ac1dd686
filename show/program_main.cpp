/*
 * Brings the program up in a fixed order, hands over to the show script and takes everything down
 * again. Memory is settled first, then texture, normals and tables are prepared and the menu asks
 * for the sound device. Its answers reach the music calls through DeviceCode, DevicePort and
 * DeviceIrq. Graphics mode and frame timer come next, and playback starts just before the script.
 */
#include "show/program_main.h"

#include "display/frame_timer.h"
#include "display/palette_fader.h"
#include "display/video_mode.h"
#include "effects/blend_table.h"
#include "effects/crawlers.h"
#include "effects/first_texture.h"
#include "effects/floor.h"
#include "effects/floor_row_table.h"
#include "engine3d/meshes.h"
#include "engine3d/normals.h"
#include "music/music_call.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "show/device_config.h"
#include "show/setup_menu.h"
#include "show/show_script.h"
#include "surfaces/sine_table.h"

namespace show {

namespace {

constexpr uint8_t TextMode = 0x03;
constexpr char NotEnoughMemory[] = "Not enough free conventional memory to start trichrome.\r\n$";
// With 16 fractional bits, 128 * 65536 = 0x800000.
constexpr int32_t FloorStartY = 0x800000;  // 128 texels

void BuildFixedTables() {
    surfaces::BuildSineTable();
    display::BuildSaturationTable();
    effects::BuildFloorRowTable();
    effects::InitCrawlers();
    effects::BuildBlendTable();
}

}  // namespace

// The block is cut to the image, so that what DOS hands out later lies
// behind it; a block DOS gave smaller than the image cannot hold the program.
void ProgramMain() {
    if (!platform::DosResizeProgramBlock(platform::ProgramImageParagraphs())) {
        platform::DosPrintString(NotEnoughMemory);
        platform::DosTerminate(1);
    }
    effects::PrepareFirstTexture();
    engine3d::ComputeNormals(engine3d::MainMesh);
    BuildFixedTables();
    // Must come before the video mode and the timer: it prints in text mode, and Esc or Ctrl-C in
    // it goes straight to DosTerminate, not through Shutdown.
    SetupMenu();
    // For no sound the menu leaves DevicePort and DeviceIrq as they were, and the music calls
    // below are still made.
    if (DeviceCode == NoSound) music::MusicDisabled = true;
    music::MusicArguments device;
    device.deviceCode = DeviceCode;
    device.port = DevicePort;
    device.irq = DeviceIrq;
    device.rateIndex = MixRateIndex;
    music::MusicCall(music::MusicFunction::Initialise, device);
    music::MusicArguments module;
    module.moduleSegment = platform::EmbeddedModuleSegment();
    music::MusicCall(music::MusicFunction::LoadModule, module);
    display::SetVideoMode();
    display::InstallFrameTimer();
    effects::FloorPosition.y = FloorStartY;
    music::MusicCall(music::MusicFunction::StartPlayback);
    RunShowScript();
}

// The timer goes before DosTerminate, since a handler left installed would run in memory DOS has
// taken back.
void Shutdown() {
    display::RemoveFrameTimer();
    music::MusicCall(music::MusicFunction::StopPlayback);
    platform::BiosSetVideoMode(TextMode);
    platform::DosTerminate(0);
}

}  // namespace show
