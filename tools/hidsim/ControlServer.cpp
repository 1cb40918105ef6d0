/*
 * Serves control requests for a device registry on a Unix domain socket, one client at a time on a
 * separate thread. Start prepares the socket file, the listener and an eventfd, then launches the
 * thread, which polls both descriptors; a client sends one line and gets one reply. Stop signals
 * the eventfd and waits a limited time for the loop to end. Both sides hold Shared through a
 * shared_ptr, so a thread that Stop had to leave behind still has its descriptors and lock.
 */
#include "tools/hidsim/ControlServer.h"

#include "tools/hidsim/ControlRequest.h"
#include "tools/hidsim/control/ControlSocket.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace hidsim {

namespace {

    constexpr int kBacklog = 4;

    // The request line: up to the first newline, or all the client sent before it closed its side.
    bool ReadRequest(int socket, std::string& request)
    {
        char buffer[512];
        while (request.find('\n') == std::string::npos) {
            const ssize_t count = recv(socket, buffer, sizeof buffer, 0);
            if (count < 0 && errno == EINTR)
                continue;
            // A client that stays silent past the receive time-out set in Answer ends here too.
            if (count < 0)
                return false;
            if (count == 0)
                break;
            request.append(buffer, static_cast<size_t>(count));
            // The check follows the append, so the text can exceed the limit by at most one buffer
            // of 512 bytes before it is refused.
            if (request.size() > kMaxRequestLength)
                return false;
        }
        // Without a newline find returns npos, and substr then keeps the whole text.
        request = request.substr(0, request.find('\n'));
        return true;
    }

    bool SameUser(int socket)
    {
        // The kernel supplies these credentials, not the client. A failed query counts as another
        // user.
        ucred peer {};
        socklen_t length = sizeof peer;
        return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
    }

    void SetSendTimeout(int socket, int milliseconds)
    {
        timeval timeout {};
        timeout.tv_sec = milliseconds / 1000;
        // The microseconds must stay below one million: 1500 ms becomes 1 s and 500000 us.
        timeout.tv_usec = (milliseconds % 1000) * 1000;
        setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    }

    // Another program's live socket is left alone; a stale one (its program ended) is replaced.
    bool ClearStaleSocket(const std::string& path, const sockaddr_un& address, std::string& error)
    {
        struct stat status { };
        // lstat does not follow links, so a symbolic link at the path is refused below even if it
        // leads to a socket.
        if (lstat(path.c_str(), &status) != 0)
            return errno == ENOENT;
        if (!S_ISSOCK(status.st_mode)) {
            error = path + ": something other than a socket stands there";
            return false;
        }
        SocketHandle probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        // A socket file outlives its program and then refuses connections, yet bind would still
        // fail while the file stands; hence the unlink.
        if (probe.Valid() && connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            error = path + ": another program serves it";
            return false;
        }
        unlink(path.c_str());
        return true;
    }

}

// What the serving thread uses; it outlives the server when a stop gives up on a request in progress.
struct ControlServer::Shared {
    Shared(DeviceRegistry& registry, std::string path)
        : registry(registry)
        , path(std::move(path))
    {
    }
    // Runs when the last holder lets go, be it the server, the thread or a Start that failed
    // halfway, in which case a descriptor may still be -1.
    ~Shared()
    {
        if (listener >= 0)
            close(listener);
        if (wake >= 0)
            close(wake);
    }

    void Serve()
    {
        pollfd watched[2] = { { listener, POLLIN, 0 }, { wake, POLLIN, 0 } };
        for (;;) {
            if (poll(watched, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            // Looked at before the listener, so a stop wins over clients that are waiting.
            if (watched[1].revents != 0)
                break;
            if ((watched[0].revents & POLLIN) == 0)
                continue;
            SocketHandle client(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
            if (client.Valid())
                Answer(client.Get());
        }
        std::lock_guard guard(lock);
        done = true;
        ended.notify_all();
    }

    void Answer(int client)
    {
        if (!SameUser(client))
            return;
        // Clients are served in turn, so without time-outs one stuck client would hold up the
        // others and Stop.
        SetReceiveTimeout(client, kClientTimeoutMs);
        SetSendTimeout(client, kClientTimeoutMs);
        std::string request;
        if (!ReadRequest(client, request)) {
            WriteAll(client,
                std::string(kReplyError) + "the request is not one line of at most " + std::to_string(kMaxRequestLength)
                    + " bytes\n");
            return;
        }
        WriteAll(client, AnswerControlRequest(registry, request));
    }

    // Only a reference: the registry must outlive the thread, a detached one included.
    DeviceRegistry& registry;
    std::string path;
    // Identifies the socket file that Start created, so that Stop removes no other.
    ino_t inode = 0;
    int listener = -1;
    int wake = -1;
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread thread;
};

ControlServer::ControlServer(DeviceRegistry& registry)
    : m_registry(registry)
{
}

ControlServer::~ControlServer() { Stop(); }

bool ControlServer::Start(const std::string& socketPath, std::string& error)
{
    // A server still running here would otherwise answer the probe in ClearStaleSocket and block
    // its own restart.
    Stop();
    auto shared = std::make_shared<Shared>(m_registry, socketPath);
    sockaddr_un address {};
    if (!SocketAddress(socketPath, address)) {
        error = socketPath + ": path too long for a socket";
        return false;
    }
    if (!ClearStaleSocket(socketPath, address, error))
        return false;
    shared->listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    shared->wake = eventfd(0, EFD_CLOEXEC);
    struct stat status { };
    // The mode is set between bind and listen: nobody can connect before listen, so no client gets
    // in under the wider default mode.
    if (shared->listener < 0 || shared->wake < 0
        || bind(shared->listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || chmod(socketPath.c_str(), 0600) != 0 || listen(shared->listener, kBacklog) != 0
        || stat(socketPath.c_str(), &status) != 0) {
        error = socketPath + ": " + std::strerror(errno);
        return false;
    }
    shared->inode = status.st_ino;
    shared->thread = std::thread([shared] { shared->Serve(); });
    m_shared = std::move(shared);
    return true;
}

void ControlServer::Stop()
{
    if (!m_shared)
        return;
    std::shared_ptr<Shared> shared = std::move(m_shared);
    const std::uint64_t one = 1;
    if (write(shared->wake, &one, sizeof one) == sizeof one) {
        std::unique_lock guard(shared->lock);
        // The done flag covers a thread that ended before the wait began. After a time-out the
        // thread stays joinable and must be detached, since destroying a joinable std::thread
        // terminates the program.
        if (shared->ended.wait_for(guard, std::chrono::milliseconds(kStopWaitMs), [&shared] { return shared->done; })) {
            guard.unlock();
            shared->thread.join();
        }
    }
    // A request that waits on the program's window as the process ends is left to end with it.
    if (shared->thread.joinable())
        shared->thread.detach();
    // The path may have been taken over by a later program meanwhile.
    struct stat status { };
    if (stat(shared->path.c_str(), &status) == 0 && status.st_ino == shared->inode)
        unlink(shared->path.c_str());
}

}
