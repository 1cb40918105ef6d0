#pragma once

// One GET over libcurl's multi interface, driven by its caller: opening waits for the answer's headers,
// each read waits until its buffer is full or the body has ended.
#include "platform/base/WinError.h"
#include "platform/base/WinTypes.h"

#include <curl/curl.h>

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
};

class CurlRequest {
public:
    // Null, with the WININET error in error, when the request could not be sent or no answer came.
    static std::unique_ptr<CurlRequest> Open(
        const SessionSettings& settings, const std::string& url, const std::vector<std::string>& headers, DWORD& error);
    ~CurlRequest();
    CurlRequest(const CurlRequest&) = delete;
    CurlRequest& operator=(const CurlRequest&) = delete;

    // size bytes of the body, fewer at its end, 0 after it.
    bool Read(void* buffer, DWORD size, DWORD& read, DWORD& error);
    long Status() const;
    // Nothing when the answer did not announce it.
    std::optional<std::uint64_t> ContentLength() const;

private:
    CurlRequest();
    bool Start(const SessionSettings& settings, const std::string& url, const std::vector<std::string>& headers);
    // Runs the transfer until done() holds (true) or it ends: true when it ended well.
    bool Drive(const std::function<bool()>& done, DWORD& error);
    void CollectResult();
    bool Connected() const;
    size_t Buffered() const { return m_body.size() - m_offset; }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);

    CURL* m_easy = nullptr;
    CURLM* m_multi = nullptr;
    curl_slist* m_headers = nullptr;
    std::string m_body;
    size_t m_offset = 0;
    bool m_headersDone = false;
    bool m_finished = false;
    CURLcode m_result = CURLE_OK;
    DWORD m_error = ERROR_SUCCESS;
    bool m_connected = false;
    std::chrono::steady_clock::time_point m_lastProgress;
    std::chrono::milliseconds m_stallTimeout { 0 };
};

}
