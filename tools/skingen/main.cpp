// skingen: draws every skin image and the program icon's sizes from one description.
//   skingen <description> <skin folder> <icon folder>
#include "tools/skingen/SkinDescription.h"
#include "tools/skingen/SkinPainters.h"
#include "tools/skingen/SpinnerGif.h"
#include "tools/skingen/TextMarks.h"

#include <cairo.h>

#include <filesystem>
#include <iostream>

namespace {

bool WritePng(cairo_surface_t* surface, const std::filesystem::path& file, std::string& error)
{
    if (cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS)
        return true;
    error = "cannot write " + file.string();
    return false;
}

// A misspelt palette name would draw magenta: it stops the build instead.
bool KnowsEveryColor(const SkinDescription& skin, std::string& error)
{
    // Taking the names also empties the list, so a later call reports only names looked up since.
    // Only the first one goes into the message.
    auto unknown = skin.TakeUnknownColors();
    if (unknown.empty())
        return true;
    error = "unknown colour " + unknown.front();
    return false;
}

bool DrawImage(
    const SkinDescription& skin, const ImageSpec& image, const std::filesystem::path& file, std::string& error)
{
    // The spinner writes its own file, so it needs no surface here. The comparison is exact: any
    // other extension, even .GIF, takes the PNG path.
    if (file.extension() == ".gif")
        return WriteSpinnerGif(skin, image, file, error);
    // One surface holds the whole strip: four frames of 30 pixels make it 120 wide.
    cairo_surface_t* surface
        = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.frameWidth * image.frames, image.height);
    cairo_t* cr = cairo_create(surface);
    // When painting fails no PNG is written, and the surface is still released below.
    bool ok = PaintImage(skin, image, cr, error) && WritePng(surface, file, error);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return ok;
}

bool DrawAppIcon(
    const SkinDescription& skin, const AppIconSpec& icon, const std::filesystem::path& file, std::string& error)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, icon.size, icon.size);
    cairo_t* cr = cairo_create(surface);
    // This function's own name hides the global DrawAppIcon from ordinary lookup; the call finds
    // it through its arguments, since cairo_t is a global type.
    DrawAppIcon(cr, icon.size, skin.Color("icon_plate"), skin.Color("edge"), skin.Color("accent"));
    bool ok = WritePng(surface, file, error);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return ok;
}

}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: skingen <description> <skin folder> <icon folder>\n";
        // Wrong usage exits with 2, while a failure during the work exits with 1.
        return 2;
    }
    std::string error;
    auto skin = SkinDescription::Load(argv[1], error);
    if (!skin) {
        std::cerr << error << "\n";
        return 1;
    }
    const std::filesystem::path skinFolder = argv[2];
    const std::filesystem::path iconFolder = argv[3];
    for (const ImageSpec& image : skin->Images()) {
        std::filesystem::path file = skinFolder / image.path;
        // A folder that cannot be made is not reported here; the write into it then fails with its
        // own message.
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
        // Colours are checked after drawing because unknown names are recorded as they are looked
        // up. The file may already exist by then, so the exit code tells whether the run
        // succeeded.
        if (!DrawImage(*skin, image, file, error) || !KnowsEveryColor(*skin, error)) {
            // The file:line: form leads straight to the offending line of the description.
            std::cerr << argv[1] << ":" << image.line << ": " << image.path << ": " << error << "\n";
            return 1;
        }
    }
    std::error_code ignored;
    std::filesystem::create_directories(iconFolder, ignored);
    for (const AppIconSpec& icon : skin->AppIcons()) {
        if (!DrawAppIcon(*skin, icon, iconFolder / icon.path, error) || !KnowsEveryColor(*skin, error)) {
            std::cerr << error << "\n";
            return 1;
        }
    }
    return 0;
}
