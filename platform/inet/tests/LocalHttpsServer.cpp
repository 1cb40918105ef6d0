/*
 * Runs a small TLS server on threads of the test process and plays back scripted HTTP replies,
 * with stalls, holds and false lengths on request. The constructor makes a key and certificate,
 * opens a loopback listener and starts AcceptLoop(), which hands connections to threads running
 * Answer(). Answer() records the request, copies the reply for its path and sends it piece by
 * piece, while the test steers it through Serve(), WaitUntilHolding() and Release(). m_lock guards
 * the replies, requests, open sockets and flags, and m_changed announces changes of the flags and
 * the hold count. The destructor sets m_stopping first, then wakes and joins the threads, and only
 * then closes the listener and the wake descriptor.
 */
#include "LocalHttpsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace testing_support {

// Named, not anonymous: the members of LocalHttpsServer::Tls use them.
namespace tls {
    // These deleters let unique_ptr release OpenSSL objects, so an early return frees whatever was
    // built up to then.
    struct KeyFree {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    struct CertificateFree {
        void operator()(X509* certificate) const { X509_free(certificate); }
    };
    struct ContextFree {
        void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
    };
    struct SslFree {
        void operator()(SSL* ssl) const { SSL_free(ssl); }
    };

}
using namespace tls;

namespace {

    // The size is checked before each read of up to 4096 bytes, so a head can reach 16383 + 4096 =
    // 20479 bytes at most.
    constexpr std::size_t kMaxRequestHead = 16384;
    constexpr std::size_t kPatternChunk = 65536;

    // The certificate stands as both issuer and subject in the context because it signs itself.
    // X509_add_ext() stores a copy, so the extension is freed here whether or not it was added.
    bool AddExtension(X509* certificate, int nid, const char* value)
    {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        if (!extension)
            return false;
        const bool added = X509_add_ext(certificate, extension, -1) == 1;
        X509_EXTENSION_free(extension);
        return added;
    }

    // Returns null when an extension or the signature fails. The extensions go in before
    // X509_sign(), because the signature covers them.
    std::unique_ptr<X509, CertificateFree> SelfSigned(EVP_PKEY* key, const std::string& address)
    {
        std::unique_ptr<X509, CertificateFree> certificate(X509_new());
        unsigned char serial[8];
        RAND_bytes(serial, sizeof(serial));
        // With the top bit cleared the serial stays below 2^63 and fits eight bytes as a positive
        // integer.
        serial[0] &= 0x7F;
        BIGNUM* number = BN_bin2bn(serial, sizeof(serial), nullptr);
        BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
        BN_free(number);
        // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
        X509_set_version(certificate.get(), 2);
        X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
        X509_set_pubkey(certificate.get(), key);
        X509_NAME* name = X509_get_subject_name(certificate.get());
        X509_NAME_add_entry_by_txt(
            name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(address.c_str()), -1, -1, 0);
        X509_set_issuer_name(certificate.get(), name);
        // A client that connects to an IP address looks for it among the IP entries of the
        // alternative names.
        const std::string alternativeName = "IP:" + address;
        if (!AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE")
            || !AddExtension(certificate.get(), NID_subject_alt_name, alternativeName.c_str())
            || X509_sign(certificate.get(), key, EVP_sha256()) == 0)
            return nullptr;
        return certificate;
    }

    // The port stays 0 in the bind, so the system picks a free one, and getsockname() writes it
    // back into address. On failure the result is -1 and port is left as it was.
    int ListenOnLoopback(int& port)
    {
        int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket < 0)
            return -1;
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(socket, 16) != 0
            || getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            close(socket);
            return -1;
        }
        port = ntohs(address.sin_port);
        return socket;
    }

    std::string Reason(int status)
    {
        switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        default:
            return "Status";
        }
    }

    // The name must be given in lower case, since only the head is lowered. The leading line break
    // ties the match to the start of a line, and the value is cut from the untouched head so that
    // it keeps its case. A missing header gives an empty string.
    std::string HeaderValue(const std::string& head, const std::string& name)
    {
        std::string lower = head;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        const std::string key = "\r\n" + name + ":";
        const size_t found = lower.find(key);
        if (found == std::string::npos)
            return {};
        size_t start = found + key.size();
        while (start < head.size() && head[start] == ' ')
            ++start;
        return head.substr(start, head.find("\r\n", start) - start);
    }

}

struct LocalHttpsServer::Tls {
    std::unique_ptr<EVP_PKEY, KeyFree> key;
    std::unique_ptr<X509, CertificateFree> certificate;
    std::unique_ptr<SSL_CTX, ContextFree> context;
};

