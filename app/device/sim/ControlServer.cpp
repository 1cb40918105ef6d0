#include "app/device/sim/ControlServer.h"

#include "app/device/sim/ControlRequest.h"
#include "app/device/sim/control/ControlSocket.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace hidsim {

namespace {

    constexpr int kBacklog = 4;
    // Connections whose requests are read side by side; more wait in the backlog.
    constexpr size_t kMaxClients = 16;

    using Clock = std::chrono::steady_clock;

    bool SameUser(int socket)
    {
        ucred peer {};
        socklen_t length = sizeof peer;
        return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
    }

    void SetSendTimeout(int socket, int milliseconds)
    {
        timeval timeout {};
        timeout.tv_sec = milliseconds / 1000;
        timeout.tv_usec = (milliseconds % 1000) * 1000;
        setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    }

    // Another program's live socket is left alone; a stale one (its program ended) is replaced.
    bool ClearStaleSocket(const std::string& path, const sockaddr_un& address, std::string& error)
    {
        struct stat status { };
        if (lstat(path.c_str(), &status) != 0)
            return errno == ENOENT;
        if (!S_ISSOCK(status.st_mode)) {
            error = path + ": something other than a socket stands there";
            return false;
        }
        SocketHandle probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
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
    ~Shared()
    {
        if (listener >= 0)
            close(listener);
        if (wake >= 0)
            close(wake);
    }

    // One connection whose request is still coming.
    struct Client {
        explicit Client(int descriptor)
            : socket(descriptor)
            , deadline(Clock::now() + std::chrono::milliseconds(kClientTimeoutMs))
        {
        }
        SocketHandle socket;
        std::string request;
        Clock::time_point deadline;
    };

    // The requests of several clients are read as their bytes come, so that one that sends nothing holds up
    // no other; each is answered once its line is whole.
    void Serve()
    {
        std::vector<std::unique_ptr<Client>> clients;
        for (;;) {
            std::vector<pollfd> watched { { wake, POLLIN, 0 } };
            const bool accepting = clients.size() < kMaxClients;
            if (accepting)
                watched.push_back({ listener, POLLIN, 0 });
            for (const auto& client : clients)
                watched.push_back({ client->socket.Get(), POLLIN, 0 });
            if (poll(watched.data(), watched.size(), TimeUntilFirstDeadline(clients)) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (watched[0].revents != 0)
                break;
            const size_t firstClient = accepting ? 2 : 1;
            for (size_t i = clients.size(); i-- > 0;) {
                Client& client = *clients[i];
                bool open = true;
                if (watched[firstClient + i].revents != 0)
                    open = ReadMore(client);
                else if (Clock::now() >= client.deadline)
                    open = RefuseRequest(client);
                if (!open)
                    clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
            }
            if (accepting && (watched[1].revents & POLLIN) != 0) {
                const int descriptor = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                auto client = std::make_unique<Client>(descriptor);
                if (descriptor >= 0 && SameUser(descriptor))
                    clients.push_back(std::move(client));
            }
        }
        std::lock_guard guard(lock);
        done = true;
        ended.notify_all();
    }

    static int TimeUntilFirstDeadline(const std::vector<std::unique_ptr<Client>>& clients)
    {
        if (clients.empty())
            return -1;
        Clock::time_point first = clients.front()->deadline;
        for (const auto& client : clients)
            first = std::min(first, client->deadline);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(first - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left + 1, 0, kClientTimeoutMs));
    }

    // Takes what the client sent; false once it was answered or is to be dropped.
    bool ReadMore(Client& client)
    {
        char buffer[512];
        const ssize_t count = recv(client.socket.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (count < 0)
            return false;
        client.request.append(buffer, static_cast<size_t>(count));
        const size_t end = client.request.find('\n');
        if (end == std::string::npos && client.request.size() > kMaxRequestLength)
            return RefuseRequest(client);
        // A request ends at its newline, or where the client closed its side.
        if (end == std::string::npos && count > 0)
            return true;
        Reply(client.socket.Get(), AnswerControlRequest(registry, client.request.substr(0, end)));
        return false;
    }

    // A request too long, or not whole in time: told, and the connection ends.
    static bool RefuseRequest(const Client& client)
    {
        Reply(client.socket.Get(),
            std::string(kReplyError) + "the request is not one line of at most " + std::to_string(kMaxRequestLength)
                + " bytes\n");
        return false;
    }

    static void Reply(int socket, const std::string& answer)
    {
        SetSendTimeout(socket, kClientTimeoutMs);
        WriteAll(socket, answer);
    }

    DeviceRegistry& registry;
    std::string path;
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
