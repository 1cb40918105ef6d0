#pragma once

// Things at a file's place that a reader must refuse without waiting on them or reading them whole: a FIFO that
// no one writes to, a link to /dev/zero and a sparse file of 130 MB. A read that comes back waits, grows without end
// or takes long, so the checks run where a deadline holds: in a child process, or beside a watchdog that opens the
// FIFO's other end once the deadline has passed.
#include "platform/base/tests/HelperProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// Long enough for a loaded machine to refuse a file, far shorter than a read that waits for ever.
inline constexpr std::chrono::seconds kRefusalDeadline { 10 };

class HostileFiles {
public:
    static constexpr std::uintmax_t kLargeFileBytes = 130ull << 20;

    enum class Kind { Fifo, ZeroLink, LargeFile };
    static constexpr Kind kKinds[] = { Kind::Fifo, Kind::ZeroLink, Kind::LargeFile };

    struct File {
        Kind kind;
        const char* what;
        std::filesystem::path path;
    };

    static const char* Describe(Kind kind)
    {
        switch (kind) {
        case Kind::Fifo:
            return "a FIFO without a writer";
        case Kind::ZeroLink:
            return "a link to /dev/zero";
        case Kind::LargeFile:
            break;
        }
        return "a sparse file of 130 MB";
    }

    // Puts one at the path, where nothing is yet; true when it is there.
    static bool Make(Kind kind, const std::filesystem::path& path)
    {
        switch (kind) {
        case Kind::Fifo:
            return mkfifo(path.c_str(), 0600) == 0;
        case Kind::ZeroLink:
            return symlink("/dev/zero", path.c_str()) == 0;
        case Kind::LargeFile:
            break;
        }
        const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool sized = descriptor >= 0 && ftruncate(descriptor, static_cast<off_t>(kLargeFileBytes)) == 0;
        if (descriptor >= 0)
            close(descriptor);
        return sized;
    }

    // One of each in the folder, named fifo, zero and large with the extension (".lan").
    HostileFiles(const std::filesystem::path& folder, const std::string& extension)
    {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const char* names[] = { "fifo", "zero", "large" };
        m_ready = !error;
        for (size_t i = 0; i < std::size(kKinds); ++i) {
            m_files.push_back({ kKinds[i], Describe(kKinds[i]), folder / (names[i] + extension) });
            m_ready = Make(kKinds[i], m_files.back().path) && m_ready;
        }
    }

    bool Ready() const { return m_ready; }
    const std::vector<File>& Files() const { return m_files; }

private:
    std::vector<File> m_files;
    bool m_ready = false;
};

// Lets the process take at most that much more address space, so that a read growing without end fails soon
// instead of filling the machine's memory.
inline void LimitGrowth(std::uintmax_t bytes)
{
    std::uintmax_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const auto limit = static_cast<rlim_t>(pages * static_cast<std::uintmax_t>(sysconf(_SC_PAGESIZE)) + bytes);
    const rlimit bound { limit, limit };
    setrlimit(RLIMIT_AS, &bound);
}

// Runs the body in a child process and waits for it until the deadline. The body's answer (empty for success,
// otherwise what went wrong); nothing when it did not end in time (it is killed then), outgrew its bound of 1 GiB
// or died. Keep answers short.
inline std::optional<std::string> RunInChildWithin(
    std::chrono::milliseconds deadline, const std::function<std::string()>& body)
{
    int answer[2];
    if (pipe2(answer, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = testing_support::ForkHelper();
    if (child == 0) {
        close(answer[0]);
        LimitGrowth(1ull << 30);
        const std::string said = body();
        const bool written = write(answer[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        _exit(written ? 0 : 1);
    }
    close(answer[1]);
    if (child < 0) {
        close(answer[0]);
        return std::nullopt;
    }
    const int exited = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    pollfd wait { exited, POLLIN, 0 };
    const bool ended = exited >= 0 && poll(&wait, 1, static_cast<int>(deadline.count())) == 1;
    if (!ended)
        kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (exited >= 0)
        close(exited);
    std::string said;
    char block[4096];
    for (ssize_t count; (count = read(answer[0], block, sizeof block)) > 0;)
        said.append(block, static_cast<size_t>(count));
    close(answer[0]);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return said;
}

// For work that must stay in this process (a window's thread): once the deadline has passed without Done(), it
// opens the FIFO's writing end and closes it, so that a reader waiting on the FIFO goes on and meets its end; or,
// to free a writer, it opens the reading end and drains it until Done().
class FifoWatchdog {
public:
    enum class Waiting { Reader, Writer };

    FifoWatchdog(const std::filesystem::path& fifo, std::chrono::milliseconds deadline = kRefusalDeadline,
        Waiting waiting = Waiting::Reader)
        : m_thread([this, fifo, deadline, waiting] { Watch(fifo, deadline, waiting); })
    {
    }
    FifoWatchdog(const std::filesystem::path& fifo, Waiting waiting)
        : FifoWatchdog(fifo, kRefusalDeadline, waiting)
    {
    }
    ~FifoWatchdog()
    {
        Done();
        m_thread.join();
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    void Done()
    {
        std::lock_guard guard(m_lock);
        m_done = true;
        m_changed.notify_all();
    }
    // True when the deadline passed first: the reader was waiting on the FIFO.
    bool Fired() const
    {
        std::lock_guard guard(m_lock);
        return m_fired;
    }

private:
    void Watch(const std::filesystem::path& fifo, std::chrono::milliseconds deadline, Waiting waiting)
    {
        std::unique_lock guard(m_lock);
        if (m_changed.wait_for(guard, deadline, [this] { return m_done; }))
            return;
        m_fired = true;
        if (waiting == Waiting::Writer) {
            const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            char sink[4096];
            while (!m_done) {
                while (reader >= 0 && read(reader, sink, sizeof sink) > 0) { }
                m_changed.wait_for(guard, std::chrono::milliseconds(50), [this] { return m_done; });
            }
            if (reader >= 0)
                close(reader);
            return;
        }
        // Until the reader is done: it may not have reached the FIFO yet, or may come back to it.
        while (!m_done) {
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                close(writer);
            m_changed.wait_for(guard, std::chrono::milliseconds(50), [this] { return m_done; });
        }
    }

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_done = false;
    bool m_fired = false;
    std::thread m_thread;
};

}
