#include "ui/tests/ElfImage.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace surfacetest {

namespace {

    template <class Record> std::optional<Record> RecordAt(const std::vector<char>& bytes, std::size_t offset)
    {
        if (offset > bytes.size() || bytes.size() - offset < sizeof(Record))
            return std::nullopt;
        Record record;
        std::memcpy(&record, bytes.data() + offset, sizeof(Record));
        return record;
    }

    std::string StringAt(const std::vector<char>& bytes, const Elf64_Shdr& table, std::size_t index)
    {
        std::size_t offset = table.sh_offset + index;
        if (index >= table.sh_size || offset >= bytes.size())
            return {};
        const char* start = bytes.data() + offset;
        return std::string(start, strnlen(start, bytes.size() - offset));
    }

}

std::optional<ElfImage> ElfImage::Read(const std::filesystem::path& file)
{
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    std::vector<char> bytes(size);
    std::ifstream in(file, std::ios::binary);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size)))
        return std::nullopt;
    std::optional<Elf64_Ehdr> header = RecordAt<Elf64_Ehdr>(bytes, 0);
    if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64
        || header->e_ident[EI_DATA] != ELFDATA2LSB)
        return std::nullopt;
    std::vector<Elf64_Shdr> sections;
    for (unsigned i = 0; i < header->e_shnum; ++i) {
        std::optional<Elf64_Shdr> section = RecordAt<Elf64_Shdr>(bytes, header->e_shoff + i * header->e_shentsize);
        if (!section)
            return std::nullopt;
        sections.push_back(*section);
    }
    ElfImage image;
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_link >= sections.size())
            continue;
        const Elf64_Shdr& strings = sections[section.sh_link];
        if (section.sh_type == SHT_DYNSYM) {
            // Entry 0 is the reserved null symbol.
            for (std::size_t at = sizeof(Elf64_Sym); at < section.sh_size; at += sizeof(Elf64_Sym)) {
                std::optional<Elf64_Sym> symbol = RecordAt<Elf64_Sym>(bytes, section.sh_offset + at);
                if (!symbol)
                    return std::nullopt;
                unsigned char binding = ELF64_ST_BIND(symbol->st_info);
                unsigned char visibility = ELF64_ST_VISIBILITY(symbol->st_other);
                bool defined = symbol->st_shndx != SHN_UNDEF;
                image.m_symbols.push_back({ StringAt(bytes, strings, symbol->st_name), defined,
                    defined && binding != STB_LOCAL && (visibility == STV_DEFAULT || visibility == STV_PROTECTED),
                    binding == STB_WEAK || binding == STB_GNU_UNIQUE,
                    ELF64_ST_TYPE(symbol->st_info) == STT_OBJECT || ELF64_ST_TYPE(symbol->st_info) == STT_TLS });
            }
        } else if (section.sh_type == SHT_DYNAMIC) {
            for (std::size_t at = 0; at < section.sh_size; at += sizeof(Elf64_Dyn)) {
                std::optional<Elf64_Dyn> entry = RecordAt<Elf64_Dyn>(bytes, section.sh_offset + at);
                if (!entry || entry->d_tag == DT_NULL)
                    break;
                if (entry->d_tag == DT_NEEDED)
                    image.m_needed.push_back(StringAt(bytes, strings, entry->d_un.d_val));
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
