/*
 * Wraps the socket calls so that both ends handle partial transfers, interrupted calls and size
 * limits alike. WriteAll and ReadAll loop until the data is through; ReadAll finishes when the
 * other end closes its sending side.
 */
#include "app/device/sim/control/ControlSocket.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hidsim {

SocketHandle::~SocketHandle()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
}

bool SocketAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // The size must stay below the array's, because the copy below includes the terminating zero.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void SetReceiveTimeout(int socket, int milliseconds)
{
    timeval timeout {};
    // 1500 ms becomes 1 s and 500000 µs.
    timeout.tv_sec = milliseconds / 1000;
    timeout.tv_usec = (milliseconds % 1000) * 1000;
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

bool WriteAll(int socket, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        // With MSG_NOSIGNAL a peer that has closed gives an error here instead of a SIGPIPE that
        // could end the process.
        const ssize_t count = send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        sent += static_cast<size_t>(count);
    }
    return true;
}

bool ReadAll(int socket, std::string& data, size_t limit)
{
    char buffer[4096];
    for (;;) {
        const ssize_t count = recv(socket, buffer, sizeof buffer, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        // Tested before appending, so data does not grow past the limit; exactly limit bytes still
        // pass.
        if (data.size() + static_cast<size_t>(count) > limit)
            return false;
        data.append(buffer, static_cast<size_t>(count));
    }
}

}
