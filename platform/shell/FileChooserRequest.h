#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// What a file dialog asks the desktop for, in UTF-8.
struct FileChooserRequest {
    struct Filter {
        std::string name; // "Profile (*.xml)"
        std::vector<std::string> patterns; // "*.xml"
    };

    bool save = false;
    bool confirmOverwrite = false;
    std::string title;
    std::vector<Filter> filters;
    std::string initialName;
};

// The desktop's answer: a path, or the user cancelled.
struct FileChooserAnswer {
    bool chosen = false;
    std::string path;
};

// A way of asking the desktop; nothing when this way is not available here.
using FileChooserResult = std::optional<FileChooserAnswer>;

}