LocalHttpsServer::LocalHttpsServer(const std::string& certifiedAddress)
    : m_tls(std::make_unique<Tls>())
{
    // A client that gives up mid-answer must not end the test program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    char pattern[] = "/tmp/vextor-https-XXXXXX";
    // Each early return from here on leaves m_listener at -1, which is how Running() reports the
    // failure.
    if (!mkdtemp(pattern))
        return;
    m_folder = pattern;
    m_certificateFile = m_folder + "/server.pem";
    m_tls->key.reset(EVP_EC_gen("P-256"));
    if (!m_tls->key)
        return;
    m_tls->certificate = SelfSigned(m_tls->key.get(), certifiedAddress);
    if (!m_tls->certificate)
        return;
    if (FILE* file = std::fopen(m_certificateFile.c_str(), "w")) {
        PEM_write_X509(file, m_tls->certificate.get());
        std::fclose(file);
    }
    m_tls->context.reset(SSL_CTX_new(TLS_server_method()));
    if (!m_tls->context || SSL_CTX_use_certificate(m_tls->context.get(), m_tls->certificate.get()) != 1
        || SSL_CTX_use_PrivateKey(m_tls->context.get(), m_tls->key.get()) != 1)
        return;
    SSL_CTX_set_min_proto_version(m_tls->context.get(), TLS1_2_VERSION);
    m_wake = eventfd(0, EFD_CLOEXEC);
    m_listener = ListenOnLoopback(m_port);
    // The thread uses the context, the listener and the wake descriptor, so it starts only after
    // all of them are set.
    if (m_listener >= 0)
        m_acceptor = std::thread([this] { AcceptLoop(); });
}

LocalHttpsServer::~LocalHttpsServer()
{
    {
        // Flag and shutdowns share one lock: AcceptLoop() has either put its socket in the set
        // already or will see m_stopping and close it. The lock must be let go before the joins,
        // because Answer() takes it to finish.
        std::lock_guard guard(m_lock);
        m_stopping = true;
        // Connections blocked in a read or write end at once.
        for (int socket : m_openSockets)
            shutdown(socket, SHUT_RDWR);
    }
    m_changed.notify_all();
    // The acceptor polls without a time-out, so it needs this write to notice the end.
    if (m_wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = write(m_wake, &one, sizeof(one));
    }
    // The acceptor is joined first because it adds to m_connections; after that the vector can be
    // walked without the lock.
    if (m_acceptor.joinable())
        m_acceptor.join();
    for (std::thread& connection : m_connections)
        connection.join();
    if (m_listener >= 0)
        close(m_listener);
    if (m_wake >= 0)
        close(m_wake);
    if (!m_folder.empty())
        std::filesystem::remove_all(m_folder);
}

