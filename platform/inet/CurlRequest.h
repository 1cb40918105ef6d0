#pragma once

// One GET over libcurl's multi interface, driven by its caller: opening waits for the answer's headers,
// each read waits until some of the body has arrived or it has ended. Another thread may abort the waits.
#include "platform/base/WinError.h"
#include "platform/inet/HttpsTransfer.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::inet {

class CurlRequest final : public HttpsTransfer {
public:
    // Null, with the WININET error in error, when the request cannot be made (a URL that is no https URL).
    static std::unique_ptr<CurlRequest> Create(
        const SessionSettings& settings, const std::string& url, const std::vector<std::string>& headers, DWORD& error);
    ~CurlRequest() override;
    CurlRequest(const CurlRequest&) = delete;
    CurlRequest& operator=(const CurlRequest&) = delete;

    bool WaitForHeaders(DWORD& error) override;
    bool Read(void* buffer, DWORD size, DWORD& read, DWORD& error) override;
    void Abort() override;
    long Status() const override;
    std::optional<std::uint64_t> ContentLength() const override;

private:
    CurlRequest();
    bool Start(const SessionSettings& settings, const std::string& url, const std::vector<std::string>& headers);
    // Runs the transfer until done() holds (true) or it ends: true when it ended well.
    bool Drive(const std::function<bool()>& done, DWORD& error);
    void CollectResult();
    bool Connected() const;
    // Tells the request's going out once it has gone.
    void TellRequestSent();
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
    std::atomic<bool> m_aborted { false };
    bool m_connected = false;
    std::chrono::steady_clock::time_point m_lastProgress;
    std::chrono::milliseconds m_stallTimeout { 0 };
    std::function<void(DWORD)> m_requestSent;
};

}
