#include "app/storage/database/DatabaseProblem.h"

#include "app/storage/database/Utf8Text.h"
#include "platform/base/SystemMessage.h"
#include "platform/base/WinError.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

CString DatabaseProblem::Message() const
{
    CString message;
    switch (kind) {
    case Kind::None:
        break;
    case Kind::MovedAside:
        message.Format(L"The profile database %s could not be used: it is damaged. It was kept as %s, and the default "
                       L"settings were made.",
            path.GetString(), asidePath.Mid(asidePath.ReverseFind(L'/') + 1).GetString());
        break;
    case Kind::FolderNotWritable:
        message.Format(L"The folder %s cannot be written (%s). Changes of the settings will not be kept.",
            path.GetString(), reason.GetString());
        break;
    case Kind::NotWritten:
        message.Format(L"The profile database %s could not be written (%s). Changes of the settings will not be kept.",
            path.GetString(), reason.GetString());
        break;
    }
    return message;
}

namespace {

// 0 when a file can be made in the folder, else why not.
int ProbeFolder(const std::string& folder)
{
    std::string probe = folder + "/.write-check-XXXXXX";
    const int descriptor = mkstemp(probe.data());
    if (descriptor < 0)
        return errno;
    close(descriptor);
    unlink(probe.c_str());
    return 0;
}

}

DatabaseProblem DatabaseProblem::CheckFolder(const CString& folder)
{
    const std::string path = WideToUtf8(folder);
    int error = ProbeFolder(path);
    if (!error)
        return {};
    // A missing folder is one that could not be made: the folder above it that exists tells why, when it takes no file.
    for (size_t slash = path.rfind('/'); error == ENOENT && slash != std::string::npos && slash > 0;
         slash = path.rfind('/', slash - 1)) {
        struct stat found { };
        const std::string above = path.substr(0, slash);
        if (stat(above.c_str(), &found) != 0)
            continue;
        if (!S_ISDIR(found.st_mode))
            error = ENOTDIR;
        else if (const int refused = ProbeFolder(above))
            error = refused;
        break;
    }
    DatabaseProblem problem;
    problem.kind = Kind::FolderNotWritable;
    problem.path = folder;
    problem.reason = platform::SystemErrorText(error == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(error)).c_str();
    return problem;
}