std::string LocalHttpsServer::Url(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

void LocalHttpsServer::Serve(const std::string& path, HttpsReply reply)
{
    std::lock_guard guard(m_lock);
    m_replies[path] = std::move(reply);
}

std::vector<ReceivedRequest> LocalHttpsServer::Requests() const
{
    std::lock_guard guard(m_lock);
    return m_requests;
}

bool LocalHttpsServer::WaitUntilHolding(std::chrono::milliseconds timeout)
{
    std::unique_lock guard(m_lock);
    return m_changed.wait_for(guard, timeout, [this] { return m_holding > 0; });
}

void LocalHttpsServer::Release()
{
    {
        std::lock_guard guard(m_lock);
        // The flag is never taken back, so later holds on this server pass at once, too briefly
        // for WaitUntilHolding() to see them.
        m_released = true;
    }
    m_changed.notify_all();
}

bool LocalHttpsServer::Pause(std::chrono::milliseconds pause)
{
    std::unique_lock guard(m_lock);
    // Waiting on m_changed instead of sleeping lets the destructor cut the pause short.
    m_changed.wait_for(guard, pause, [this] { return m_stopping; });
    return !m_stopping;
}

bool LocalHttpsServer::Released()
{
    std::lock_guard guard(m_lock);
    return m_released;
}

std::optional<std::chrono::steady_clock::time_point> LocalHttpsServer::LastSendBeforeHold() const
{
    std::lock_guard guard(m_lock);
    return m_lastSendBeforeHold;
}

bool LocalHttpsServer::WaitForRelease(std::chrono::steady_clock::time_point sendStarted)
{
    std::unique_lock guard(m_lock);
    m_lastSendBeforeHold = sendStarted;
    // The count is raised and announced before the wait, so WaitUntilHolding() returns while the
    // reply is still held. False tells the caller to send nothing more.
    ++m_holding;
    m_changed.notify_all();
    m_changed.wait(guard, [this] { return m_released || m_stopping; });
    --m_holding;
    return !m_stopping;
}

void LocalHttpsServer::AcceptLoop()
{
    for (;;) {
        pollfd waits[2] = { { m_listener, POLLIN, 0 }, { m_wake, POLLIN, 0 } };
        if (poll(waits, 2, -1) < 0)
            continue;
        if (waits[1].revents)
            return;
        const int socket = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        std::lock_guard guard(m_lock);
        if (m_stopping) {
            close(socket);
            return;
        }
        m_openSockets.insert(socket);
        m_connections.emplace_back([this, socket] { Answer(socket); });
    }
}

// Serves one request on one connection. A failed handshake leaves head empty, so no path is found
// and nothing is recorded in m_requests.
void LocalHttpsServer::Answer(int socket)
{
    std::unique_ptr<SSL, SslFree> ssl(SSL_new(m_tls->context.get()));
    std::string head;
    if (ssl && SSL_set_fd(ssl.get(), socket) == 1 && SSL_accept(ssl.get()) == 1) {
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead) {
            const int count = SSL_read(ssl.get(), buffer, sizeof(buffer));
            if (count <= 0)
                break;
            head.append(buffer, static_cast<size_t>(count));
        }
    }
    // The path lies between the first two spaces: in "GET /vextor/version HTTP/1.1" they are at 3
    // and 19, which gives 15 characters from position 4.
    const size_t pathStart = head.find(' ');
    const size_t pathEnd = pathStart == std::string::npos ? pathStart : head.find(' ', pathStart + 1);
    if (pathEnd != std::string::npos) {
        const std::string path = head.substr(pathStart + 1, pathEnd - pathStart - 1);
        HttpsReply reply { 404, "not found" };
        {
            std::lock_guard guard(m_lock);
            // Recorded before a byte of the answer goes out, so a test can watch Requests() to
            // learn that a request is waiting. The reply is copied, so a later Serve() does not
            // change it midway.
            m_requests.push_back({ path, HeaderValue(head, "user-agent"), head });
            if (auto found = m_replies.find(path); found != m_replies.end())
                reply = found->second;
        }
        const long long realLength = static_cast<long long>(reply.body.size() + reply.patternBytes);
        std::string headers
            = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\nConnection: close\r\n";
        if (reply.announcedLength != -2)
            headers += "Content-Length: "
                + std::to_string(reply.announcedLength == -1 ? realLength : reply.announcedLength) + "\r\n";
        headers += "\r\n";
        bool sending = true;
        constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        while (sending && reply.continuesFirst && !Released()) {
            sending = SSL_write(ssl.get(), kContinue, static_cast<int>(sizeof(kContinue) - 1)) > 0
                && Pause(reply.dripInterval);
        }
        auto sendStarted = std::chrono::steady_clock::now();
        sending = sending && SSL_write(ssl.get(), headers.data(), static_cast<int>(headers.size())) > 0;
        // Even after Release() no body follows a stall; the connection just ends.
        if (sending && reply.stallAfterHeaders) {
            WaitForRelease(sendStarted);
            sending = false;
        }
        const size_t total = static_cast<size_t>(realLength);
        // The pattern repeats the alphabet, from the end of the body on.
        std::string pattern;
        // The extra 26 bytes let a full chunk be copied from any offset 0 to 25 in one go.
        while (pattern.size() < kPatternChunk + 26)
            pattern += "abcdefghijklmnopqrstuvwxyz";
        std::string piece;
        const bool drips = reply.dripInterval.count() > 0;
        // At least one byte per piece, or the loop would never advance.
        const size_t chunk = drips ? std::max<size_t>(reply.dripBytes, 1) : kPatternChunk;
        for (size_t sent = 0; sending && sent < total;) {
            if (drips && !Pause(reply.dripInterval))
                break;
            // A piece stops exactly at the hold point. With 22 bytes and holdAfter 11 the first
            // piece ends at min(22, 65536, 11) = 11, and after the hold the next runs to 22. A
            // holdAfter of 0, or of the whole length, never holds.
            const size_t end = std::min({ total, sent + chunk, sent < reply.holdAfter ? reply.holdAfter : total });
            piece.clear();
            for (size_t i = sent; i < end;) {
                if (i < reply.body.size()) {
                    const size_t count = std::min(end, reply.body.size()) - i;
                    piece.append(reply.body, i, count);
                    i += count;
                } else {
                    // The offset counts from the end of the body, so the alphabet runs on across
                    // pieces: after a 3-byte body, position 65536 gives 65533 % 26 = 13, the
                    // letter n.
                    const size_t offset = (i - reply.body.size()) % 26;
                    const size_t count = std::min(end - i, pattern.size() - offset);
                    piece.append(pattern, offset, count);
                    i += count;
                }
            }
            sendStarted = std::chrono::steady_clock::now();
            sending = SSL_write(ssl.get(), piece.data(), static_cast<int>(piece.size())) > 0;
            sent = end;
            if (sending && sent == reply.holdAfter && sent < total)
                sending = WaitForRelease(sendStarted);
        }
        // The TLS close notice goes out only after a complete send, so a reply without a length
        // has a proper end.
        if (sending)
            SSL_shutdown(ssl.get());
    }
    ssl.reset();
    // Erasing and closing under one lock keeps the destructor from shutting down a descriptor
    // number that has since been reused.
    std::lock_guard guard(m_lock);
    m_openSockets.erase(socket);
    close(socket);
}

// The system completes TCP connections from the listen queue by itself, so a client connects and
// then waits for a handshake answer.
SilentListener::SilentListener() { m_socket = ListenOnLoopback(m_port); }

SilentListener::~SilentListener()
{
    if (m_socket >= 0)
        close(m_socket);
}

std::string SilentListener::Url(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

bool SilentListener::ConnectionWaiting() const
{
    // A zero time-out makes this a look, not a wait; a listening socket is readable while a
    // connection is queued.
    pollfd wait { m_socket, POLLIN, 0 };
    return m_socket >= 0 && poll(&wait, 1, 0) > 0 && (wait.revents & POLLIN);
}

}
