#include "app/window/LayoutAnswers.h"

#include "app/window/DeviceMainDlg.h"
#include "platform/text/CodePage.h"
#include "platform/window/Display.h"
#include "platform/window/WinUser.h"
#include "ui/controls/ListBoxBase.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/NumberEditBase.h"
#include "ui/controls/SliderControl.h"
#include "ui/core/MDialog.h"
#include "ui/core/PaintManager.h"
#include "ui/device/CDeviceList.h"
#include "ui/device/CRecordList.h"
#include "ui/device/DPIControl.h"
#include "ui/device/MPalette.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/MouseKeyCtrl.h"
#include "ui/device/ReporteCtrl.h"
// Last: Xlib's macros (Status, None) would clash with the names above.
#include "platform/display/x11/X11Display.h"

#include <charconv>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

namespace {

std::optional<unsigned long> ParseNumber(const std::string& text)
{
    unsigned long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The ids of a path from an outer control inward, and the window they are in; no name for the main window.
struct ControlPath {
    std::string window;
    std::vector<UINT> ids;
};

// "54/245": the ids 54 and 245 in the main window; "ProfileDlg/31": the id 31 in that window. Nothing when a
// step after the window's name is not a number.
std::optional<ControlPath> ParsePath(const std::string& path)
{
    std::vector<std::string> steps;
    std::stringstream words(path);
    for (std::string step; std::getline(words, step, '/');)
        steps.push_back(step);
    ControlPath parsed;
    auto step = steps.begin();
    if (step != steps.end() && !step->empty() && !ParseNumber(*step))
        parsed.window = *step++;
    for (; step != steps.end(); ++step) {
        const auto id = ParseNumber(*step);
        if (!id)
            return std::nullopt;
        parsed.ids.push_back(static_cast<UINT>(*id));
    }
    if (parsed.ids.empty())
        return std::nullopt;
    return parsed;
}

// The control of the last id, searched inside the one found for the id before it.
DUI::MControl* Find(DUI::MDialog& window, const std::vector<UINT>& ids)
{
    DUI::MControl* found = nullptr;
    for (UINT id : ids) {
        found = found ? found->GetControl(id) : window.GetControl(id);
        if (!found)
            return nullptr;
    }
    return found;
}

// Another top-level window of the program by its window name, else by its class name.
HWND FindProgramWindow(const std::string& name)
{
    const std::wstring wide = platform::FromUtf8(name);
    HWND found = FindWindowW(nullptr, wide.c_str());
    return found ? found : FindWindowW(wide.c_str(), nullptr);
}

// The skinned window of a path: the main window, or the other one the path names.
DUI::MDialog* WindowOfPath(DUI::MDialog& main, const ControlPath& path)
{
    if (path.window.empty())
        return &main;
    return dynamic_cast<DUI::MDialog*>(DUI::MWindow::FromHandle(FindProgramWindow(path.window)));
}

bool ShowsOnScreen(DUI::MDialog& window, DUI::MControl& control)
{
    if (!IsWindowVisible(window.GetSafeHwnd()) || IsIconic(window.GetSafeHwnd()))
        return false;
    for (DUI::MControl* each = &control; each; each = dynamic_cast<DUI::MControl*>(each->GetParantObject())) {
        if (!each->IsVisible())
            return false;
    }
    return true;
}

// The rectangle of a control's own coordinates in the window's.
CRect InWindow(const DUI::MControl& control, CRect rect)
{
    if (!rect.IsRectEmpty())
        rect.OffsetRect(control.GetRect().left, control.GetRect().top);
    return rect;
}

// A tab of a tab strip, a card of the device list, a row of the key list, of a list box or of the macro's events, a
// label of the mouse picture, a DPI stage's card, a report rate's button, a slider's thumb or the middle of a colour
// field's ring (their only item), in client coordinates; empty when there is none or it was not drawn yet.
CRect ItemRect(DUI::MControl& control, int index)
{
    if (auto* tabs = dynamic_cast<DUI::MTabCtrl*>(&control)) {
        const DUI::TabItemInfo* tab = tabs->GetItemInfo(index);
        return tab && tab->visible ? CRect(tab->itemRect) : CRect();
    }
    if (auto* list = dynamic_cast<DUI::CDeviceList*>(&control))
        return InWindow(*list, list->GetCardRect(index));
    if (auto* stages = dynamic_cast<DUI::DPIControl*>(&control))
        return InWindow(*stages, stages->GetCardRect(index));
    if (auto* rates = dynamic_cast<DUI::ReporteCtrl*>(&control))
        return InWindow(*rates, rates->GetItemRect(index));
    if (auto* slider = dynamic_cast<DUI::SliderControl*>(&control))
        return index == 0 ? slider->GetThumbRect() : CRect();
    if (auto* palette = dynamic_cast<DUI::MPalette*>(&control))
        return index == 0 ? CRect(palette->GetThumbPos(), CSize(1, 1)) : CRect();
    if (auto* rows = dynamic_cast<DUI::ListBoxBase*>(&control))
        return rows->GetShownRowRect(index);
    if (auto* records = dynamic_cast<DUI::CRecordList*>(&control))
        return records->GetShownRowRect(index);
    if (auto* keys = dynamic_cast<DUI::MouseKeyCtrl*>(&control))
        return keys->GetItemRect(index);
    if (auto* callouts = dynamic_cast<DUI::MouseCtrl*>(&control))
        return callouts->GetItemRect(index);
    return CRect();
}

// What a row of the key list says its key plays, a label of the mouse picture, a DPI stage's value, an event of the
// macro's list or the text of a list box's row; none for other controls and for an item past their end.
std::optional<CString> ItemText(DUI::MControl& control, int index)
{
    if (auto* keys = dynamic_cast<DUI::MouseKeyCtrl*>(&control))
        return keys->GetItemKeyDesc(index);
    if (auto* callouts = dynamic_cast<DUI::MouseCtrl*>(&control))
        return callouts->GetItemText(index);
    if (auto* stages = dynamic_cast<DUI::DPIControl*>(&control)) {
        if (index < 0 || index >= stages->GetItemCount())
            return std::nullopt;
        CString value;
        value.Format(L"%d", stages->GetDPIValue(index));
        return value;
    }
    if (auto* records = dynamic_cast<DUI::CRecordList*>(&control)) {
        if (index < 0 || index >= records->GetItemCount())
            return std::nullopt;
        CString text;
        int type = 0;
        int value = 0;
        int stamp = 0;
        records->GetRecordInfo(index, text, type, value, stamp);
        return text;
    }
    if (auto* rows = dynamic_cast<DUI::ListBoxBase*>(&control)) {
        if (index < 0 || index >= rows->GetItemCount())
            return std::nullopt;
        return rows->GetItemText(index);
    }
    return std::nullopt;
}

// What a titled control shows: an edit's text as it is being typed, for a question must not end the typing.
std::optional<CString> ShownText(DUI::MControl& control)
{
    if (auto* edit = dynamic_cast<DUI::MEdit*>(&control))
        return edit->GetEditText();
    if (auto* number = dynamic_cast<DUI::NumberEditBase*>(&control))
        return number->GetEditText();
    if (auto* titled = dynamic_cast<DUI::MControlFont*>(&control))
        return titled->GetTitle();
    return std::nullopt;
}

std::string Placement(bool visible, const CRect& rect)
{
    std::ostringstream answer;
    answer << "ok " << (visible ? 1 : 0) << ' ' << rect.left << ' ' << rect.top << ' ' << rect.right << ' '
           << rect.bottom;
    return answer.str();
}

unsigned long XWindowOf(HWND window)
{
    auto* x11 = dynamic_cast<platform::x11::X11Display*>(&platform::CurrentDisplay());
    return x11 ? x11->XWindowOf(x11->NativeOf(window)) : 0;
}

std::string WindowState(HWND handle)
{
    CRect client;
    GetClientRect(handle, &client);
    std::ostringstream answer;
    answer << "ok " << (IsWindowVisible(handle) ? 1 : 0) << ' ' << (IsZoomed(handle) ? 1 : 0) << ' '
           << (IsIconic(handle) ? 1 : 0) << ' ' << client.Width() << ' ' << client.Height() << ' ' << XWindowOf(handle)
           << ' ' << (IsWindowEnabled(handle) ? 1 : 0);
    return answer.str();
}

// The window with the keyboard focus on the program's window thread, by its class name.
std::string FocusState()
{
    HWND focus = GetFocus();
    wchar_t name[256] {};
    if (!focus || GetClassNameW(focus, name, static_cast<int>(std::size(name))) == 0)
        return "none";
    return "ok " + platform::ToUtf8(name);
}

// An answer is one line: a text's line breaks and backslashes are written as C escapes.
std::string OneLine(const std::string& text)
{
    std::string line;
    for (char c : text) {
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else if (c == '\\')
            line += "\\\\";
        else
            line += c;
    }
    return line;
}

std::string WorkerState(DUI::MDialog& window)
{
    const auto* main = dynamic_cast<DeviceMainDlg*>(&window);
    if (!main)
        return "none";
    return std::string("ok ") + (main->WorkerIdle() ? "1" : "0") + " " + (main->m_first_read_done ? "1" : "0");
}

std::string StartState(DUI::MDialog& window)
{
    const auto* main = dynamic_cast<DeviceMainDlg*>(&window);
    if (!main)
        return "none";
    const StartupTimeline& start = main->m_startup_timeline;
    return "ok " + std::to_string(start.entered) + " " + std::to_string(start.configured) + " "
        + std::to_string(start.built) + " " + std::to_string(start.firstPainted);
}

// The controls inside a control that take input now (enabled, answering the pointer), by their ids in its order.
std::string ControlsIn(DUI::MControl& control)
{
    std::string answer = "ok";
    if (std::vector<DUI::MControl*>* children = control.GetControls()) {
        for (DUI::MControl* child : *children) {
            if (child->IsEnabled() && child->GetRresponse())
                answer += " " + std::to_string(child->GetControlID());
        }
    }
    return answer;
}

// The control inside that a press at the point goes to: the last one under it that takes input, as presses are routed.
DUI::MControl* PressedChild(DUI::MControl& control, CPoint point)
{
    DUI::MControl* pressed = nullptr;
    if (std::vector<DUI::MControl*>* children = control.GetControls()) {
        for (DUI::MControl* child : *children) {
            if (child->PtInRect(point) && child->IsVisible() && child->IsEnabled() && child->GetRresponse())
                pressed = child;
        }
    }
    return pressed;
}

// The path of the control a press at the pointer goes to: the window's control the pointer is over, then inward.
std::string HoverPath(DUI::MDialog& window)
{
    DUI::MControl* control = window.GetPaintManager().GetHoverControl();
    POINT point {};
    if (!control || !GetCursorPos(&point) || !ScreenToClient(window.GetSafeHwnd(), &point))
        return "none";
    std::string path = std::to_string(control->GetControlID());
    while ((control = PressedChild(*control, CPoint(point))))
        path += "/" + std::to_string(control->GetControlID());
    return "ok " + path;
}

}

std::string AnswerLayoutRequest(DUI::MDialog& window, const std::string& request)
{
    std::istringstream words(request);
    std::string verb;
    std::string path;
    std::string extra;
    words >> verb >> path;
    if (verb == "window" && path.empty())
        return WindowState(window.GetSafeHwnd());
    if (verb == "focus")
        return path.empty() ? FocusState() : "error too many words";
    if (verb == "worker")
        return path.empty() ? WorkerState(window) : "error too many words";
    if (verb == "start")
        return path.empty() ? StartState(window) : "error too many words";
    if (verb == "hover")
        return path.empty() ? HoverPath(window) : "error too many words";
    if (verb == "window") {
        // A window's name may hold spaces: it is the rest of the line.
        std::string rest;
        std::getline(words, rest);
        HWND other = FindProgramWindow(path + rest);
        return other ? WindowState(other) : "none";
    }
    if (verb != "control" && verb != "item" && verb != "text" && verb != "controls" && verb != "itemtext")
        return "error unknown request";
    const auto parsed = ParsePath(path);
    if (!parsed)
        return "error a path is control ids joined by /";
    std::optional<unsigned long> index;
    if (verb == "item" || verb == "itemtext") {
        std::string indexText;
        words >> indexText;
        index = ParseNumber(indexText);
        if (!index)
            return "error an item needs its index";
    }
    if (words >> extra)
        return "error too many words";
    DUI::MDialog* owner = WindowOfPath(window, *parsed);
    DUI::MControl* control = owner ? Find(*owner, parsed->ids) : nullptr;
    if (!control)
        return "none";
    if (verb == "controls")
        return ControlsIn(*control);
    if (verb == "text") {
        const std::optional<CString> text = ShownText(*control);
        return text ? "ok " + OneLine(platform::ToUtf8(text->GetString())) : "none";
    }
    if (verb == "itemtext") {
        const std::optional<CString> text = ItemText(*control, static_cast<int>(*index));
        return text ? "ok " + OneLine(platform::ToUtf8(text->GetString())) : "none";
    }
    if (!index)
        return Placement(ShowsOnScreen(*owner, *control), control->GetRect());
    const CRect item = ItemRect(*control, static_cast<int>(*index));
    if (item.IsRectEmpty())
        return "none";
    return Placement(ShowsOnScreen(*owner, *control), item);
}
