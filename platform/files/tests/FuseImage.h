#pragma once

// A file system of a USB stick (FAT, exFAT or NTFS) in an image file, mounted through FUSE as desktops mount such a
// stick: without unnamed temporary files, and for FAT and exFAT without file modes. The mount lives in a mount
// namespace of the calling process's own, so make one only in a child process (RunInChildWithin): the mount goes with
// that process and its FUSE driver however they end. Needs root, /dev/fuse and the packages of scripts/packages.txt
// (fusefat, exfat-fuse with exfatprogs, ntfs-3g, dosfstools); exFAT's driver also wants a loop device.
#include "platform/base/tests/HelperProcess.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class FuseImage {
public:
    enum class Kind { Fat, ExFat, Ntfs };

    static const char* Describe(Kind kind)
    {
        switch (kind) {
        case Kind::Fat:
            return "FAT";
        case Kind::ExFat:
            return "exFAT";
        case Kind::Ntfs:
            break;
        }
        return "NTFS";
    }

    // Makes the image in the folder and mounts it at folder/mount; Problem() tells what failed.
    FuseImage(Kind kind, const std::filesystem::path& folder)
        : m_root(folder / "mount")
    {
        m_problem = Mount(kind, folder);
        if (!m_problem.empty())
            m_problem = std::string("the ") + Describe(kind) + " image could not be mounted through FUSE: " + m_problem
                + " (it needs root, /dev/fuse and the packages of scripts/packages.txt)";
    }
    ~FuseImage()
    {
        if (m_driver > 0)
            umount2(m_root.c_str(), 0);
        EndHelper(m_driver, SIGTERM);
        if (m_loop >= 0)
            close(m_loop);
    }
    FuseImage(const FuseImage&) = delete;
    FuseImage& operator=(const FuseImage&) = delete;

    // Empty once the file system is mounted.
    const std::string& Problem() const { return m_problem; }
    const std::filesystem::path& Root() const { return m_root; }

private:
    static constexpr off_t kImageBytes = 32 << 20;
    static constexpr long kFuseMagic = 0x65735546;
    static constexpr std::chrono::seconds kMountDeadline { 30 };

    std::string Mount(Kind kind, const std::filesystem::path& folder)
    {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("no mount namespace of its own (") + std::strerror(errno) + "; run as root)";
        const std::string image = (folder / "stick.img").string();
        const int file = open(image.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool sized = file >= 0 && ftruncate(file, kImageBytes) == 0;
        if (file >= 0)
            close(file);
        if (!sized)
            return image + ": " + std::strerror(errno);
        std::error_code error;
        std::filesystem::create_directories(m_root, error);
        if (error)
            return m_root.string() + ": " + error.message();
        std::vector<std::string> driver;
        switch (kind) {
        case Kind::Fat:
            if (std::string made = Run({ "mkfs.vfat", image }); !made.empty())
                return made;
            driver = { "fusefat", "-f", "-o", "rw+", image, m_root.string() };
            break;
        case Kind::ExFat: {
            if (std::string made = Run({ "mkfs.exfat", image }); !made.empty())
                return made;
            std::string device;
            if (std::string attached = AttachLoop(image, device); !attached.empty())
                return attached;
            driver = { "mount.exfat-fuse", "-d", device, m_root.string() };
            break;
        }
        case Kind::Ntfs:
            if (std::string made = Run({ "mkntfs", "-F", "-Q", image }); !made.empty())
                return made;
            driver = { "ntfs-3g", "-o", "no_detach", image, m_root.string() };
            break;
        }
        int started[2];
        if (pipe2(started, O_CLOEXEC) != 0)
            return std::strerror(errno);
        m_driver = ForkHelper(SIGKILL);
        if (m_driver == 0)
            Exec(driver, started[1]);
        close(started[1]);
        // The pipe closes at the exec; it carries the errno of an exec that failed.
        int execError = 0;
        const bool execFailed = read(started[0], &execError, sizeof execError) == sizeof execError;
        close(started[0]);
        if (m_driver < 0 || execFailed) {
            m_driver = -1;
            return driver.front() + ": " + std::strerror(execError ? execError : errno);
        }
        const auto deadline = std::chrono::steady_clock::now() + kMountDeadline;
        for (;;) {
            struct statfs mounted { };
            if (statfs(m_root.c_str(), &mounted) == 0 && mounted.f_type == kFuseMagic)
                break;
            int status = 0;
            if (waitpid(m_driver, &status, WNOHANG) == m_driver) {
                m_driver = -1;
                return driver.front() + " ended before the mount, with status " + std::to_string(status);
            }
            if (std::chrono::steady_clock::now() > deadline)
                return driver.front() + " did not mount within " + std::to_string(kMountDeadline.count()) + " s";
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The driver holds the device now; once it ends, the device frees itself.
        if (m_loop >= 0)
            close(std::exchange(m_loop, -1));
        return {};
    }

    // Runs a program to its end without its output: empty when it succeeded.
    static std::string Run(const std::vector<std::string>& command)
    {
        int started[2];
        if (pipe2(started, O_CLOEXEC) != 0)
            return std::strerror(errno);
        const pid_t child = ForkHelper(SIGKILL);
        if (child == 0)
            Exec(command, started[1]);
        close(started[1]);
        int execError = 0;
        const bool execFailed = read(started[0], &execError, sizeof execError) == sizeof execError;
        close(started[0]);
        int status = 0;
        if (child > 0)
            waitpid(child, &status, 0);
        if (child < 0 || execFailed)
            return command.front() + ": " + std::strerror(execError ? execError : errno);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return command.front() + " failed with status " + std::to_string(status);
        return {};
    }

    [[noreturn]] static void Exec(const std::vector<std::string>& command, int started)
    {
        std::vector<char*> arguments;
        for (const std::string& argument : command)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(arguments.front(), arguments.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t told = write(started, &error, sizeof error);
        _exit(127);
    }

    // A free loop device over the image, which frees itself once the last user closes it.
    std::string AttachLoop(const std::string& image, std::string& device)
    {
        const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        if (control < 0)
            return std::string("/dev/loop-control: ") + std::strerror(errno);
        const int file = open(image.c_str(), O_RDWR | O_CLOEXEC);
        std::string problem = "no free loop device";
        // Another process may take the free device first.
        for (int attempt = 0; attempt < 20 && file >= 0 && m_loop < 0; ++attempt) {
            const int number = ioctl(control, LOOP_CTL_GET_FREE);
            if (number < 0) {
                problem = std::string("no free loop device: ") + std::strerror(errno);
                break;
            }
            device = "/dev/loop" + std::to_string(number);
            const int loop = open(device.c_str(), O_RDWR | O_CLOEXEC);
            if (loop < 0) {
                problem = device + ": " + std::strerror(errno);
                continue;
            }
            loop_info64 info {};
            info.lo_flags = LO_FLAGS_AUTOCLEAR;
            if (ioctl(loop, LOOP_SET_FD, file) == 0) {
                if (ioctl(loop, LOOP_SET_STATUS64, &info) == 0)
                    m_loop = loop;
                else
                    ioctl(loop, LOOP_CLR_FD, 0);
            }
            if (m_loop < 0) {
                problem = device + ": " + std::strerror(errno);
                close(loop);
            }
        }
        if (file >= 0)
            close(file);
        close(control);
        return m_loop >= 0 ? std::string() : problem;
    }

    std::filesystem::path m_root;
    std::string m_problem;
    pid_t m_driver = -1;
    int m_loop = -1;
};

}
