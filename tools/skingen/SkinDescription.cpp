/*
 * Reads the text description of a skin and answers lookups of colours, numbers and image options.
 * Load cuts each line into words and hands them to ParseLine, which files them by keyword and
 * stops the load at the first bad line. Colour names are resolved only when they are asked for, so
 * an image may use a colour defined further down. A failed colour lookup does not fail the call;
 * it is noted in a list that TakeUnknownColors hands over.
 */
#include "tools/skingen/SkinDescription.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

std::optional<int> ParseInt(const std::string& text)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12px" stops at the p and is refused, as are empty text and
    // values too large for an int. Negative numbers pass, so callers check the range.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "<width>x<height>", both at least 1.
bool ParseFrameSize(const std::string& text, int& width, int& height)
{
    const size_t cross = text.find('x');
    if (cross == std::string::npos)
        return false;
    // Cut at the first x, so "32x24x2" leaves "24x2" as the height and is refused. The outputs are
    // written only once both halves are valid.
    const auto parsedWidth = ParseInt(text.substr(0, cross));
    const auto parsedHeight = ParseInt(text.substr(cross + 1));
    if (!parsedWidth || !parsedHeight || *parsedWidth < 1 || *parsedHeight < 1)
        return false;
    width = *parsedWidth;
    height = *parsedHeight;
    return true;
}

std::optional<double> ParseDouble(const std::string& text)
{
    try {
        size_t used = 0;
        // stod throws on text that is no number or is out of range; the catch turns both into an
        // empty result. The used count refuses trailing characters.
        double value = std::stod(text, &used);
        if (used == text.size())
            return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}

Rgba Rgba::Mix(const Rgba& other, double t) const
{
    return { r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t };
}

std::optional<Rgba> ParseHex(const std::string& text)
{
    if (text.size() != 7 && text.size() != 9)
        return std::nullopt;
    if (text[0] != '#')
        return std::nullopt;
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    // Six digits get an opaque alpha appended, so both forms unpack alike: "#FF8000" becomes
    // 0xFF8000FF, that is red 1, green 128 / 255, blue 0, alpha 1.
    if (text.size() == 7)
        value = (value << 8) | 0xFF;
    return Rgba { ((value >> 24) & 0xFF) / 255.0, ((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
        (value & 0xFF) / 255.0 };
}

std::optional<SkinDescription> SkinDescription::Load(const std::string& fileName, std::string& error)
{
    std::ifstream file(fileName);
    if (!file) {
        error = "cannot read " + fileName;
        return std::nullopt;
    }
    SkinDescription description;
    std::string text;
    for (int line = 1; std::getline(file, text); ++line) {
        // "# " after a blank starts a note; a colour's "#" is followed by its digits.
        if (auto note = text.find(" # "); note != std::string::npos)
            text.erase(note);
        // A "#" in the first column drops the whole line. An indented "# note" was already cut to
        // blanks above and ends as a line without words.
        if (!text.empty() && text[0] == '#')
            continue;
        std::istringstream stream(text);
        std::vector<std::string> words;
        for (std::string word; stream >> word;)
            words.push_back(word);
        if (words.empty())
            continue;
        // ParseLine reports only the reason; the file name and line number are put in front here.
        if (!description.ParseLine(words, line, error)) {
            error = fileName + ":" + std::to_string(line) + ": " + error;
            return std::nullopt;
        }
    }
    return description;
}

bool SkinDescription::ParseLine(const std::vector<std::string>& words, int line, std::string& error)
{
    const std::string& keyword = words[0];
    // A known keyword with the wrong number of words matches no branch and ends as "unknown line".
    // A repeated colour or size replaces the earlier one, while images and icons are appended.
    if (keyword == "color" && words.size() == 3) {
        auto color = ParseHex(words[2]);
        if (!color) {
            error = "bad colour " + words[2];
            return false;
        }
        m_colors[words[1]] = *color;
        return true;
    }
    if (keyword == "size" && words.size() == 3) {
        auto value = ParseDouble(words[2]);
        if (!value) {
            error = "bad number " + words[2];
            return false;
        }
        m_numbers[words[1]] = *value;
        return true;
    }
    if (keyword == "appicon" && words.size() == 3) {
        auto size = ParseInt(words[1]);
        if (!size || *size <= 0) {
            error = "bad icon size " + words[1];
            return false;
        }
        m_appIcons.push_back({ *size, words[2] });
        return true;
    }
    if (keyword == "image" && words.size() >= 5) {
        ImageSpec image;
        image.path = words[1];
        image.kind = words[2];
        image.line = line;
        auto frames = ParseInt(words[3]);
        if (!frames || *frames < 1 || !ParseFrameSize(words[4], image.frameWidth, image.height)) {
            error = "expected: image <path> <kind> <frames> <width>x<height>";
            return false;
        }
        image.frames = *frames;
        for (size_t i = 5; i < words.size(); ++i) {
            auto equals = words[i].find('=');
            if (equals == std::string::npos) {
                error = "expected key=value, got " + words[i];
                return false;
            }
            // Split at the first "=", so a value may contain further ones but no blanks. A
            // repeated key keeps its last value.
            image.options[words[i].substr(0, equals)] = words[i].substr(equals + 1);
        }
        m_images.push_back(image);
        return true;
    }
    error = "unknown line";
    return false;
}

Rgba SkinDescription::Color(const std::string& nameOrHex) const
{
    if (auto hex = ParseHex(nameOrHex))
        return *hex;
    // "name/0.5": the palette colour at that opacity.
    auto slash = nameOrHex.find('/');
    // Without a slash the whole text is the name. The suffix multiplies the palette's alpha, so
    // 0.8 with "/0.5" gives 0.4, and a factor that cannot be read counts as 1.
    auto found = m_colors.find(nameOrHex.substr(0, slash));
    if (found == m_colors.end()) {
        m_unknownColors.push_back(nameOrHex);
        return { 1, 0, 1, 1 };
    }
    Rgba color = found->second;
    if (slash != std::string::npos)
        color.a *= ParseDouble(nameOrHex.substr(slash + 1)).value_or(1.0);
    return color;
}

// Const lookups add to this mutable list, repeats included, and taking it leaves it empty.
std::vector<std::string> SkinDescription::TakeUnknownColors() const { return std::exchange(m_unknownColors, {}); }

double SkinDescription::Number(const std::string& name) const
{
    auto found = m_numbers.find(name);
    // A named size wins; otherwise the text itself is read as a number, and 0 is the last resort.
    return found != m_numbers.end() ? found->second : ParseDouble(name).value_or(0.0);
}

std::string SkinDescription::Option(const ImageSpec& image, const std::string& key, const std::string& fallback) const
{
    auto found = image.options.find(key);
    // An option written as "key=" counts as present, so it returns empty text instead of the
    // fallback. Named sizes are consulted only by OptionNumber.
    return found != image.options.end() ? found->second : fallback;
}

Rgba SkinDescription::OptionColor(const ImageSpec& image, const std::string& key, const std::string& fallback) const
{
    return Color(Option(image, key, fallback));
}

double SkinDescription::OptionNumber(const ImageSpec& image, const std::string& key, double fallback) const
{
    // The image's own option comes first and may itself name a size. Next comes a size with the
    // key's name, so "size radius 6" changes the radius of each image that sets none; the caller's
    // fallback is last.
    auto found = image.options.find(key);
    if (found != image.options.end())
        return Number(found->second);
    auto named = m_numbers.find(key);
    return named != m_numbers.end() ? named->second : fallback;
}
