/*
 * Works out the per-user folder from the environment, creates it on request and then checks what
 * really stands at that path. The checks also run on a folder made just before, so there is one
 * way to succeed.
 */
#include "app/device/sim/control/ControlFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace hidsim {

namespace {

    constexpr const char* kFolderName = "vextor-mouse-simulated";

}

bool ControlFolder(std::string& folder, std::string& error, bool create)
{
    // A relative folder would depend on where the program was started.
    auto absolute = [](const char* name) {
        const char* value = std::getenv(name);
        return value && value[0] == '/' ? value : nullptr;
    };
    if (const char* runtime = absolute("XDG_RUNTIME_DIR")) {
        folder = std::string(runtime) + "/" + kFolderName;
    } else {
        const char* temporary = absolute("TMPDIR");
        folder = std::string(temporary ? temporary : "/tmp") + "/" + kFolderName + "-" + std::to_string(getuid());
    }
    // An existing entry is no error yet; the checks below decide whether it can be used.
    if (create && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    struct stat status { };
    // lstat does not follow a symbolic link, so a link fails the folder test even when it points
    // to a good folder.
    if (lstat(folder.c_str(), &status) != 0) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    // Mode 0750 gives 0050 under the mask and is turned down; 0700 gives 0 and passes.
    if (!S_ISDIR(status.st_mode) || status.st_uid != getuid() || (status.st_mode & 0077) != 0) {
        error = folder + ": not a folder of this user's alone";
        return false;
    }
    return true;
}

}
