/*
 * Runs one https GET on the thread that calls it: bytes move only while WaitForHeaders or Read is
 * inside Drive. Each round of Drive lets libcurl work, which calls OnHeader and OnBody; these mark
 * the headers as done, fill m_body and stamp m_lastProgress. Drive then tests its caller's
 * condition, the result and the time bounds before it waits again. Abort is made for another
 * thread; the remaining members have no lock, so one thread at a time must make the other calls.
 */
#include "platform/inet/CurlRequest.h"

#include "platform/inet/WinInet.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace platform::inet {

namespace {

    using Clock = std::chrono::steady_clock;

    // The longest single wait for the socket; the stall and connect bounds are checked at least this often.
    constexpr int kMaxPollMs = 1000;
    constexpr char kProtocols[] = "https";

    void InitialiseCurlOnce()
    {
        // Two first requests may start at the same time: call_once makes the second wait until
        // libcurl's global set-up is complete.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    DWORD ErrorFromCurl(CURLcode code)
    {
        switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
            return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
        case CURLE_URL_MALFORMAT:
            return ERROR_INTERNET_INVALID_URL;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return ERROR_INTERNET_NAME_NOT_RESOLVED;
        case CURLE_COULDNT_CONNECT:
            return ERROR_INTERNET_CANNOT_CONNECT;
        case CURLE_OPERATION_TIMEDOUT:
            return ERROR_INTERNET_TIMEOUT;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
            return ERROR_INTERNET_SECURE_FAILURE;
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return ERROR_INTERNET_CONNECTION_ABORTED;
        default:
            return ERROR_INTERNET_INTERNAL_ERROR;
        }
    }

    // Only absolute https URLs: the scheme is looked at before anything is sent.
    DWORD CheckUrl(const std::string& url)
    {
        CURLU* parsed = curl_url();
        if (!parsed)
            return ERROR_INTERNET_INTERNAL_ERROR;
        char* scheme = nullptr;
        DWORD error = ERROR_SUCCESS;
        if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK
            || curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK)
            error = ERROR_INTERNET_INVALID_URL;
        else if (std::strcmp(scheme, kProtocols) != 0)
            error = ERROR_INTERNET_UNRECOGNIZED_SCHEME;
        // scheme is still null when parsing failed; curl_free accepts that.
        curl_free(scheme);
        curl_url_cleanup(parsed);
        return error;
    }

}

CurlRequest::CurlRequest() = default;

CurlRequest::~CurlRequest()
{
    // The easy handle has to leave the multi handle before either is cleaned up. The header list
    // goes last, because libcurl keeps a pointer to it and not a copy. After a failed Start some
    // of these are null.
    if (m_multi && m_easy)
        curl_multi_remove_handle(m_multi, m_easy);
    if (m_easy)
        curl_easy_cleanup(m_easy);
    if (m_multi)
        curl_multi_cleanup(m_multi);
    curl_slist_free_all(m_headers);
}

std::unique_ptr<CurlRequest> CurlRequest::Create(
    const SessionSettings& settings, const std::string& url, const std::vector<std::string>& headers, DWORD& error)
{
    InitialiseCurlOnce();
    error = CheckUrl(url);
    if (error != ERROR_SUCCESS)
        return nullptr;
    std::unique_ptr<CurlRequest> request(new CurlRequest());
    // When Start fails halfway, the unique_ptr destroys the request and with it whatever was
    // already allocated.
    if (!request->Start(settings, url, headers)) {
        error = ERROR_INTERNET_INTERNAL_ERROR;
        return nullptr;
    }
    return request;
}

bool CurlRequest::WaitForHeaders(DWORD& error)
{
    return Drive([this] { return m_headersDone; }, error);
}

void CurlRequest::Abort()
{
    // The flag is set before the wakeup, so the woken thread finds it at the top of Drive's loop.
    // A wakeup sent while nobody polls is kept for the next poll, so an abort between two steps is
    // not slept through.
    m_aborted = true;
    curl_multi_wakeup(m_multi);
}

