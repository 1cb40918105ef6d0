#pragma once

// The readable description the skins are drawn from: a palette, named sizes and one line per image.
#include <map>
#include <optional>
#include <string>
#include <vector>

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
    Rgba Mix(const Rgba& other, double t) const;
    Rgba WithAlpha(double alpha) const { return { r, g, b, alpha }; }
};

struct ImageSpec {
    std::string path;
    std::string kind;
    int frames = 1;
    int frameWidth = 0;
    int height = 0;
    std::map<std::string, std::string> options;
    int line = 0;
};

struct AppIconSpec {
    int size = 0;
    std::string path;
};

class SkinDescription {
public:
    // Reads the description; on failure returns nothing and sets the error with its line number.
    static std::optional<SkinDescription> Load(const std::string& fileName, std::string& error);

    // A palette name that is not there gives magenta and is remembered, so the generator can refuse it.
    Rgba Color(const std::string& nameOrHex) const;
    // The unknown colour names asked for since the last call, emptied by the call.
    std::vector<std::string> TakeUnknownColors() const;
    double Number(const std::string& name) const;

    // An option of the image, or the named setting of the same name, or the fallback.
    std::string Option(const ImageSpec& image, const std::string& key, const std::string& fallback = {}) const;
    Rgba OptionColor(const ImageSpec& image, const std::string& key, const std::string& fallback) const;
    double OptionNumber(const ImageSpec& image, const std::string& key, double fallback) const;

    const std::vector<ImageSpec>& Images() const { return m_images; }
    const std::vector<AppIconSpec>& AppIcons() const { return m_appIcons; }

private:
    bool ParseLine(const std::vector<std::string>& words, int line, std::string& error);

    std::map<std::string, Rgba> m_colors;
    std::map<std::string, double> m_numbers;
    std::vector<ImageSpec> m_images;
    std::vector<AppIconSpec> m_appIcons;
    mutable std::vector<std::string> m_unknownColors;
};

std::optional<Rgba> ParseHex(const std::string& text);
