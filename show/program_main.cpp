#include "show/program_main.h"

#include "display/frame_timer.h"
#include "display/palette_fader.h"
#include "display/video_mode.h"
#include "effects/blend_table.h"
#include "effects/crawlers.h"
#include "effects/first_texture.h"
#include "effects/floor.h"
#include "effects/floor_row_table.h"
#include "effects/sine_table.h"
#include "engine3d/meshes.h"
#include "engine3d/normals.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "show/setup_menu.h"
#include "show/show_script.h"

namespace show {

namespace {

constexpr uint16_t ProgramBlockParagraphs = 0x6400;
constexpr uint8_t TextMode = 0x03;
constexpr int32_t FloorStartY = 0x800000;  // 128 texels

void BuildFixedTables() {
    effects::BuildSineTable();
    display::BuildSaturationTable();
    effects::BuildFloorRowTable();
    effects::InitCrawlers();
    effects::BuildBlendTable();
}

}  // namespace

void ProgramMain() {
    platform::DosResizeProgramBlock(ProgramBlockParagraphs);
    effects::PrepareFirstTexture();
    engine3d::ComputeNormals(engine3d::MainMesh);
    BuildFixedTables();
    SetupMenu();
    display::SetVideoMode();
    display::InstallFrameTimer();
    effects::FloorPosition.y = FloorStartY;
    RunShowScript();
}

void Shutdown() {
    display::RemoveFrameTimer();
    platform::BiosSetVideoMode(TextMode);
    platform::DosTerminate(0);
}

}  // namespace show
