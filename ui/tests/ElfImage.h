#pragma once

// The dynamic symbols and needed libraries of one ELF binary, as the dynamic linker sees them.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace surfacetest {

struct DynamicSymbol {
    std::string name;
    bool defined;
    // Defined, global or weak, and of default or protected visibility: other binaries may bind it.
    bool exported;
    // Weak, or unique to the process: the vague linkage of template instances and inline variables.
    bool vague;
    bool data;
};

class ElfImage {
public:
    // Nothing for a file that is not an ELF binary.
    static std::optional<ElfImage> Read(const std::filesystem::path& file);

    const std::vector<DynamicSymbol>& Symbols() const { return m_symbols; }
    const std::vector<std::string>& Needed() const { return m_needed; }
    bool Needs(const std::string& library) const;

private:
    std::vector<DynamicSymbol> m_symbols;
    std::vector<std::string> m_needed;
};

}
