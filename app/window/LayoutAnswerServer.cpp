// The test builds' layout answers: a thread that listens on a Unix socket in the runtime folder and
// hands each request to the window's thread, where the controls live.
#include "app/window/LayoutAnswers.h"

#include "platform/base/Event.h"
#include "platform/base/KernelObject.h"
#include "platform/window/HandOver.h"
#include "ui/core/MDialog.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// A request longer than this is no request of ours.
constexpr size_t kLongestRequest = 256;

// Owns the listening socket, its file and the thread that serves it. Clients are served one after
// another on that thread, while each answer is worked out on the window's thread. The destructor
// signals the event descriptor, which is polled beside the listener and the client, and releases
// the rest once the thread has ended.
class LayoutAnswerServer final : public LayoutAnswers {
public:
    LayoutAnswerServer(DUI::MDialog& window, int listener, std::string path)
        : m_window(window)
        , m_listener(listener)
        , m_path(std::move(path))
        , m_stop(eventfd(0, EFD_CLOEXEC))
        , m_ended(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        m_thread = std::thread([this] {
            Serve();
            SetEvent(m_ended);
        });
    }

    ~LayoutAnswerServer() override
    {
        // The count is never read back, so the descriptor stays readable: Converse leaves on it,
        // and then Serve does too.
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_stop, &one, sizeof one);
        // The thread may wait for this one to take a request: it is served while the thread ends.
        WaitServingHandOvers(m_ended, INFINITE);
        // The thread uses the descriptors until it ends, so they are closed only after the join.
        m_thread.join();
        CloseHandle(m_ended);
        close(m_stop);
        close(m_listener);
        unlink(m_path.c_str());
    }

private:
    // Waits until the descriptor can be read; false once the server is to stop.
    bool WaitReadable(int descriptor)
    {
        pollfd waits[] = { { descriptor, POLLIN, 0 }, { m_stop, POLLIN, 0 } };
        // A signal only interrupts the wait, which starts again; another failure ends the server
        // like a stop.
        while (poll(waits, 2, -1) < 0) {
            if (errno != EINTR)
                return false;
        }
        // A stop wins even when the descriptor can be read as well.
        return !waits[1].revents;
    }

    void Serve()
    {
        while (WaitReadable(m_listener)) {
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            if (FromThisUser(client))
                Converse(client);
            close(client);
        }
    }

    static bool FromThisUser(int client)
    {
        ucred peer {};
        socklen_t size = sizeof peer;
        // A client whose user id can't be read is turned away like one of another user.
        return getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
    }

    // One answer line per request line, until the client hangs up.
    void Converse(int client)
    {
        std::string pending;
        char buffer[128];
        while (WaitReadable(client)) {
            const ssize_t received = read(client, buffer, sizeof buffer);
            if (received <= 0)
                return;
            pending.append(buffer, static_cast<size_t>(received));
            // One read may bring several requests or part of one: after "focus\nwor" the first is
            // answered and "wor" waits for its line break.
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                if (!Reply(client, Answer(pending.substr(0, end))))
                    return;
                pending.erase(0, end + 1);
            }
            // Complete lines are already taken out, so this measures the unfinished one: 256 bytes
            // still wait, 257 end the connection.
            if (pending.size() > kLongestRequest) {
                Reply(client, "error request too long");
                return;
            }
        }
    }

    std::string Answer(const std::string& request)
    {
        std::string answer = "none";
        // The lambda writes to this frame's variables, so the call must not return before it has
        // run or been dropped.
        RunOnWindowThread(m_window.GetSafeHwnd(), [&] { answer = AnswerLayoutRequest(m_window, request); });
        return answer;
    }

    static bool Reply(int client, std::string answer)
    {
        answer += '\n';
        for (size_t sent = 0; sent < answer.size();) {
            // A send may take only part of the answer, so the loop goes on from there.
            // MSG_NOSIGNAL turns a client's hang-up into an error instead of a SIGPIPE that would
            // end the program.
            const ssize_t written = send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (written <= 0)
                return false;
            sent += static_cast<size_t>(written);
        }
        return true;
    }

    DUI::MDialog& m_window;
    int m_listener;
    std::string m_path;
    int m_stop;
    HANDLE m_ended;
    std::thread m_thread;
};

int Listen(const std::string& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The terminating null must fit too, so a path as long as the array is refused.
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return -1;
    // bind fails when a file already exists at the path, such as one left by a process with the
    // same id that did not end normally.
    unlink(path.c_str());
    // The mode is set before listening starts, as no client can connect until then.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || chmod(path.c_str(), 0600) != 0
        || listen(listener, 4) != 0) {
        close(listener);
        return -1;
    }
    return listener;
}

}

std::unique_ptr<LayoutAnswers> AnswerLayoutQueries(DUI::MDialog& window)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return nullptr;
    const std::string path = LayoutSocketPath(runtime, getpid());
    const int listener = Listen(path);
    if (listener < 0)
        return nullptr;
    return std::make_unique<LayoutAnswerServer>(window, listener, path);
}
