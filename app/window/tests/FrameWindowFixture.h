/*
 * A test opens the frame here and then drives and reads it by control id. OpenFrame builds a
 * FrameTestDlg, gives it a pause function that advances the simulated bus, and creates the window,
 * whose InitUI adds the controls. Frame casts m_dialog back to that class, so OpenFrame has to
 * come before it and before the methods that look controls up.
 */
#pragma once

// The main window with the frame and home page controls its handlers show, hide and read, made with the
// classes and ids the frame uses, over the simulated mouse. Its end of the process is recorded instead.
#include "app/window/tests/MainWindowFixture.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/device/CDeviceList.h"

namespace windowtest {

class FrameTestDlg : public TestMainDlg {
public:
    using TestMainDlg::TestMainDlg;

    void InitUI(CRect client) override
    {
        TestMainDlg::InitUI(client);
        const CRect box(0, 0, 100, 30);
        CreateArea(L"MPicture", 31, box, nullptr, 1, 1)->SetVisible(0);
        for (UINT button : { 38, 41, 39, 40 })
            CreateControl(L"CImageButton", button, box, nullptr, 1, 1);
        CreateArea(L"BatteryCtrl", 43, box, nullptr, 1, 1);
        CreateControl(L"MButton", 46, box, L"Reset", 1, 1);
        // The pages are made before the strip at 48, because the InsertItem loop looks each one up
        // by id.
        for (UINT page : { 51, 53, 50, 52, 54, 55, 49 })
            CreateControl(L"MTabLayout", page, box, nullptr, page == 50 || page == 49, 1);
        CreateArea(L"MPicture", 47, box, nullptr, 1, 1);
        tabs = static_cast<DUI::MTabCtrl*>(CreateControl(L"MTabCtrl", 48, CRect(1, 120, 191, 480), nullptr, 1, 1));
        // Pairs of tab id and page id in the strip's order, so the first item, selected at the
        // end, is page 49. Page 55 gets no tab.
        const std::pair<UINT, UINT> tabPages[] = { { 1, 49 }, { 2, 50 }, { 3, 51 }, { 4, 52 }, { 5, 53 }, { 7, 54 } };
        for (const auto& [tab, page] : tabPages)
            tabs->InsertItem(tab, L"", nullptr, GetControl(page), 4, 0);
        deviceList = static_cast<DUI::CDeviceList*>(CreateControl(L"CDeviceList", 56, box, nullptr, 1, 1));
        deviceList->AddDevice(L"VX1", kWiredModel, L"");
        deviceList->AddDevice(L"VX2", kWirelessModel, L"");
        CreateArea(L"MPicture", 57, box, nullptr, 1, 1);
        CreateArea(L"MText", 58, box, L"No mouse", 1, 1);
        CreateControl(L"MEdit", 99, box, L"", 1, 1);
        CreateControl(L"MEdit", 102, box, L"", 1, 1);
        tabs->SetSelectItem(0);
    }

    void EndProcess(UINT exitCode) override
    {
        exitCodes.push_back(exitCode);
        // Taken at the moment of the call: the override returns, so the worker may have stopped by
        // the time a test looks.
        workerRunningAtExit = IsRunning();
    }

    DUI::MTabCtrl* tabs = nullptr;
    DUI::CDeviceList* deviceList = nullptr;
    std::vector<UINT> exitCodes;
    bool workerRunningAtExit = false;
};

class FrameWindowTest : public MainWindowTest {
protected:
    void OpenFrame(bool startupAfterFirstFrame = false)
    {
        m_dialog = std::make_unique<FrameTestDlg>(m_hid, m_database);
        // Set before Create, so it is in place for tasks the window starts. Its result turns false
        // once the queue is asked to stop.
        m_dialog->SetTaskPause([this](DWORD milliseconds) {
            hidsim::Bus::Instance().Advance(milliseconds);
            return !m_dialog->m_task_queue.StopRequested();
        });
        if (startupAfterFirstFrame)
            m_dialog->DeferStartupToFirstFrame();
        ASSERT_NE(m_dialog->Create(nullptr, L"Vextor Mouse", WS_POPUP, 0, CRect(0, 0, 1400, 788)), nullptr);
    }

    FrameTestDlg& Frame() { return static_cast<FrameTestDlg&>(*m_dialog); }
    HWND Window() { return m_dialog->GetSafeHwnd(); }

    bool Visible(UINT id)
    {
        // An id without a control counts as not visible.
        DUI::MControl* control = m_dialog->GetControl(id);
        return control && control->IsVisible();
    }

    // The ids among these that are visible.
    std::vector<UINT> VisibleOf(const std::vector<UINT>& ids)
    {
        // Keeps the order of ids, so an expected list must follow the order asked for.
        std::vector<UINT> visible;
        for (UINT id : ids) {
            if (Visible(id))
                visible.push_back(id);
        }
        return visible;
    }

    CString Title(UINT id) { return static_cast<DUI::MControlFont*>(m_dialog->GetControl(id))->GetTitle(); }

    static size_t CountLog(const std::string& text)
    {
        size_t count = 0;
        // Counts lines, not occurrences: a line holding the text twice adds one.
        for (const std::string& line : CapturedLog())
            count += line.find(text) != std::string::npos;
        return count;
    }
};

}
