#include "platform/registry/StoreLock.h"

#include "platform/base/WinError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::registry {

StoreLock::StoreLock(const std::string& storePath, Mode mode)
{
    if (storePath.empty()) {
        m_error = ERROR_PATH_NOT_FOUND;
        return;
    }
    std::string lockPath = storePath + ".lock";
    // A link put at the lock's place would make the lock create or take another file.
    int descriptor = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        // The link is refused, as a file the store may not use.
        m_error = errno == ELOOP ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno);
        return;
    }
    int operation = mode == Mode::Exclusive ? LOCK_EX : LOCK_SH;
    int result;
    do
        result = flock(descriptor, operation);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        m_error = ErrorFromErrno(errno);
        close(descriptor);
        return;
    }
    m_descriptor = descriptor;
}

StoreLock::~StoreLock()
{
    // Closing the only descriptor of the open file releases the lock.
    if (m_descriptor >= 0)
        close(m_descriptor);
}

}
