/*
 * Reads the dynamic symbol table and the needed library names out of an ELF file with libelf. Read
 * opens the file, walks its sections once, turns each dynamic symbol into a DynamicSymbol through
 * SymbolOf and copies the names into the returned image, which therefore outlives the open file. A
 * file that cannot be opened or is no ELF file, or a symbol that cannot be read, gives an empty
 * optional rather than a partial image.
 */
#include "ui/tests/ElfImage.h"

#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace surfacetest {

namespace {

    class OpenFile {
    public:
        explicit OpenFile(const std::filesystem::path& file)
            : m_descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC))
        {
        }
        ~OpenFile()
        {
            if (m_descriptor >= 0)
                ::close(m_descriptor);
        }
        // A copy would close the same descriptor twice.
        OpenFile(const OpenFile&) = delete;
        OpenFile& operator=(const OpenFile&) = delete;

        int Descriptor() const { return m_descriptor; }

    private:
        int m_descriptor;
    };

    struct ElfDeleter {
        void operator()(Elf* elf) const { elf_end(elf); }
    };

    DynamicSymbol SymbolOf(const GElf_Sym& symbol, const char* name)
    {
        unsigned char binding = GELF_ST_BIND(symbol.st_info);
        unsigned char visibility = GELF_ST_VISIBILITY(symbol.st_other);
        unsigned char type = GELF_ST_TYPE(symbol.st_info);
        bool defined = symbol.st_shndx != SHN_UNDEF;
        // An undefined symbol is never exported, whatever its binding; a missing name becomes an
        // empty string because std::string cannot be built from null.
        return { name ? name : "", defined,
            defined && binding != STB_LOCAL && (visibility == STV_DEFAULT || visibility == STV_PROTECTED),
            binding == STB_WEAK || binding == STB_GNU_UNIQUE, type == STT_OBJECT || type == STT_TLS };
    }

}

std::optional<ElfImage> ElfImage::Read(const std::filesystem::path& file)
{
    // libelf needs its version agreed before elf_begin is called.
    if (elf_version(EV_CURRENT) == EV_NONE)
        return std::nullopt;
    OpenFile opened(file);
    if (opened.Descriptor() < 0)
        return std::nullopt;
    // Declared after opened, so elf_end runs before the descriptor is closed.
    std::unique_ptr<Elf, ElfDeleter> elf(elf_begin(opened.Descriptor(), ELF_C_READ_MMAP, nullptr));
    if (!elf || elf_kind(elf.get()) != ELF_K_ELF)
        return std::nullopt;
    ElfImage image;
    for (Elf_Scn* section = elf_nextscn(elf.get(), nullptr); section; section = elf_nextscn(elf.get(), section)) {
        GElf_Shdr header;
        if (!gelf_getshdr(section, &header) || (header.sh_type != SHT_DYNSYM && header.sh_type != SHT_DYNAMIC))
            continue;
        Elf_Data* data = elf_getdata(section, nullptr);
        // A zero entry size would divide by zero in the count below.
        if (!data || header.sh_entsize == 0)
            return std::nullopt;
        std::size_t count = header.sh_size / header.sh_entsize;
        if (header.sh_type == SHT_DYNSYM) {
            // Entry 0 is the reserved null symbol.
            for (std::size_t index = 1; index < count; ++index) {
                GElf_Sym symbol;
                if (!gelf_getsym(data, static_cast<int>(index), &symbol))
                    return std::nullopt;
                // sh_link is the index of the string table that holds this section's names.
                image.m_symbols.push_back(SymbolOf(symbol, elf_strptr(elf.get(), header.sh_link, symbol.st_name)));
            }
            continue;
        }
        for (std::size_t index = 0; index < count; ++index) {
            GElf_Dyn entry;
            // DT_NULL ends the array; entries after it carry no meaning, even when the section's
            // size covers them.
            if (!gelf_getdyn(data, static_cast<int>(index), &entry) || entry.d_tag == DT_NULL)
                break;
            if (entry.d_tag == DT_NEEDED) {
                if (const char* needed = elf_strptr(elf.get(), header.sh_link, entry.d_un.d_val))
                    image.m_needed.emplace_back(needed);
            }
        }
    }
    return image;
}

bool ElfImage::Needs(const std::string& library) const
{
    return std::find(m_needed.begin(), m_needed.end(), library) != m_needed.end();
}

}
