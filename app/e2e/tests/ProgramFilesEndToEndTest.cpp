// What lies in the program's folder in place of its skin images, icon and fonts, and in the configuration's folder
// in place of a model file.
#include "app/e2e/tests/DesktopTest.h"
#include "app/window/tests/TestConfigFolder.h"
#include "platform/files/tests/HostileFiles.h"

#include <signal.h>

#include <filesystem>
#include <string>

namespace e2etest::programfiles {

using e2e::ProgramRun;
using e2e::WaitUntil;
using testing_support::HostileFiles;
using ProgramFilesEndToEndTest = DesktopTest;

// FIFOs without a writer and links to /dev/zero at the places of the mouse's card and picture, of the notification
// area's icon, of the fonts and of the receiver's model file: the program reads none of them and names each, the
// window comes up and opens the mouse's pages, the receiver is taken when the cable is pulled, and the session's end
// ends the program at once.
TEST_F(ProgramFilesEndToEndTest, FilesThatCannotBeReadAreNamedAndLeftOutAndTheProgramGoesOn)
{
    const windowtest::TestConfigFolder config;
    e2e::ProgramOptions options;
    options.ownProgramFolder = true;
    ProgramRun program(*m_desktop, options);
    const std::filesystem::path model = std::filesystem::path(config.Path()) / "device" / "VX2.xml";
    const struct {
        std::filesystem::path path;
        HostileFiles::Kind kind;
    } replaced[] = {
        { program.ProgramFolder() / "skins/theme1/device/vx1_card.png", HostileFiles::Kind::Fifo },
        { program.ProgramFolder() / "skins/theme1/device/vx1.png", HostileFiles::Kind::ZeroLink },
        { program.ProgramFolder() / "skins/theme1/Vextor.ico", HostileFiles::Kind::Fifo },
        { program.ProgramFolder() / "font/OpenSans-Regular.ttf", HostileFiles::Kind::Fifo },
        { program.ProgramFolder() / "font/OpenSans-Semibold.ttf", HostileFiles::Kind::ZeroLink },
        { model, HostileFiles::Kind::Fifo },
    };
    for (const auto& file : replaced)
        ASSERT_TRUE(std::filesystem::remove(file.path) && HostileFiles::Make(file.kind, file.path)) << file.path;
    const auto named = [&](const std::filesystem::path& file) {
        return WaitUntil([&] { return program.Log().find(file.string() + ": the file ") != std::string::npos; });
    };

    ASSERT_TRUE(StartAndOpenMouse(program));
    for (const auto& file : replaced) {
        if (file.path == model)
            continue;
        EXPECT_TRUE(named(file.path)) << file.path << " is not named:\n" << program.Log();
    }
    ASSERT_TRUE(Control(program, { "unplug", "wired" }));
    EXPECT_TRUE(WaitUntil([&] {
        return program.Log().find(model.string() + ": this is a named pipe (FIFO), not a file.") != std::string::npos;
    })) << "the receiver's model file is not named as what it is:\n"
        << program.Log();
    kill(program.Pid(), SIGTERM);
    EXPECT_EQ(program.WaitForExit(std::chrono::seconds(3)), 0) << "the session's end";
}

}
