// A second start of a program, reduced to what it does on X11: find the first one's window by
// its property and ask for it to be brought back. Exit code 0 when found, 1 when not.
#include "platform/display/x11/X11Display.h"
#include "platform/text/CodePage.h"

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    auto display = platform::x11::X11Display::Open(argv[1]);
    if (!display)
        return 3;
    std::wstring name = platform::FromUtf8(argv[2]);
    return display->ActivateWindowWithProperty(name.c_str()) ? 0 : 1;
}
