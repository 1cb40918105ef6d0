/*
 * Turns a failed transfer into the text a person reads: a headline chosen by language id, a line
 * break and a reason picked by the kind of failure. Both public functions rely on TransferReason,
 * which reads the one number in failure.detail differently from kind to kind. The version check
 * first sorts out the outcomes that simply mean "no version" and hands over only the rest.
 */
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
constexpr int kNoAnswerReasonId = 981;
constexpr int kNoVersionReasonId = 982;
constexpr int kServerFailedReasonId = 1200;
constexpr int kRedirectedReasonId = 1201;
constexpr int kCutShortReasonId = 1202;

CString DownloadNumber(std::uint64_t value)
{
    // The cast makes the argument match %llu on platforms where std::uint64_t is another type,
    // such as unsigned long.
    CString text;
    text.Format(L"%llu", static_cast<unsigned long long>(value));
    return text;
}

// Whole seconds, rounded up: a bound under a second is still a wait.
CString Seconds(std::uint64_t milliseconds) { return DownloadNumber((milliseconds + 999) / 1000); }

CString DownloadReason(int id, const CString& first = {}, const CString& second = {})
{
    return FillPlaces(GetLanguageString(L"LAN", id), first, second);
}

CString TransferReason(const DownloadProblem& problem)
{
    using Problem = HttpTransfer::Problem;
    const HttpTransfer::Failure& failure = problem.failure;
    switch (failure.problem) {
    case Problem::NoAnswer:
        // The detail is in milliseconds here and is rounded up: 1500 is told as 2 seconds.
        return DownloadReason(kNoAnswerReasonId, Seconds(failure.detail));
    case Problem::ServerStopped:
        return DownloadReason(kServerStoppedReasonId, Seconds(failure.detail));
    case Problem::CutShort:
        return DownloadReason(kCutShortReasonId);
    case Problem::NotOffered:
        return DownloadReason(kNotOfferedReasonId, DownloadNumber(failure.detail));
    case Problem::Redirected:
        return DownloadReason(kRedirectedReasonId, DownloadNumber(failure.detail));
    case Problem::ServerFailed:
        return DownloadReason(kServerFailedReasonId, DownloadNumber(failure.detail));
    case Problem::NotVerified:
        return DownloadReason(kNotVerifiedReasonId);
    case Problem::TooLarge:
        // The shift divides by 1048576 and drops the remainder, so a detail of 52428800 is told as
        // 50.
        return DownloadReason(kTooLargeReasonId, DownloadNumber(failure.detail >> 20));
    case Problem::NotSaved:
        // A reason found for the folder itself wins; only without one is the detail read as a
        // system error code.
        return DownloadReason(kNotSavedReasonId, problem.folder,
            problem.folderReason.IsEmpty() ? SystemReasonText(static_cast<DWORD>(failure.detail))
                                           : problem.folderReason);
    default:
        // Kinds without a case of their own end here, None and NotText among them, so
        // CheckProblemText must sort those two out before it calls.
        return DownloadReason(kNoConnectionReasonId);
    }
}

}

CString DownloadProblemText(int headlineId, const DownloadProblem& problem)
{
    return GetLanguageString(L"LAN", headlineId) + L"\n" + TransferReason(problem);
}

CString CheckProblemText(const HttpTransfer::Failure& failure)
{
    using Problem = HttpTransfer::Problem;
    // A version is a short text: an answer too long for one, or no text at all, is no version either.
    const bool noVersion = failure.problem == Problem::None || failure.problem == Problem::TooLarge
        || failure.problem == Problem::NotText;
    return GetLanguageString(L"LAN", kCheckFailedTextId) + L"\n"
        + (noVersion ? DownloadReason(kNoVersionReasonId) : TransferReason({ failure, {}, {} }));
}