bool CurlRequest::Start(
    const SessionSettings& settings, const std::string& url, const std::vector<std::string>& headers)
{
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
    if (!m_easy || !m_multi)
        return false;
    for (const std::string& header : headers) {
        // On failure curl_slist_append returns null and leaves the old list alone; m_headers is
        // replaced only on success, so the destructor can still free it.
        curl_slist* extended = curl_slist_append(m_headers, header.c_str());
        if (!extended)
            return false;
        m_headers = extended;
    }
    m_stallTimeout = settings.stallTimeout;
    m_requestSent = settings.requestSent;
    curl_easy_setopt(m_easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which would disturb a process with
    // several threads.
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count()));
    curl_easy_setopt(m_easy, CURLOPT_USERAGENT, settings.userAgent.c_str());
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &CurlRequest::OnHeader);
    // libcurl stores this address for the callbacks, so the object must stay where it is; copying
    // is deleted for that reason too.
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CurlRequest::OnBody);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    if (const auto& bundle = settings.extraCaBundle) {
        // The bundle replaces only the default file: the default folder of system certificates stays trusted.
        char* systemFolder = nullptr;
        curl_easy_getinfo(m_easy, CURLINFO_CAPATH, &systemFolder);
        if (systemFolder)
            curl_easy_setopt(m_easy, CURLOPT_CAPATH, systemFolder);
        curl_easy_setopt(m_easy, CURLOPT_CAINFO, bundle->c_str());
    }
    m_lastProgress = Clock::now();
    return curl_multi_add_handle(m_multi, m_easy) == CURLM_OK;
}

bool CurlRequest::Drive(const std::function<bool()>& done, DWORD& error)
{
    for (;;) {
        // Tested in each round, so an abort also stops a transfer whose data keeps arriving.
        if (m_aborted) {
            error = ERROR_INTERNET_OPERATION_CANCELLED;
            return false;
        }
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
            error = ERROR_INTERNET_INTERNAL_ERROR;
            return false;
        }
        // The order matters: the result is collected first, the sent notice goes out before the
        // caller can return, and done() comes before the result. Bytes that arrived in the same
        // round as a failure are thus still delivered.
        CollectResult();
        TellRequestSent();
        if (done())
            return true;
        if (m_finished) {
            // A good end counts as success even if done() does not hold: for Read this is the end
            // of the body.
            if (m_result == CURLE_OK)
                return true;
            error = ErrorFromCurl(m_result);
            return false;
        }
        const Clock::time_point now = Clock::now();
        // The stall clock restarts when the handshake is done. With a 30 s stall time, a handshake
        // of 40 s would otherwise count as 40 s of silence and fail at once.
        if (!m_connected && Connected()) {
            m_connected = true;
            m_lastProgress = now;
        }
        int waitMs = kMaxPollMs;
        // The connection phase is bounded by libcurl's connect time-out; after it, by the stall time.
        if (m_connected) {
            const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastProgress);
            if (idle >= m_stallTimeout) {
                error = ERROR_INTERNET_TIMEOUT;
                return false;
            }
            // Never sleeps past the stall bound: with 30000 ms allowed and 29600 ms idle, the wait
            // is 400 ms instead of 1000. As idle is below the bound here, the wait is at least 1
            // ms.
            waitMs = static_cast<int>(std::min<std::int64_t>(waitMs, (m_stallTimeout - idle).count()));
        }
        curl_multi_poll(m_multi, nullptr, 0, waitMs, nullptr);
    }
}

void CurlRequest::CollectResult()
{
    int queued = 0;
    // The message belongs to libcurl and does not outlive later calls on the handles, so the
    // result is copied out.
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy) {
            m_finished = true;
            m_result = message->data.result;
        }
    }
}

