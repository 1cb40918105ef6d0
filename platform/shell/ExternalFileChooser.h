#pragma once

#include "platform/shell/FileChooserRequest.h"

namespace platform {

// The desktop's file-selection programs: zenity, then kdialog. Blocks until the program ends.
class ExternalFileChooser {
public:
    // Nothing when neither program can be run.
    static FileChooserResult Choose(const FileChooserRequest& request);
};

}
