#include "app/window/DownloadProblem.h"

#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/SystemReasonText.h"

namespace {

constexpr int kNoConnectionReasonId = 732;
constexpr int kServerStoppedReasonId = 733;
constexpr int kNotOfferedReasonId = 734;
constexpr int kNotVerifiedReasonId = 735;
constexpr int kTooLargeReasonId = 736;
constexpr int kNotSavedReasonId = 737;

CString DownloadNumber(std::uint64_t value)
{
    CString text;
    text.Format(L"%llu", static_cast<unsigned long long>(value));
    return text;
}

CString DownloadReason(int id, const CString& first = {}, const CString& second = {})
{
    return FillPlaces(GetLanguageString(L"LAN", id), first, second);
}

}

CString DownloadProblemText(int headlineId, const DownloadProblem& problem)
{
    using Problem = HttpTransfer::Problem;
    const HttpTransfer::Failure& failure = problem.failure;
    CString reason;
    switch (failure.problem) {
    case Problem::ServerStopped:
        // Whole seconds, rounded up: a bound under a second is still a wait.
        reason = DownloadReason(kServerStoppedReasonId, DownloadNumber((failure.detail + 999) / 1000));
        break;
    case Problem::NotOffered:
        reason = DownloadReason(kNotOfferedReasonId, DownloadNumber(failure.detail));
        break;
    case Problem::NotVerified:
        reason = DownloadReason(kNotVerifiedReasonId);
        break;
    case Problem::TooLarge:
        reason = DownloadReason(kTooLargeReasonId, DownloadNumber(failure.detail >> 20));
        break;
    case Problem::NotSaved:
        reason = DownloadReason(kNotSavedReasonId, problem.folder,
            problem.folderReason.IsEmpty() ? SystemReasonText(static_cast<DWORD>(failure.detail))
                                           : problem.folderReason);
        break;
    default:
        reason = DownloadReason(kNoConnectionReasonId);
        break;
    }
    return GetLanguageString(L"LAN", headlineId) + L"\n" + reason;
}
