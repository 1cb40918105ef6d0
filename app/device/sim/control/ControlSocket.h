#pragma once

// What the two ends of the control socket share: the reply's first words, the bounds, and the small
// socket helpers.
#include <sys/un.h>

#include <cstddef>
#include <string>

namespace hidsim {

inline constexpr const char* kReplyOk = "ok";
inline constexpr const char* kReplyError = "error ";
inline constexpr size_t kMaxRequestLength = 4096;
// A dump with a firmware image in it stays far below.
inline constexpr size_t kMaxReplyLength = 16 * 1024 * 1024;

// Owns a socket descriptor.
class SocketHandle {
public:
    explicit SocketHandle(int descriptor = -1)
        : m_descriptor(descriptor)
    {
    }
    ~SocketHandle();
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;

    bool Valid() const { return m_descriptor >= 0; }
    int Get() const { return m_descriptor; }

private:
    int m_descriptor;
};

// False when the path does not fit a socket address.
bool SocketAddress(const std::string& path, sockaddr_un& address);
void SetReceiveTimeout(int socket, int milliseconds);
bool WriteAll(int socket, const std::string& data);
// Everything up to the end of the stream; false past the limit, on an error or a time-out.
bool ReadAll(int socket, std::string& data, size_t limit);

}
