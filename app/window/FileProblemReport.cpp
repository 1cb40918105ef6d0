#include "app/window/FileProblemReport.h"

#include "platform/text/CodePage.h"

#include <cstdio>

void ReportFileProblem(const XmlFileStatus& status)
{
    if (status.Ok())
        return;
    std::fprintf(stderr, "%s\n", platform::ToUtf8(status.Message().GetString()).c_str());
}
