#include "platform/shell/ShellApi.h"

#include "platform/base/WinError.h"
#include "platform/shell/ChildProcess.h"
#include "platform/shell/WebAddress.h"
#include "platform/text/CodePage.h"

#include <chrono>
#include <cwchar>

namespace {

// A value above 32 that is not a handle, as ShellExecuteW returns on success.
HINSTANCE Succeeded() { return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42)); }

HINSTANCE Failed(INT_PTR code, DWORD error)
{
    SetLastError(error);
    return reinterpret_cast<HINSTANCE>(code);
}

bool IsOpenVerb(LPCWSTR verb) { return !verb || !*verb || std::wcscmp(verb, L"open") == 0; }

// How long the handler has to tell whether it opened the address. One still running then has started a browser
// that it waits for (a desktop without a service of its own makes the handler run the browser itself).
constexpr std::chrono::milliseconds kHandlerAnswerTime { 10000 };

}

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR, INT)
{
    if (!file)
        return Failed(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
    if (!IsOpenVerb(verb) || (parameters && *parameters) || !platform::IsWebAddress(file))
        return Failed(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
    // Argument vector, no shell: the address can only ever be the handler's one argument.
    using State = platform::ChildProcess::Answer::State;
    const platform::ChildProcess::Answer answer
        = platform::ChildProcess::StartAndWait({ "xdg-open", platform::ToUtf8(file) }, kHandlerAnswerTime);
    if (answer.state == State::NotStarted)
        return Failed(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
    if (answer.state == State::Ended && answer.exitCode != 0)
        return Failed(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
    return Succeeded();
}
