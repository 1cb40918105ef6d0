/*
 * Maps the WININET calls onto HttpsTransfer objects behind opaque handles. A session holds
 * settings and a callback; InternetOpenUrlW copies them, opens a transfer, registers it with the
 * session, waits for the headers and only then gives the request a handle to read and query. Calls
 * on a handle take a shared_ptr from the table and release the table's lock before they work, so
 * another thread can close the handle during a wait. Closing takes the object out of the table
 * first and then aborts what still runs.
 */
#include "platform/inet/WinInet.h"

#include "platform/base/ProcessSettings.h"
#include "platform/base/WinError.h"
#include "platform/inet/HttpsTransfer.h"
#include "platform/text/CodePage.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using platform::inet::HttpsTransfer;
using platform::inet::SessionSettings;

namespace {

// The bounds a new session starts with, as the system's defaults.
constexpr std::chrono::milliseconds kDefaultConnectTimeout { 60000 };
constexpr std::chrono::milliseconds kDefaultReceiveTimeout { 30000 };
constexpr DWORD kNullTerminated = static_cast<DWORD>(-1);

struct InternetHandle {
    virtual ~InternetHandle() = default;
    // The handle was closed: a call another thread makes on it ends now.
    virtual void Close() { }
};

struct Request final : InternetHandle {
    std::unique_ptr<HttpsTransfer> transfer;

    // Needs a transfer: a request is adopted or entered in the table only after its transfer has
    // been found not null.
    void Close() override { transfer->Abort(); }
};

struct Session final : InternetHandle {
    std::mutex lock;
    SessionSettings settings;
    INTERNET_STATUS_CALLBACK statusCallback = nullptr;
    bool closed = false;
    // The requests opened in the session, and the one being opened: closing the session ends their calls.
    std::vector<std::weak_ptr<Request>> requests;

    void Close() override
    {
        std::vector<std::weak_ptr<Request>> open;
        {
            std::lock_guard guard(lock);
            closed = true;
            open.swap(requests);
        }
        // The requests are aborted after the lock is released, from a list no other thread sees.
        // Their own handles stay in the table: they still have to be closed, and reads on them
        // fail as cancelled.
        for (const std::weak_ptr<Request>& request : open) {
            if (auto alive = request.lock())
                alive->Close();
        }
    }

    // False when the session was closed already.
    bool Adopt(const std::shared_ptr<Request>& request)
    {
        // The lock settles the race with Close: either the request is listed in time and Close
        // aborts it, or closed is already set and the caller has to give up.
        std::lock_guard guard(lock);
        if (closed)
            return false;
        // Drops the entries of destroyed requests, so that the list of a long-lived session does
        // not grow with each request it has made.
        std::erase_if(requests, [](const std::weak_ptr<Request>& known) { return known.expired(); });
        requests.push_back(request);
        return true;
    }
};

// Handles stay valid until closed; a call holds its object even if another thread closes the handle meanwhile.
class HandleTable {
public:
    static HandleTable& Get()
    {
        static HandleTable table;
        return table;
    }

    HINTERNET Add(std::shared_ptr<InternetHandle> object)
    {
        std::lock_guard guard(m_lock);
        // The object's address serves as the handle, unique while the table keeps the object
        // alive. It is read before the move below, which empties the pointer.
        HINTERNET handle = object.get();
        m_objects.emplace(handle, std::move(object));
        return handle;
    }

    template <class T> std::shared_ptr<T> Find(HINTERNET handle)
    {
        std::lock_guard guard(m_lock);
        auto found = m_objects.find(handle);
        if (found == m_objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        // The cast tells the kinds of handle apart: a session's handle given to InternetReadFile
        // is known but gives null here, with an error other than that of an unknown handle.
        auto object = std::dynamic_pointer_cast<T>(found->second);
        if (!object)
            SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return object;
    }

    // The object of the handle, no longer in the table; null when there is none.
    std::shared_ptr<InternetHandle> Take(HINTERNET handle)
    {
        std::lock_guard guard(m_lock);
        auto found = m_objects.find(handle);
        if (found == m_objects.end())
            return nullptr;
        // Of two threads that close the same handle, only one gets the object. It is moved out, so
        // its destructor does not run under the table's lock.
        std::shared_ptr<InternetHandle> taken = std::move(found->second);
        m_objects.erase(found);
        return taken;
    }

private:
    std::mutex m_lock;
    std::map<HINTERNET, std::shared_ptr<InternetHandle>> m_objects;
};

// Splits the text at "\r\n" and skips empty lines, so a trailing line end adds nothing. For "A:
// 1\r\nB: 2" the first line is 0 to 4 and the next start is 6; no further line end is found, so
// end becomes 10, and start 12 stops the loop.
std::vector<std::string> HeaderLines(LPCWSTR headers, DWORD length)
{
    std::vector<std::string> lines;
    if (!headers)
        return lines;
    const std::wstring_view text
        = length == kNullTerminated ? std::wstring_view(headers) : std::wstring_view(headers, length);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L"\r\n", start);
        if (end == std::wstring_view::npos)
            end = text.size();
        if (end > start)
            lines.push_back(platform::ToUtf8(text.substr(start, end - start)));
        start = end + 2;
    }
    return lines;
}

}

HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR, DWORD flags)
{
    // Settings that could not be honoured are refused instead of ignored; an empty proxy string
    // counts as none.
    if ((accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY)
        || (proxy && *proxy) || flags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto session = std::make_shared<Session>();
    session->settings.userAgent = agent ? platform::ToUtf8(agent) : std::string();
    session->settings.connectTimeout = kDefaultConnectTimeout;
    session->settings.stallTimeout = kDefaultReceiveTimeout;
    session->settings.extraCaBundle = platform::ExtraCaBundle();
    return HandleTable::Get().Add(std::move(session));
}

BOOL InternetSetOptionW(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length)
{
    auto session = HandleTable::Get().Find<Session>(handle);
    if (!session)
        return FALSE;
    if (option != INTERNET_OPTION_CONNECT_TIMEOUT && option != INTERNET_OPTION_RECEIVE_TIMEOUT) {
        SetLastError(ERROR_INTERNET_INVALID_OPTION);
        return FALSE;
    }
    if (!buffer || length != sizeof(DWORD)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::chrono::milliseconds value { *static_cast<const DWORD*>(buffer) };
    // The new value reaches requests opened from now on; those under way work with the copy made
    // when they were opened.
    std::lock_guard guard(session->lock);
    if (option == INTERNET_OPTION_CONNECT_TIMEOUT)
        session->settings.connectTimeout = value;
    else
        session->settings.stallTimeout = value;
    return TRUE;
}

INTERNET_STATUS_CALLBACK InternetSetStatusCallbackW(HINTERNET handle, INTERNET_STATUS_CALLBACK callback)
{
    auto session = HandleTable::Get().Find<Session>(handle);
    if (!session)
        return INTERNET_INVALID_STATUS_CALLBACK;
    std::lock_guard guard(session->lock);
    return std::exchange(session->statusCallback, callback);
}

HINTERNET InternetOpenUrlW(
    HINTERNET handle, LPCWSTR url, LPCWSTR headers, DWORD headersLength, DWORD flags, DWORD_PTR context)
{
    auto session = HandleTable::Get().Find<Session>(handle);
    if (!session)
        return nullptr;
    if (!url) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SessionSettings settings;
    INTERNET_STATUS_CALLBACK callback = nullptr;
    {
        // Copies under the lock and lets go of it: the wait for the headers can be long, and
        // closing the session from another thread needs this lock to end it.
        std::lock_guard guard(session->lock);
        settings = session->settings;
        callback = session->statusCallback;
    }
    if (callback && context) {
        // Runs on the waiting thread with neither the session's nor the table's lock held. info
        // points to the lambda's own bytes, valid only during the callback.
        settings.requestSent = [callback, handle, context](DWORD bytes) {
            callback(handle, context, INTERNET_STATUS_REQUEST_SENT, &bytes, sizeof(bytes));
        };
    }
    std::vector<std::string> lines = HeaderLines(headers, headersLength);
    if (flags & INTERNET_FLAG_PRAGMA_NOCACHE)
        lines.push_back("Pragma: no-cache");
    DWORD error = ERROR_SUCCESS;
    auto request = std::make_shared<Request>();
    request->transfer = platform::inet::OpenHttpsTransfer(settings, platform::ToUtf8(url), lines, error);
    if (!request->transfer) {
        SetLastError(error);
        return nullptr;
    }
    // Comes before the wait because the request has no handle yet: until the headers arrive,
    // closing the session is the only way to end the call.
    if (!session->Adopt(request)) {
        SetLastError(ERROR_INTERNET_OPERATION_CANCELLED);
        return nullptr;
    }
    // On failure the request is freed on return, since the session holds only a weak reference.
    if (!request->transfer->WaitForHeaders(error)) {
        SetLastError(error);
        return nullptr;
    }
    return HandleTable::Get().Add(std::move(request));
}

BOOL InternetReadFile(HINTERNET handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead)
{
    auto request = HandleTable::Get().Find<Request>(handle);
    if (!request)
        return FALSE;
    // A null buffer is accepted only together with a size of 0.
    if (!bytesRead || (!buffer && bytesToRead > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD error = ERROR_SUCCESS;
    if (!request->transfer->Read(buffer, bytesToRead, *bytesRead, error)) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL HttpQueryInfoW(HINTERNET handle, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD)
{
    auto request = HandleTable::Get().Find<Request>(handle);
    if (!request)
        return FALSE;
    // The flag is taken off to get the level: 0x20000013 becomes 0x13, which is 19, the status
    // code.
    const DWORD level = infoLevel & ~HTTP_QUERY_FLAG_NUMBER;
    if (!(infoLevel & HTTP_QUERY_FLAG_NUMBER)
        || (level != HTTP_QUERY_STATUS_CODE && level != HTTP_QUERY_CONTENT_LENGTH)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!bufferLength || *bufferLength < sizeof(DWORD) || !buffer) {
        // The needed size is written back, so a caller can ask with too small a buffer first and
        // repeat the call.
        if (bufferLength)
            *bufferLength = sizeof(DWORD);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::uint64_t value = 0;
    if (level == HTTP_QUERY_STATUS_CODE) {
        value = static_cast<std::uint64_t>(request->transfer->Status());
    } else {
        const std::optional<std::uint64_t> length = request->transfer->ContentLength();
        if (!length) {
            SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
            return FALSE;
        }
        // The result is a DWORD: a length of 5368709120 would wrap to 1073741824, so it is
        // refused.
        if (*length > 0xFFFFFFFFu) {
            SetLastError(ERROR_INVALID_DATA);
            return FALSE;
        }
        value = *length;
    }
    *static_cast<DWORD*>(buffer) = static_cast<DWORD>(value);
    *bufferLength = sizeof(DWORD);
    return TRUE;
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    const std::shared_ptr<InternetHandle> closed = HandleTable::Get().Take(handle);
    if (!closed) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Runs outside the table's lock. A call still waiting on the object holds its own reference,
    // so the object is destroyed only when the last holder lets go.
    closed->Close();
    return TRUE;
}
