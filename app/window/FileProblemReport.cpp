/*
 * Writes one UTF-8 line to standard error for a file that could not be used. A status and an error
 * code are both put into words first and then pass through the overload that takes a text, which
 * drops empty ones.
 */
#include "app/window/FileProblemReport.h"

#include "platform/base/SystemMessage.h"
#include "platform/base/WinError.h"
#include "platform/text/CodePage.h"

#include <cstdio>

void ReportFileProblem(const XmlFileStatus& status)
{
    if (!status.Ok())
        ReportFileProblem(status.Message());
}

void ReportFileProblem(const CString& problem)
{
    if (!problem.IsEmpty())
        std::fprintf(stderr, "%s\n", platform::ToUtf8(problem.GetString()).c_str());
}

void ReportRefusedFile(const CString& path, DWORD error)
{
    CString why;
    // Each branch supplies the verb too, because the sentence is put together as "<path>: the file
    // is missing."
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY)
        why = L"is missing";
    else if (error == ERROR_FILE_TOO_LARGE)
        why = L"is too large";
    else if (error == ERROR_INVALID_DATA)
        why = L"is damaged";
    else
        why.Format(L"cannot be read (%s)", platform::SystemErrorText(error).c_str());
    CString problem;
    problem.Format(L"%s: the file %s.", path.GetString(), why.GetString());
    ReportFileProblem(problem);
}
