/*
 * Declares a panel that keeps its devices in two lists: m_devices owns the items, and m_online
 * holds plain pointers that own nothing. Most device calls name an item by its key, while the
 * selection, hover and card calls work with positions. The two kinds are both int, so the compiler
 * cannot tell them apart. A position also belongs to one list: GetCardRect counts among the online
 * devices, GetItemCardRect among all of them. One critical section is declared for the lists.
 */
#pragma once

#include "platform/base/CriticalSection.h"
#include "ui/core/MPanel.h"
#include "ui/device/DeviceItem.h"

#include <memory>
#include <vector>

namespace DUI {

// The home page's device panel: one card per connected model, side by side and centred; a click selects.
class VELORA_API CDeviceList : public MPanel {
public:
    static constexpr UINT CardClicked = 2;

    CDeviceList(MObject* parent, UINT id, CRect rect, int visible, int unused);
    ~CDeviceList() override;

    int SetBatteryBkg(const wchar_t* file);
    int SetBatteryIcon(const wchar_t* segmentFile, const wchar_t* chargingFile);
    int SetDevModeImage(CString file);
    void SetVersionDesc(CString text);
    CString GetVersionDesc() const;

    int AddDevice(CString name, int key, CString picturePath);
    void ClearList();
    int GetDeviceState(int key);
    void SetAllDeviceState(int value);
    void SetDeviceState(int key, int which, int value);
    void SetDeviceVersion(int key, int version);
    // The charge state comes before the level here, but GetDeviceBattery returns the level first.
    // All of them are int, so swapped arguments compile without a warning.
    void SetDeviceBattery(int key, int chargeState, int level);
    // The battery level and charge state of the first item with the key; false when there is none.
    bool GetDeviceBattery(int key, int& level, int& chargeState);
    int GetOnlineDevCount();
    int GetItemCount() const;

    void SetSelectDevice(int key);
    int GetSelectDevice();
    int GetItemDeviceType(int index);
    int SetSelectItem(int index);
    void SetSelectIndex(int delta);
    int GetSelectItem() const;
    int GetHoverItem() const;
    CRect GetCardRect(int onlineIndex);
    // The card rectangle of an item of the all-devices list; empty outside it.
    CRect GetItemCardRect(int index);
    // The carousel's regions of the last DrawDevice2: 0 left, 1 centre, 2 right.
    CRect GetLayoutRect(int region) const;

    int GetScaleValue(int value) const;
    static CRect GetImageRect(int width, int height, CRect box);
    static void DrawRoundRectange(
        Gdiplus::Graphics& graphics, float x, float y, float w, float h, float r, Gdiplus::Color fill);
    void DrawDevice1(Gdiplus::Graphics& graphics);
    // The three-card carousel over the all-devices list; DrawControl does not use it.
    void DrawDevice2(Gdiplus::Graphics& graphics);

    void DrawControl(HDC& dc, CRect update) override;
    void AddTextSamples(std::vector<TextSample>& samples) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlScroll(int type, UINT direction, CPoint point) override;

private:
    enum class BatteryStyle { Cards, Carousel };
    enum class LabelOrder { UsbFirst, WirelessFirst };
    // Drawing code can take the family from the plain pointer, which frees nothing. A family held
    // in installed is deleted with this struct, so the struct has to outlive any drawing that uses
    // that family.
    struct CardFonts {
        Gdiplus::FontFamily* family = nullptr;
        std::unique_ptr<Gdiplus::FontFamily> installed;
    };
    // The sizes stay 0 until an image is loaded, so nothing may divide by them before that.
    struct SkinImage {
        std::shared_ptr<Gdiplus::Image> image;
        int width = 0;
        int height = 0;
        void Load(const wchar_t* file);
    };

    DeviceItem* FindDevice(int key);
    void RepaintIfVisible();
    void DrawCard(
        Gdiplus::Graphics& graphics, DeviceItem& item, int index, int x, int y, int width, Gdiplus::FontFamily* family);
    void DrawBattery(Gdiplus::Graphics& graphics, const DeviceItem& item, int y, BatteryStyle style);
    void DrawModeIcon(Gdiplus::Graphics& graphics, const DeviceItem& item, Gdiplus::FontFamily* family,
        const Gdiplus::Brush& brush, LabelOrder order);
    void DrawPicture(Gdiplus::Graphics& graphics, const DeviceItem& item, CRect box);
    void DrawName(Gdiplus::Graphics& graphics, const DeviceItem& item, Gdiplus::FontFamily* family, int size, int top,
        const Gdiplus::Brush& brush);
    void DrawCarouselCard(Gdiplus::Graphics& graphics, DeviceItem& item, int index, CRect region, bool centre, int unit,
        Gdiplus::FontFamily* family);
    void FindCardFonts(CardFonts& fonts);
    void SetHover(int hover);

    // Declared before the lists so that it outlives them.
    CRITICAL_SECTION m_listLock;
    std::vector<std::unique_ptr<DeviceItem>> m_devices;
    // Each item is allocated on its own, so its address survives when m_devices grows or reorders.
    // Removing an item from m_devices deletes it, so its pointer has to leave this list too.
    std::vector<DeviceItem*> m_online;
    // The hover starts at -1, which is no position, but the selection starts at 0 even while the
    // lists are empty. An index taken from it needs a check against the list's size.
    int m_hover = -1;
    int m_selection = 0;
    int m_scrollPerDevice = 200;
    SkinImage m_batteryOutline;
    SkinImage m_batterySegment;
    SkinImage m_charging;
    SkinImage m_modeStrip;
    int m_modeFrameWidth = 0;
    CString m_versionDesc = L"Version";
    float m_scale = 0.8f;
    // The rectangles start out empty, and only the indices 0 to 2 exist.
    CRect m_layout[3];
};

}
