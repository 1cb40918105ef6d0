#pragma once

// Why an update's version check or package download failed, and how the person who asked for it is told.
#include "app/device/update/HttpTransfer.h"
#include "platform/base/CString.h"

struct DownloadProblem {
    HttpTransfer::Failure failure;
    // Where the package was to be saved.
    CString folder;
    // The system's reason why the folder cannot be used, in the current language; when empty, the failure's error code
    // tells it.
    CString folderReason;
};

// The texts of the notices (language ids).
constexpr int kProgramNotDownloadedTextId = 730;
constexpr int kFirmwareNotDownloadedTextId = 731;
constexpr int kDownloadUnderWayTextId = 738;
constexpr int kCheckFailedTextId = 980;

// The headline (a language id), then on its own line the reason, in the current language.
CString DownloadProblemText(int headlineId, const DownloadProblem& problem);
// That the check failed, then on its own line why: the transfer's failure, or, without one (Problem::None), that
// the server's answer is no version.
CString CheckProblemText(const HttpTransfer::Failure& failure);
