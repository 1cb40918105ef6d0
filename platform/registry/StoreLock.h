#pragma once

// An advisory lock on a file beside the store, taken by every process that reads or replaces
// the store: readers share it, a writer holds it alone from reading the store to renaming the
// new one into place.
#include "platform/base/WinTypes.h"

#include <string>

namespace platform::registry {

class StoreLock {
public:
    enum class Mode { Shared, Exclusive };

    // Waits for the lock on storePath + ".lock". The lock file is created when its folder exists.
    StoreLock(const std::string& storePath, Mode mode);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool Held() const { return m_descriptor >= 0; }
    // Why the lock is not held.
    DWORD Error() const { return m_error; }

private:
    int m_descriptor = -1;
    DWORD m_error = 0;
};

}
