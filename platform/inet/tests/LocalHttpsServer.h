#pragma once

// An HTTPS server of the test's own on 127.0.0.1 (a free port), with a key and a self-signed certificate
// made when it starts; the certificate file is what VEXTOR_EXTRA_CA_BUNDLE names for the client to trust
// it. Each path answers as the test set it; anything else gets 404.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct HttpsReply {
    int status = 200;
    std::string body;
    // Bytes of a repeating pattern sent after the body, for large transfers.
    std::size_t patternBytes = 0;
    // Content-Length announced: -1 the real length, -2 none (the end is the connection's close), else this.
    long long announcedLength = -1;
    // Only the headers, then silence until the server ends.
    bool stallAfterHeaders = false;
    // After this many bytes of the body the server waits for Release() (or its end).
    std::size_t holdAfter = static_cast<std::size_t>(-1);
    // A server that drips: with an interval, each dripBytes of the body go out on their own after this pause.
    std::chrono::milliseconds dripInterval { 0 };
    std::size_t dripBytes = 1;
    // Before the answer, an interim "100 Continue" every dripInterval until Release() (or the server's end).
    bool continuesFirst = false;
};

struct ReceivedRequest {
    std::string path;
    std::string userAgent;
    std::string head; // request line and headers as received
};

class LocalHttpsServer {
public:
    // certifiedAddress: the address the certificate names (another one than 127.0.0.1 makes the host check fail).
    explicit LocalHttpsServer(const std::string& certifiedAddress = "127.0.0.1");
    ~LocalHttpsServer();
    LocalHttpsServer(const LocalHttpsServer&) = delete;
    LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

    bool Running() const { return m_listener >= 0; }
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const;
    const std::string& CertificateFile() const { return m_certificateFile; }

    void Serve(const std::string& path, HttpsReply reply);
    std::vector<ReceivedRequest> Requests() const;
    // Waits until a reply sits at its hold point; false after the time-out.
    bool WaitUntilHolding(std::chrono::milliseconds timeout);
    // When the last reply to reach its hold point began to send the bytes before it: no client had them earlier, so
    // a client's silence since its last byte is no longer than the time since then. Nothing before a hold.
    std::optional<std::chrono::steady_clock::time_point> LastSendBeforeHold() const;
    void Release();

private:
    struct Tls;
    void AcceptLoop();
    void Answer(int socket);
    // sendStarted: when the bytes before the hold began to go out.
    bool WaitForRelease(std::chrono::steady_clock::time_point sendStarted);
    // Waits the pause unless the server ends or releases meanwhile; false when it ends.
    bool Pause(std::chrono::milliseconds pause);
    bool Released();

    std::unique_ptr<Tls> m_tls;
    std::string m_folder;
    std::string m_certificateFile;
    int m_listener = -1;
    int m_wake = -1;
    int m_port = 0;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<std::string, HttpsReply> m_replies;
    std::vector<ReceivedRequest> m_requests;
    std::set<int> m_openSockets;
    bool m_stopping = false;
    bool m_released = false;
    int m_holding = 0;
    std::optional<std::chrono::steady_clock::time_point> m_lastSendBeforeHold;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

// A TCP listener on 127.0.0.1 that takes connections and never answers the TLS handshake.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    std::string Url(const std::string& path) const;
    // Whether a client's connection waits to be taken, which this listener never does.
    bool ConnectionWaiting() const;

private:
    int m_socket = -1;
    int m_port = 0;
};

}
