#pragma once

// A folder in which the calling thread can make, replace or remove nothing, root included: the folder loses its
// write permission, and the thread the capabilities that pass over permissions, until the guard ends. Threads
// started meanwhile keep the lowered capabilities.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

namespace testing_support {

class UnwritableFolder {
public:
    explicit UnwritableFolder(std::filesystem::path folder)
        : m_folder(std::move(folder))
        , m_permissions(std::filesystem::status(m_folder).permissions())
    {
        using std::filesystem::perms;
        std::filesystem::permissions(m_folder, perms::owner_read | perms::owner_exec);
        m_lowered = syscall(SYS_capget, &m_header, m_saved) == 0;
        if (!m_lowered)
            return;
        __user_cap_data_struct lowered[2] = { m_saved[0], m_saved[1] };
        for (const int capability : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER })
            lowered[capability / 32].effective &= ~(1u << (capability % 32));
        m_lowered = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~UnwritableFolder()
    {
        if (m_lowered)
            syscall(SYS_capset, &m_header, m_saved);
        std::filesystem::permissions(m_folder, m_permissions);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    // True when a file cannot be made in the folder.
    bool Holds() const
    {
        const std::string probe = (m_folder / "probe").string();
        const int descriptor = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0)
            return true;
        close(descriptor);
        unlink(probe.c_str());
        return false;
    }

private:
    std::filesystem::path m_folder;
    std::filesystem::perms m_permissions;
    __user_cap_header_struct m_header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct m_saved[2] {};
    bool m_lowered = false;
};

}
