/*
 * Sends one request line to the running program over a Unix socket and turns the answer into a
 * ControlReply. The constructor settles the socket path or keeps the reason why there is none, and
 * Send reports that reason later. Each Send opens its own connection, and Dump parses the text
 * that Send returns.
 */
#include "app/device/sim/control/ControlClient.h"

#include "app/device/sim/control/ControlFolder.h"
#include "app/device/sim/control/ControlSocket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hidsim {

ControlClient::ControlClient()
{
    std::string folder;
    // The client does not create the folder: a missing one is a sign that no program is serving
    // it. The path then stays empty, which Send takes as the mark of failure.
    if (ControlFolder(folder, m_folderError, false))
        m_socketPath = folder + "/" + kControlSocketName;
    else
        m_folderError += " (is the program running with --simulated-mouse?)";
}

ControlClient::ControlClient(std::string socketPath)
    : m_socketPath(std::move(socketPath))
{
}

ControlReply ControlClient::Send(const std::string& request) const
{
    if (m_socketPath.empty())
        return { false, m_folderError };
    sockaddr_un address {};
    if (!SocketAddress(m_socketPath, address))
        return { false, m_socketPath + ": path too long for a socket" };
    SocketHandle socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.Valid())
        return { false, std::string("socket: ") + std::strerror(errno) };
    if (connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return { false,
            m_socketPath + ": " + std::strerror(errno) + " (is the program running with --simulated-mouse?)" };
    // The limit holds for each wait for data, not for the whole answer.
    SetReceiveTimeout(socket.Get(), kReplyTimeoutMs);
    if (!WriteAll(socket.Get(), request + "\n"))
        return { false, std::string("sending the request: ") + std::strerror(errno) };
    // Closing the sending half marks the end of the request while the reply can still come in.
    shutdown(socket.Get(), SHUT_WR);
    std::string reply;
    if (!ReadAll(socket.Get(), reply, kMaxReplyLength))
        return { false, "no complete answer from the program" };
    // Given "ok\nwired.kind=receiver\n", status is "ok" and rest is the second line. Without a
    // line break the whole reply is the status.
    const size_t lineEnd = reply.find('\n');
    const std::string status = reply.substr(0, lineEnd);
    const std::string rest = lineEnd == std::string::npos ? std::string() : reply.substr(lineEnd + 1);
    if (status == kReplyOk)
        return { true, rest };
    // rfind from position 0 is a prefix test. The prefix ends in a space, so a bare "error" falls
    // through to the unexpected answer.
    if (status.rfind(kReplyError, 0) == 0)
        return { false, status.substr(std::strlen(kReplyError)) };
    return { false, "unexpected answer: " + status };
}

bool ControlClient::Dump(StateMap& state, std::string& error, const std::string& device) const
{
    const ControlReply reply = Send(device.empty() ? "dump" : "dump " + device);
    if (!reply.ok) {
        error = reply.text;
        return false;
    }
    // Cleared after the request has succeeded, so a failed request leaves the caller's map alone;
    // a parse error can leave it partly filled.
    state.clear();
    return ParseState(reply.text, state, error);
}

}
