/*
 * Writes a registry tree as lines of words separated by single spaces and reads it back. Each key
 * gives a K line with its path, then a V line with name, decimal type and hex data for each of its
 * values, and an E line closes the text with the checksum in hex. Escaped names contain no blank
 * or newline, so plain splitting finds the fields. Reading checks header, closing line and
 * checksum before it parses the body, and one bad line rejects the whole text. SerializeTree and
 * ParseBody must agree on the line format, so change them together.
 */
#include "platform/registry/RegistryFile.h"

#include "platform/text/CodePage.h"

#include <charconv>
#include <vector>
#include <zlib.h>

namespace platform::registry {

namespace {

    constexpr std::string_view Header = "vextor-registry 1\n";
    constexpr char HexDigits[] = "0123456789abcdef";

    // Names as UTF-8 with blanks, controls, '%' and bytes above 0x7E written as %XX, so that every
    // field is one word.
    std::string EscapeName(std::wstring_view name)
    {
        std::string escaped;
        // Unsigned, so that bytes above 0x7F compare and shift as 128 to 255. The name "A b%"
        // becomes A%20b%25.
        for (unsigned char byte : ToUtf8(name)) {
            if (byte <= 0x20 || byte >= 0x7F || byte == '%') {
                escaped += '%';
                escaped += HexDigits[byte >> 4];
                escaped += HexDigits[byte & 0xF];
            } else {
                escaped += static_cast<char>(byte);
            }
        }
        return escaped;
    }

    // Accepts lower case only, the form HexDigits produces; -1 stands for any other character.
    int HexValue(char digit)
    {
        if (digit >= '0' && digit <= '9')
            return digit - '0';
        if (digit >= 'a' && digit <= 'f')
            return digit - 'a' + 10;
        return -1;
    }

    std::optional<std::string> DecodeHexPairs(std::string_view hex)
    {
        if (hex.size() % 2)
            return std::nullopt;
        std::string bytes;
        for (size_t i = 0; i < hex.size(); i += 2) {
            int high = HexValue(hex[i]);
            int low = HexValue(hex[i + 1]);
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes += static_cast<char>(high * 16 + low);
        }
        return bytes;
    }

    std::optional<std::wstring> UnescapeName(std::string_view escaped)
    {
        std::string bytes;
        for (size_t i = 0; i < escaped.size(); ++i) {
            if (escaped[i] != '%') {
                bytes += escaped[i];
                continue;
            }
            // Both digits must lie inside the text: in %20 the sign is at 0 and 0 + 2 < 3 holds,
            // while a cut-off %2 fails.
            auto pair = i + 2 < escaped.size() ? DecodeHexPairs(escaped.substr(i + 1, 2)) : std::nullopt;
            if (!pair)
                return std::nullopt;
            bytes += *pair;
            i += 2;
        }
        // The bytes are gathered first and decoded together, because one character may span
        // several escapes.
        return DecodeBytesStrict(CP_UTF8, bytes);
    }

    std::string HexData(const std::vector<BYTE>& data)
    {
        std::string hex;
        for (BYTE byte : data) {
            hex += HexDigits[byte >> 4];
            hex += HexDigits[byte & 0xF];
        }
        return hex;
    }

    uLong Checksum(std::string_view text)
    {
        // The inner call yields the starting value zlib asks for.
        return crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    }

    // Empty fields are kept. A value with an empty name, type 1 and no data is written as "V  1 "
    // and still splits into four fields.
    std::vector<std::string_view> SplitFields(std::string_view line)
    {
        std::vector<std::string_view> fields;
        size_t start = 0;
        while (true) {
            size_t end = line.find(' ', start);
            fields.push_back(line.substr(start, end == line.npos ? line.npos : end - start));
            if (end == line.npos)
                return fields;
            start = end + 1;
        }
    }

    // The whole text must be the number: an empty field, trailing characters as in 12x, or a value
    // too large for Number give null.
    template <typename Number> std::optional<Number> ParseNumber(std::string_view text, int base)
    {
        Number number {};
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return number;
    }

    bool ParseBody(std::string_view body, RegistryTree& tree)
    {
        // The key of the latest K line, to which the V lines after it belong. A V line before the
        // first K line is rejected.
        Key* current = nullptr;
        while (!body.empty()) {
            size_t end = body.find('\n');
            if (end == body.npos)
                return false;
            std::vector<std::string_view> fields = SplitFields(body.substr(0, end));
            body.remove_prefix(end + 1);

            // SplitFields returns at least one field, so fields[0] exists even for an empty line,
            // which then ends in the last branch.
            if (fields[0] == "K" && fields.size() == 2) {
                auto path = UnescapeName(fields[1]);
                if (!path)
                    return false;
                bool created = false;
                current = &tree.Create(*path, created);
            } else if (fields[0] == "V" && fields.size() == 4 && current) {
                auto name = UnescapeName(fields[1]);
                auto type = ParseNumber<DWORD>(fields[2], 10);
                auto data = DecodeHexPairs(fields[3]);
                if (!name || !type || !data)
                    return false;
                // Of two V lines whose names fold alike under one key, the later one wins.
                current->values[RegistryTree::Fold(*name)]
                    = Value { *name, *type, std::vector<BYTE>(data->begin(), data->end()) };
            } else {
                // The tree may be half filled by now; ParseTree drops it.
                return false;
            }
        }
        return true;
    }

}

std::string SerializeTree(const RegistryTree& tree)
{
    std::string text(Header);
    for (const auto& [folded, key] : tree.Keys()) {
        text += "K " + EscapeName(key.path) + "\n";
        for (const auto& [foldedName, value] : key.values)
            text += "V " + EscapeName(value.name) + " " + std::to_string(value.type) + " " + HexData(value.data) + "\n";
    }
    char trailer[32];
    // A 64-bit number has at most 16 hex digits, so the 32 characters suffice and the error code
    // is not looked at.
    auto end = std::to_chars(trailer, trailer + sizeof(trailer), Checksum(text), 16).ptr;
    text += "E " + std::string(trailer, end) + "\n";
    return text;
}

std::optional<RegistryTree> ParseTree(std::string_view text)
{
    // The header also guarantees that the text is long enough for the subtraction of 2 below.
    if (!text.starts_with(Header) || !text.ends_with('\n'))
        return std::nullopt;
    // The search starts just before the final newline and so finds the one ahead of the closing
    // line. A text of the header alone has no second newline and is rejected.
    size_t trailerStart = text.rfind('\n', text.size() - 2);
    if (trailerStart == text.npos || trailerStart + 1 < Header.size())
        return std::nullopt;
    // Header and last newline included, exactly the text SerializeTree took the checksum of.
    std::string_view body = text.substr(0, trailerStart + 1);
    std::string_view trailer = text.substr(trailerStart + 1, text.size() - trailerStart - 2);
    if (!trailer.starts_with("E "))
        return std::nullopt;
    auto checksum = ParseNumber<uLong>(trailer.substr(2), 16);
    if (!checksum || *checksum != Checksum(body))
        return std::nullopt;

    RegistryTree tree;
    // An empty tree leaves nothing after the header, which ParseBody accepts.
    if (!ParseBody(body.substr(Header.size()), tree))
        return std::nullopt;
    return tree;
}

}
