#include "app/storage/database/DatabaseProblem.h"

#include "app/storage/database/Utf8Text.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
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

DatabaseProblem DatabaseProblem::CheckFolder(const CString& folder)
{
    std::string probe = WideToUtf8(folder) + "/.write-check-XXXXXX";
    const int descriptor = mkstemp(probe.data());
    if (descriptor >= 0) {
        close(descriptor);
        unlink(probe.c_str());
        return {};
    }
    const int error = errno;
    DatabaseProblem problem;
    problem.kind = Kind::FolderNotWritable;
    problem.path = folder;
    problem.reason = Utf8ToWide(std::generic_category().message(error).c_str());
    return problem;
}
