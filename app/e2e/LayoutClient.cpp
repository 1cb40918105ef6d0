/*
 * Sends one request line over a Unix socket and waits for the one line that answers it. Ask
 * connects when needed, so a program that starts late or comes back is found again on the next
 * request. Bytes beyond a line's end stay in m_pending for the next read, until a disconnect drops
 * them.
 */
#include "app/e2e/LayoutClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace e2e {

LayoutClient::LayoutClient(std::string socketPath)
    : m_path(std::move(socketPath))
{
}

LayoutClient::~LayoutClient() { Disconnect(); }

bool LayoutClient::Connect()
{
    if (m_socket >= 0)
        return true;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating null, so one that fills the whole field is refused
    // too.
    if (m_path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
    m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return false;
    if (connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        Disconnect();
        return false;
    }
    return true;
}

void LayoutClient::Disconnect()
{
    if (m_socket >= 0)
        close(m_socket);
    m_socket = -1;
    m_pending.clear();
}

std::optional<std::string> LayoutClient::ReadLine(std::chrono::milliseconds limit)
{
    for (;;) {
        const size_t end = m_pending.find('\n');
        if (end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        // Each wait for more bytes gets the full limit anew.
        pollfd readable { m_socket, POLLIN, 0 };
        if (poll(&readable, 1, static_cast<int>(limit.count())) <= 0)
            return std::nullopt;
        char buffer[256];
        const ssize_t received = read(m_socket, buffer, sizeof buffer);
        if (received <= 0)
            return std::nullopt;
        m_pending.append(buffer, static_cast<size_t>(received));
    }
}

std::optional<std::string> LayoutClient::Ask(const std::string& request, std::chrono::milliseconds limit)
{
    if (!Connect())
        return std::nullopt;
    const std::string line = request + "\n";
    std::optional<std::string> answer;
    // MSG_NOSIGNAL makes send fail when the program has gone, where SIGPIPE would end the test.
    if (send(m_socket, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size()))
        answer = ReadLine(limit);
    // A late answer goes with the connection, never to the next request.
    if (!answer)
        Disconnect();
    return answer;
}

}
