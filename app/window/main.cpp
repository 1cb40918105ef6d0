// The program's start: the command line as one text for the entry point, and the choice of the simulated
// mouse, made here so that the same program runs with or without the hardware.
#include "app/window/ProgramEntry.h"
#include "app/window/SessionEnd.h"
#include "app/window/SimulatedMouse.h"
#include "platform/module/Module.h"
#include "platform/text/CodePage.h"
#include "platform/window/WinUser.h"

#include <string>

int main(int argc, char** argv)
{
    SessionEnd::HoldSignals();
    std::wstring commandLine;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = platform::FromUtf8(argv[i]);
        if (argument == L"--simulated-mouse")
            UseSimulatedMouse();
        if (!commandLine.empty())
            commandLine += L' ';
        commandLine += argument;
    }
    return wWinMain(GetModuleHandleW(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
