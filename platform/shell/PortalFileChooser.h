#pragma once

#include "platform/shell/FileChooserRequest.h"

namespace platform {

// The desktop portal's FileChooser on the session bus. Blocks the calling thread until the user answers.
class PortalFileChooser {
public:
    // Nothing when no portal answers the call.
    static FileChooserResult Choose(const FileChooserRequest& request);
};

}
