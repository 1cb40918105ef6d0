/*
 * Converts the state map to and from "key=value" lines, and the values inside it to and from hex
 * digits and bounded numbers. FormatState and ParseState handle whole texts, while the other
 * helpers work on single values and report bad input as an empty optional, leaving the caller to
 * choose what to keep.
 */
#include "app/device/sim/control/StateText.h"

#include <algorithm>
#include <charconv>

namespace hidsim {

namespace {

    bool IsKeyCharacter(char ch)
    {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'
            || ch == '-' || ch == '.';
    }

    int HexDigit(char ch)
    {
        if (ch >= '0' && ch <= '9')
            return ch - '0';
        if (ch >= 'a' && ch <= 'f')
            return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F')
            return ch - 'A' + 10;
        return -1;
    }

}

std::string FormatState(const StateMap& state)
{
    std::string text;
    // Nothing is escaped: a value must hold no line break, or ParseState would take the remainder
    // for another line.
    for (const auto& [key, value] : state)
        text += key + '=' + value + '\n';
    return text;
}

bool ParseState(std::string_view text, StateMap& state, std::string& error)
{
    int number = 0;
    while (!text.empty()) {
        // Empty lines are counted too, so the number in an error matches the line in the text.
        ++number;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its line break; the rest of the text is then consumed whole.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty())
            continue;
        const size_t equals = line.find('=');
        const std::string_view key = line.substr(0, equals);
        if (equals == std::string_view::npos || key.empty() || !std::all_of(key.begin(), key.end(), IsKeyCharacter)) {
            error = "line " + std::to_string(number) + " is not key=value";
            return false;
        }
        // The split is at the first '=', so a value may contain more of them. A repeated key keeps
        // its last value, and lines before a bad one are already in the map when parsing fails.
        state[std::string(key)] = std::string(line.substr(equals + 1));
    }
    return true;
}

std::string ToHex(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0F];
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> FromHex(std::string_view text)
{
    // Empty text passes and gives an empty vector, which differs from nullopt.
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "a1" gives 10 and 1, which combine to 0xA1.
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

std::optional<int> StateNumber(const StateMap& state, const std::string& key, int low, int high)
{
    auto found = state.find(key);
    if (found == state.end())
        return std::nullopt;
    const std::string& text = found->second;
    int value = 0;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing characters such as in "12x". Empty text and numbers too large
    // for int come back as a problem from from_chars.
    if (problem != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

}
