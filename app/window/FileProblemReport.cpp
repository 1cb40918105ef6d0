#include "app/window/FileProblemReport.h"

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
