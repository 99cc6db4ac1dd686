#include "show/setup_menu.h"

#include "platform/dos.h"
#include "show/device_config.h"

namespace show {

namespace {

constexpr uint8_t CtrlC = 0x03;
constexpr uint8_t Escape = 0x1B;
constexpr char Backspace = 0x08;

// Each prompt starts on a fresh line after a blank one and ends with the
// rule, after which the cursor waits. Function 09h prints up to the '$'.
constexpr char DevicePrompt[] =
    "\r\n\n"
    "Select output device\r\n"
    "    1. Sound Blaster (mono)\r\n"
    "    2. Sound Blaster Pro (stereo)\r\n"
    "    3. Gravis UltraSound\r\n"
    "    4. No Sound\r\n$";
constexpr char PortPrompt[] =
    "\r\n\n"
    "Select output device port\r\n"
    "    1. 210h\r\n"
    "    2. 220h\r\n"
    "    3. 230h\r\n"
    "    4. 240h\r\n"
    "    5. 250h\r\n"
    "    6. 260h\r\n$";
constexpr char IrqPrompt[] =
    "\r\n\n"
    "Select output device IRQ\r\n"
    "    1.  2\r\n"
    "    2.  3\r\n"
    "    3.  5\r\n"
    "    4.  7\r\n"
    "    5. 11\r\n"
    "    6. 15\r\n$";
constexpr char PromptRule[] = "===================================> $";  // 35 '='

constexpr uint8_t NoSoundKey = 4;
constexpr uint8_t DeviceCodes[] = {SoundBlaster, SoundBlasterPro, GravisUltrasound};
constexpr uint8_t IrqChoices[] = {2, 3, 5, 7, 11, 15};

void PrintPrompt(const char* prompt) {
    platform::DosPrintString(prompt);
    platform::DosPrintString(PromptRule);
}

}  // namespace

uint8_t ReadMenuKey() {
    for (;;) {
        const uint8_t c = platform::DosReadKeyNoEcho();
        if (c == CtrlC || c == Escape) platform::DosTerminate(0);  // nothing installed yet
        const auto digit = static_cast<uint8_t>(c - '0');
        if (digit == 0 || digit > 6) continue;
        platform::DosPrintCharacter(static_cast<char>(c));
        platform::DosPrintCharacter(Backspace);
        return digit;
    }
}

void SetupMenu() {
    PrintPrompt(DevicePrompt);
    uint8_t device = ReadMenuKey();
    // 5 and 6 name no device: echoed, then overwritten by the next digit.
    while (device > NoSoundKey) device = ReadMenuKey();
    if (device == NoSoundKey) {
        DeviceCode = NoSound;
        return;
    }
    DeviceCode = DeviceCodes[device - 1];

    PrintPrompt(PortPrompt);
    DevicePort = static_cast<uint16_t>(0x200 + 16 * ReadMenuKey());

    PrintPrompt(IrqPrompt);
    DeviceIrq = IrqChoices[ReadMenuKey() - 1];
}

}  // namespace show