void CurlRequest::TellRequestSent()
{
    if (!m_requestSent)
        return;
    long sent = 0;
    if (curl_easy_getinfo(m_easy, CURLINFO_REQUEST_SIZE, &sent) != CURLE_OK || sent <= 0)
        return;
    // The callback is taken out of the member before it runs, so that later rounds find it empty
    // and it is told once.
    const auto tell = std::exchange(m_requestSent, nullptr);
    tell(static_cast<DWORD>(sent));
}

bool CurlRequest::Connected() const
{
    // This time stays 0 until the TLS handshake is complete, so an open TCP connection alone does
    // not count as connected.
    curl_off_t handshakeDone = 0;
    return curl_easy_getinfo(m_easy, CURLINFO_APPCONNECT_TIME_T, &handshakeDone) == CURLE_OK && handshakeDone > 0;
}

bool CurlRequest::Read(void* buffer, DWORD size, DWORD& read, DWORD& error)
{
    read = 0;
    if (m_aborted) {
        error = ERROR_INTERNET_OPERATION_CANCELLED;
        return false;
    }
    // What has arrived is returned at once: a slow server holds a read only until its next bytes.
    if (Buffered() == 0 && size > 0 && !m_finished && m_error == ERROR_SUCCESS) {
        DWORD failure = ERROR_SUCCESS;
        if (!Drive([this] { return Buffered() > 0; }, failure))
            m_error = failure;
    }
    // Catches a transfer that failed in a round where Drive still returned true, because bytes or
    // the headers had arrived.
    if (m_finished && m_result != CURLE_OK && m_error == ERROR_SUCCESS)
        m_error = ErrorFromCurl(m_result);
    // The bytes that arrived come first; a failure is reported once they are taken.
    if (Buffered() == 0) {
        error = m_error;
        return m_error == ERROR_SUCCESS;
    }
    // With 10000 bytes buffered and a size of 4096, three reads give 4096, 4096 and 1808; m_offset
    // goes to 4096, 8192 and 10000, where the buffer is cleared. Moving the offset spares shifting
    // the rest at each read.
    const size_t count = std::min<size_t>(size, Buffered());
    std::memcpy(buffer, m_body.data() + m_offset, count);
    m_offset += count;
    if (m_offset == m_body.size()) {
        m_body.clear();
        m_offset = 0;
    }
    read = static_cast<DWORD>(count);
    return true;
}

long CurlRequest::Status() const
{
    long status = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

std::optional<std::uint64_t> CurlRequest::ContentLength() const
{
    // libcurl reports -1 when the length is unknown; an announced length of 0 is a real value and
    // is returned.
    curl_off_t length = -1;
    if (curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(length);
}

size_t CurlRequest::OnHeader(char* data, size_t size, size_t count, void* self)
{
    auto* request = static_cast<CurlRequest*>(self);
    const size_t length = size * count;
    request->m_lastProgress = Clock::now();
    // The data has no terminating null, so the length is tested before the characters. An empty
    // line ends a header block.
    const bool blankLine = (length == 2 && data[0] == '\r' && data[1] == '\n') || (length == 1 && data[0] == '\n');
    // An interim answer (1xx) is followed by the real one.
    if (blankLine && request->Status() >= 200)
        request->m_headersDone = true;
    return length;
}

size_t CurlRequest::OnBody(char* data, size_t size, size_t count, void* self)
{
    auto* request = static_cast<CurlRequest*>(self);
    const size_t length = size * count;
    request->m_lastProgress = Clock::now();
    request->m_headersDone = true;
    request->m_body.append(data, length);
    // Any other count than the one received would make libcurl end the transfer with a write
    // error.
    return length;
}

}

// The transport module's entry point, looked up by name when the layer loads the module.
extern "C" __attribute__((visibility("default"))) platform::inet::HttpsTransfer* VextorOpenHttpsTransfer(
    const platform::inet::SessionSettings& settings, const std::string& url, const std::vector<std::string>& headers,
    DWORD& error)
{
    // release() hands the ownership over as a raw pointer, which OpenHttpsTransfer wraps again; a
    // failed Create gives null with error set.
    return platform::inet::CurlRequest::Create(settings, url, headers, error).release();
}
