#pragma once

// Skin files for the self-drawn pop-ups, written once per name into the skin folder. Tests of one
// program run side by side there, so each file is written whole under a temporary name and renamed.
#include "ui/core/Manager.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tiptest {

inline void WriteSkinFile(const std::filesystem::path& relative, const std::vector<unsigned char>& bytes)
{
    const std::filesystem::path target = std::filesystem::path(DUI::GetSkinDirectory().GetString()) / relative;
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::path temporary = target;
    temporary += ".part" + std::to_string(getpid());
    std::ofstream(temporary, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::filesystem::rename(temporary, target);
}

}
