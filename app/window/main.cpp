// The program's start: the command line as one text for the entry point, which also makes the choice of the
// simulated mouse (--simulated-mouse), so that the same program runs with or without the hardware. With
// --simulated-mouse-control it is the control command of a copy that runs against the simulated mouse.
#include "app/device/sim/control/ControlCommand.h"
#include "app/window/ProgramEntry.h"
#include "app/window/SessionEnd.h"
#include "platform/module/Module.h"
#include "platform/text/CodePage.h"
#include "platform/window/WinUser.h"

#include <malloc.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

// Blocks from this size on (a control's cached rendering, a decoded image) get a mapping of their own and
// go back to the system when freed; a fixed value keeps the allocator from raising it after the first
// such block is freed, which would leave the next ones as holes in the heap once their page is hidden.
constexpr int kOwnMappingFrom = 128 * 1024;

}

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--simulated-mouse-control")
        return hidsim::RunControlCommand(std::vector<std::string>(argv + 2, argv + argc));
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    // A write past the file-size limit fails (EFBIG) and is told as a full disk is, rather than ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    SessionEnd::HoldSignals();
    std::wstring commandLine;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = platform::FromUtf8(argv[i]);
        if (!commandLine.empty())
            commandLine += L' ';
        commandLine += argument;
    }
    return wWinMain(GetModuleHandleW(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
