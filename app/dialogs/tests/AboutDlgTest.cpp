#include "app/dialogs/AboutDlg.h"
#include "app/device/hid/HidDeviceManager.h"
#include "app/device/sim/Bus.h"
#include "app/device/sim/SimulatedHidBackend.h"
#include "app/device/sim/VendorDevice.h"
#include "app/dialogs/tests/DialogTestSupport.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/MText.h"

#include <memory>

namespace {

using dialogtest::DialogTest;

constexpr std::uint16_t kVid = 0x1209;
constexpr std::uint16_t kWiredPid = 0x0001;
constexpr std::uint16_t kReceiverPid = 0x0002;
constexpr int kModelType = 7;
constexpr DWORD kTextColor = 0xFF969696;

class AboutDlgTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        hidsim::Bus::Instance().Reset();
        manager.AddSupportedDevice({ kVid, kWiredPid, CString(), kModelType, kConnectionWired, CString(L"M001") });
        manager.AddSupportedDevice(
            { kVid, kReceiverPid, CString(), kModelType, kConnectionReceiver, CString(L"M001") });
        owner = ownerDialog.Open(CRect(100, 100, 1500, 888));
    }
    void TearDown() override
    {
        manager.CloseAll();
        hidsim::Bus::Instance().Reset();
        ownerDialog.DestroyWindow();
        DialogTest::TearDown();
    }
    void Enumerate()
    {
        manager.CloseAll();
        manager.EnumerateDevice();
        manager.SetOpenFlag(1);
    }
    // Opened as the main window opens it.
    HWND Open(AboutDlg& about)
    {
        HWND window = about.Create(
            owner, AboutDlg::kWindowName, 0x96000000, 0, CRect(0, 0, AboutDlg::kWidth, AboutDlg::kHeight));
        about.CenterWindow(nullptr);
        return window;
    }
    CString TitleOf(AboutDlg& about, UINT id)
    {
        return static_cast<DUI::MControlFont*>(about.GetControl(id))->GetTitle();
    }

    HidDeviceManager manager { hidsim::SimulatedHidBackend::Instance() };
    coretest::TestDialog ownerDialog;
    HWND owner = nullptr;
};

