/*
 * Checks the text conversions behind autostart entries without touching any file: splitting a
 * command line, quoting arguments for Exec, and getting the exact command line back from a
 * generated entry. The first two tests walk tables of inputs and expected results, the third makes
 * a round trip.
 */
#include "platform/registry/AutostartEntry.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace platform::registry;

struct SplitCase {
    const wchar_t* commandLine;
    std::vector<std::wstring> arguments;
};

TEST(AutostartEntryTest, SplitsCommandLinesAsWindowsDoes)
{
    // Backslashes count only before a quote: three and a quote give one backslash and a literal
    // quote, two and a quote give one backslash and open or close a quoted part.
    const SplitCase cases[] = {
        { L"\"/opt/Vextor Mouse/Vextor Mouse\" -autorun", { L"/opt/Vextor Mouse/Vextor Mouse", L"-autorun" } },
        { L"  /opt/vextor/vextor   -a  -b ", { L"/opt/vextor/vextor", L"-a", L"-b" } },
        { L"prog \"two words\" x\"y z\"w", { L"prog", L"two words", L"xy zw" } },
        { L"prog a\\\\\\\"b c\\\\\"d e\" a\\b", { L"prog", L"a\\\"b", L"c\\d e", L"a\\b" } },
        { L"\"C:\\dir\\\" next", { L"C:\\dir\\", L"next" } },
        { L"prog \"\"", { L"prog", L"" } },
        { L"prog \"a\"\"b\"", { L"prog", L"a\"b" } },
        { L"   ", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.commandLine), c.arguments) << c.commandLine;
}

struct ExecCase {
    std::vector<std::wstring> arguments;
    const char* exec;
};

TEST(AutostartEntryTest, QuotesAndEscapesExecArguments)
{
    // A literal backslash becomes four, since quoting doubles it and the desktop file's string
    // escaping doubles it again. A percent sign is doubled without needing quotes.
    const ExecCase cases[] = {
        { { L"/opt/vextor/vextor", L"-autorun" }, "/opt/vextor/vextor -autorun" },
        { { L"/opt/Vextor Mouse/Vextor Mouse", L"-autorun" }, "\"/opt/Vextor Mouse/Vextor Mouse\" -autorun" },
        { { L"/a/$HOME`x`", L"50%" }, "\"/a/\\\\$HOME\\\\`x\\\\`\" 50%%" },
        { { L"/a/back\\slash" }, "\"/a/back\\\\\\\\slash\"" },
        { { L"/a/quote\"d" }, "\"/a/quote\\\\\"d\"" },
        { { L"/prog", L"" }, "/prog \"\"" },
        { { L"/caf\u00e9" }, "/caf\xC3\xA9" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopExecValue(c.arguments), c.exec) << c.exec;
}

TEST(AutostartEntryTest, EntryKeepsTheCommandLineExactly)
{
    const wchar_t* commandLines[] = {
        L"\"/opt/Vextor Mouse/Vextor Mouse\" -autorun",
        L" leading blank\\ and \\\\ backslashes\tand tab",
        L"line\nbreak",
    };
    for (const wchar_t* commandLine : commandLines) {
        std::string text = DesktopEntryText(L"Vextor Mouse", commandLine);
        EXPECT_TRUE(text.starts_with("[Desktop Entry]\nType=Application\nName=Vextor Mouse\nExec="));
        // The first line end after Exec= must be the one before the command key, so a line break
        // in the command line cannot split Exec.
        EXPECT_EQ(text.find('\n', text.find("Exec=")), text.find("\nX-Vextor-Command="));
        auto back = CommandLineOfEntry(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, commandLine);
    }
    // Neither an Exec line alone nor the key in another group counts as a stored command line.
    EXPECT_FALSE(CommandLineOfEntry("[Desktop Entry]\nExec=other\n"));
    EXPECT_FALSE(CommandLineOfEntry("[Other]\nX-Vextor-Command=x\n"));
}

}
