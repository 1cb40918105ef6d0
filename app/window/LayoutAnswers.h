#pragma once

// Where the main window's controls are laid out, told to end-to-end tests of a test build so that
// they click a control where it is at any window size. The shipped program answers nothing.
//
// A test connects to LayoutSocketPath(pid) and sends one request per line; each gets one line back. One
// client is served at a time, until it hangs up.
//   window                      ok <shown> <maximised> <minimised> <client width> <client height> <x window> <enabled>
//   window <name>               the same for another top-level window of the program, by its window name
//                               (the rest of the line), else by its class name (a menu: "#32768")
//   control <path>              ok <visible> <left> <top> <right> <bottom>
//   item <path> <index>         ok <visible> <left> <top> <right> <bottom>
//   text <path>                 ok <the control's title as it shows it>, for a titled control
//   controls <path>             ok <id> <id> ...: the controls inside it that take input now (enabled, answering
//                               the pointer), in its order
//   hover                       ok <path> of the control a press at the pointer reaches: the main window's control
//                               the pointer is over, then inward
//   itemtext <path> <index>     ok <what a row of the key list says its key plays>, <a label of the mouse
//                               picture>, or <the text of a list box's row>
//   focus                       ok <class name> of the window with the keyboard focus
//   worker                      ok <idle> <first read done> of the main window's device worker
//   start                       ok <entered> <configured> <built> <first painted>: when the main window's start
//                               reached each stage, in microseconds of the system clock (0: not yet)
// A path is a control id, or ids from an outer control inward ("54/245") where an id repeats, in the main
// window, or in another skinned window of the program when the window's name comes first ("ProfileDlg/31");
// an item is a tab of a tab strip, a card of the device list, a row of the key list or of a list box, a
// callout's label on the mouse picture, a DPI stage's card, a report rate's button, a slider's thumb or the pixel
// in the middle of a colour field's ring (item 0).
// Rectangles are in the client coordinates of the path's window; visible means the control and every control
// around it show in a shown window. "none" answers what is not there, "error <reason>" a request it cannot read.
// The X window is 0 without an X server.
#include <memory>
#include <string>

#include <sys/types.h>

namespace DUI {
class MDialog;
}

class LayoutAnswers {
public:
    virtual ~LayoutAnswers() = default;
};

inline std::string LayoutSocketPath(const std::string& runtimeFolder, pid_t pid)
{
    return runtimeFolder + "/vextor-mouse-layout-" + std::to_string(pid) + ".sock";
}

// Starts answering for the window until the result is destroyed; null in the shipped program, and
// when there is no runtime folder to listen in.
std::unique_ptr<LayoutAnswers> AnswerLayoutQueries(DUI::MDialog& window);

// The answer to one request, read on the window's thread.
std::string AnswerLayoutRequest(DUI::MDialog& window, const std::string& request);
