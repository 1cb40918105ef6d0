#pragma once

// One https GET under way, as the transport module hands it out: the WININET calls hold it through this
// interface, so that libcurl and the TLS libraries behind it are loaded at the first request, not at every start.
#include "platform/base/WinTypes.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::inet {

struct SessionSettings {
    std::string userAgent;
    std::chrono::milliseconds connectTimeout;
    // The longest time without a byte once the connection stands.
    std::chrono::milliseconds stallTimeout;
    // A PEM file whose certificates are trusted besides the system's.
    std::optional<std::string> extraCaBundle;
    // Told once, on the thread that waits, when the request has gone out whole, with its size in bytes.
    std::function<void(DWORD bytes)> requestSent;
};

class HttpsTransfer {
public:
    virtual ~HttpsTransfer() = default;

    // Sends the request and waits for the answer's headers; false, with the WININET error, when none came.
    virtual bool WaitForHeaders(DWORD& error) = 0;
    // Up to size bytes of the body, as soon as any have arrived; 0 after its end.
    virtual bool Read(void* buffer, DWORD size, DWORD& read, DWORD& error) = 0;
    // From any thread: the wait under way and every later one end at once with ERROR_INTERNET_OPERATION_CANCELLED.
    virtual void Abort() = 0;
    virtual long Status() const = 0;
    // Nothing when the answer did not announce it.
    virtual std::optional<std::uint64_t> ContentLength() const = 0;
};

// The transport module's one entry point: a transfer the caller owns, or null with the WININET error.
using OpenHttpsTransferEntry = HttpsTransfer* (*)(const SessionSettings& settings, const std::string& url,
    const std::vector<std::string>& headers, DWORD& error);
inline constexpr char kOpenHttpsTransferEntry[] = "VextorOpenHttpsTransfer";
// The module's file, beside the layer's own library.
inline constexpr char kTransportModuleFile[] = "libvextor-inet-curl.so";

// Loads the transport module on the first call. Null, with the WININET error in error, when the request cannot
// be made (a URL that is no https URL) or the module cannot be loaded.
std::unique_ptr<HttpsTransfer> OpenHttpsTransfer(
    const SessionSettings& settings, const std::string& url, const std::vector<std::string>& headers, DWORD& error);

}
