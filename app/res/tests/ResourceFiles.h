#pragma once

// Where the tests find the runtime files: beside the test program, which the build puts in the program's
// own output folder, so the program's folder functions name them.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

std::filesystem::path ProgramFolder();
std::filesystem::path SkinFolder();
// A skin name as the windows write it ('\' or "//" between folders) as a path below the skin folder.
std::filesystem::path SkinFile(const std::string& name);
std::optional<std::string> ReadFileBytes(const std::filesystem::path& file);
// The program's and the library's sources, without their tests.
std::vector<std::filesystem::path> ProgramSources();
// The quoted image file names of a source text, wide or narrow; names built with a format are left out.
std::vector<std::string> ImageNamesIn(const std::string& source);
// The text ids a source text asks of the language file, GetLanguageString(L"LAN", id).
std::set<int> TextIdsIn(const std::string& source);