TEST_F(AboutDlgTest, VersionLineTakesTheFirstAndLastTwoHexDigitsOfTheRelease)
{
    struct Case {
        std::uint32_t release;
        const wchar_t* line;
    };
    const Case cases[] = {
        { 0x123, L"Firmware version: v1.23" },
        { 0x100, L"Firmware version: v1.00" },
        { 0x1AB, L"Firmware version: v1.ab" },
        { 0x5, L"Firmware version: v5.5" },
        { 0x0, L"Firmware version: v0.0" },
        { 0x42, L"Firmware version: v4.42" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AboutDlg::FormatVersionLine(L"Firmware version", c.release), CString(c.line)) << c.release;
}

TEST_F(AboutDlgTest, ShowsTheWiredMouseFirmwareOrNone)
{
    struct Case {
        const char* name;
        bool wired;
        bool receiver;
        const wchar_t* line;
    };
    const Case cases[] = {
        { "wired mouse", true, false, L"Firmware version: v1.23" },
        { "wired mouse and receiver", true, true, L"Firmware version: v1.23" },
        { "receiver only", false, true, L"Firmware version: v0.0" },
        { "no device", false, false, L"Firmware version: v0.0" },
    };
    for (const Case& c : cases) {
        manager.CloseAll();
        hidsim::Bus::Instance().Reset();
        if (c.wired)
            hidsim::Bus::Instance().Plug(
                std::make_shared<hidsim::WiredMouse>(kVid, kWiredPid, hidsim::MouseInfo {}, std::uint16_t { 0x123 }));
        if (c.receiver)
            hidsim::Bus::Instance().Plug(std::make_shared<hidsim::Receiver>(
                kVid, kReceiverPid, hidsim::MouseInfo {}, true, std::uint16_t { 0x456 }));
        Enumerate();
        AboutDlg about(manager);
        ASSERT_NE(Open(about), nullptr);
        EXPECT_EQ(TitleOf(about, AboutDlg::kVersionId), CString(c.line)) << c.name;
        EXPECT_EQ(TitleOf(about, AboutDlg::kSecondLineId), CString(c.line)) << c.name;
        about.DestroyWindow();
    }
}

TEST_F(AboutDlgTest, ControlsSitWhereTheLayoutPutsThem)
{
    Enumerate();
    AboutDlg about(manager);
    HWND window = Open(about);
    ASSERT_NE(window, nullptr);
    RECT bounds {};
    GetWindowRect(window, &bounds);
    EXPECT_EQ(CRect(bounds), CRect(550, 344, 1050, 644)) << "centred over the owner";
    struct Case {
        UINT id;
        CRect rect;
    };
    const Case cases[] = {
        { AboutDlg::kCloseId, CRect(460, 15, 479, 34) },
        { AboutDlg::kLogoId, CRect(120, 80, 380, 120) },
        { AboutDlg::kVersionId, CRect(150, 150, 350, 185) },
        { AboutDlg::kSecondLineId, CRect(150, 185, 350, 220) },
        { AboutDlg::kNoticeId, CRect(10, 260, 490, 295) },
    };
    for (const Case& c : cases) {
        DUI::MControl* control = about.GetControl(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(control->GetRect(), c.rect) << c.id;
    }
    EXPECT_NE(dynamic_cast<DUI::CImageButton*>(about.GetControl(AboutDlg::kCloseId)), nullptr);
    EXPECT_NE(dynamic_cast<DUI::MPicture*>(about.GetControl(AboutDlg::kLogoId)), nullptr);
    for (UINT id : { AboutDlg::kVersionId, AboutDlg::kSecondLineId, AboutDlg::kNoticeId })
        EXPECT_NE(dynamic_cast<DUI::MText*>(about.GetControl(id)), nullptr) << id;
    EXPECT_EQ(TitleOf(about, AboutDlg::kNoticeId), GetLanguageString(L"LAN", 2));
    EXPECT_FALSE(TitleOf(about, AboutDlg::kNoticeId).IsEmpty());
    EXPECT_EQ(about.GetControl(AboutDlg::kCloseId)->GetTooltip(), CString(L"Close"));
    for (UINT id : { AboutDlg::kVersionId, AboutDlg::kSecondLineId, AboutDlg::kNoticeId })
        EXPECT_EQ(static_cast<DUI::MControlFont*>(about.GetControl(id))->GetTextColor().GetValue(), kTextColor) << id;
    EXPECT_EQ(about.OnMessage(99, 2, 0, 0), 1) << "every click is taken";
    EXPECT_EQ(about.OnMessage(AboutDlg::kCloseId, 1, 0, 0), 0);
    EXPECT_TRUE(IsWindow(window)) << "only the close button closes";

    UpdateWindow(window);
    SavePng(window, "about.png");
    // The fill colour inside a one-pixel border of the second colour, both nearly opaque.
    const DWORD background = display_->PixelAt(window, 20, 120);
    EXPECT_NEAR(static_cast<int>(background & 0xFF), 0x1A, 2);
    EXPECT_NEAR(static_cast<int>(display_->PixelAt(window, 0, 120) & 0xFF), 0x96, 2);
    bool closeDrawn = false;
    for (int y = 15; y < 34; ++y)
        for (int x = 460; x < 479; ++x)
            closeDrawn |= display_->PixelAt(window, x, y) != background;
    EXPECT_TRUE(closeDrawn) << "the close button";
    EXPECT_NE(TextRows(window, CRect(120, 80, 380, 120)).first, -1) << "the logo";
    EXPECT_NE(TextRows(window, CRect(10, 260, 490, 295)).first, -1) << "the notice";
    about.DestroyWindow();
}

TEST_F(AboutDlgTest, CloseButtonEndsTheModalLoopWithOk)
{
    Enumerate();
    AboutDlg about(manager);
    HWND window = Open(about);
    ASSERT_NE(window, nullptr);
    ClickAt(window, CPoint(469, 24));
    EXPECT_EQ(about.ShowModal(SW_SHOW), 1u);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(IsWindowEnabled(owner));
}

}
