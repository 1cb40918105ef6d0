#pragma once

// Values of the Run key as XDG autostart entries: the value named N with command line C is the
// file $XDG_CONFIG_HOME/autostart/N.desktop, whose Exec key starts C and which keeps C itself so
// that the value reads back unchanged.
#include "platform/base/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

inline constexpr std::wstring_view AutostartKeyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The arguments of a command line, split as the Windows command-line parser does.
std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine);
// The Exec value (already escaped for a desktop file) that runs the arguments.
std::string DesktopExecValue(const std::vector<std::wstring>& arguments);
// The contents of the entry that runs the command line.
std::string DesktopEntryText(std::wstring_view name, std::wstring_view commandLine);
// The command line kept in an entry's text; null when the text is not an entry of ours.
std::optional<std::wstring> CommandLineOfEntry(std::string_view text);

// The file of the entry of that name; empty without a configuration folder.
std::string AutostartEntryPath(std::wstring_view name);
// ERROR_INVALID_NAME for names that are not a plain file name.
DWORD WriteAutostartEntry(std::wstring_view name, std::wstring_view commandLine);
std::optional<std::wstring> ReadAutostartEntry(std::wstring_view name);
// ERROR_FILE_NOT_FOUND when no entry of ours has the name.
DWORD RemoveAutostartEntry(std::wstring_view name);

}
