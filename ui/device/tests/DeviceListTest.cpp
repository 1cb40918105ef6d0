/*
 * These tests cover CDeviceList from its model data up to its two drawings, the row of cards and
 * the carousel. Models are added under keys, get connection states by key, and are selected by an
 * index among the online ones. GetOnlineDevCount rebuilds that online set, so tests call it
 * between changing states and selecting. Card tests paint the window, whose coordinates lie 50
 * below those of the list, while CarouselTest draws into a bitmap in the list's own coordinates.
 */
#include "ui/core/MPanel.h"
#include "ui/core/PaintManager.h"
#include "ui/device/CDeviceList.h"
#include "ui/device/tests/DeviceTestSupport.h"

namespace {

using DUI::CDeviceList;
using namespace devicetest;

// The values must stay consecutive, because tests reach the model at index i as Wired + i.
enum Key { Wired = 11, Receiver = 12, Unlinked = 13 };

class DeviceListTest : public DeviceWindowTest {
protected:
    // The window is 100 higher than the list, which covers y 50 to 550, so points above the list
    // can be tested too.
    CRect WindowRect() const override { return CRect(0, 0, 1000, 600); }
    void SetUp() override
    {
        DeviceWindowTest::SetUp();
        dialog.manager.AddTempFont(L"\u9ED1\u4F53", L"/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf");
        list = Add(new CDeviceList(&dialog, 40, CRect(0, 50, 1000, 550), 1, 0));
        list->SetBatteryBkg(outline.c_str());
        list->SetBatteryIcon(segment.c_str(), charging.c_str());
        picturePath = CString((skins / picture).wstring().c_str());
    }
    // The count may be at most 3, the size of names. AddDevice answers the index of the new model.
    // A failed ASSERT here leaves this helper but not the test that called it.
    void AddModels(int count)
    {
        const wchar_t* names[] = { L"Wired", L"Receiver", L"Unlinked" };
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(list->AddDevice(names[i], Wired + i, picturePath), i);
    }
    // GetCardRect answers in list coordinates, while the mouse handlers and Pixel take window
    // ones; the list's top at y 50 is the difference.
    CRect WindowCard(int index)
    {
        CRect card = list->GetCardRect(index);
        card.OffsetRect(0, 50);
        return card;
    }
    CDeviceList* list = nullptr;
    CString picturePath;
};

TEST_F(DeviceListTest, OnlineModelsAreThoseConnectedByCableOrReceiver)
{
    AddModels(3);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetOnlineDevCount(), 0);
    list->SetDeviceState(Wired, 0, 1);
    list->SetDeviceState(Receiver, 1, 2);
    // Which 0 sets bit 1 and which 1 sets bit 2; other values of which are ignored.
    list->SetDeviceState(Unlinked, 2, 1);
    EXPECT_EQ(list->GetDeviceState(Wired), 1);
    EXPECT_EQ(list->GetDeviceState(Receiver), 2);
    EXPECT_EQ(list->GetDeviceState(Unlinked), 0) << "which 2 changes nothing";
    EXPECT_EQ(list->GetDeviceState(99), 0);
    // The cable bit joins the receiver bit already there, 2 | 1 = 3, and the model still counts
    // once as online.
    list->SetDeviceState(Receiver, 0, 1);
    EXPECT_EQ(list->GetDeviceState(Receiver), 3) << "both states OR-ed";
    ASSERT_EQ(list->GetOnlineDevCount(), 2);
    EXPECT_EQ(list->GetItemDeviceType(0), Wired);
    EXPECT_EQ(list->GetItemDeviceType(1), Receiver);
    // Indexes run over the online models, two at this point, so 2 and -1 are both out of range and
    // answer 0.
    EXPECT_EQ(list->GetItemDeviceType(2), 0);
    EXPECT_EQ(list->GetItemDeviceType(-1), 0);
    list->SetAllDeviceState(0);
    EXPECT_EQ(list->GetOnlineDevCount(), 0);
    list->ClearList();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetHoverItem(), -1);
    EXPECT_EQ(list->GetSelectItem(), 0);
}

TEST_F(DeviceListTest, SelectionFollowsKeysAndFallsBackToTheFirstOnlineModel)
{
    AddModels(3);
    EXPECT_EQ(list->GetSelectDevice(), 0) << "nothing online";
    EXPECT_EQ(list->SetSelectItem(2), 0) << "nothing online";
    list->SetDeviceState(Wired, 0, 1);
    list->SetDeviceState(Unlinked, 1, 1);
    // The online set becomes Wired at 0 and Unlinked at 1, so the third model added has selection
    // index 1.
    list->GetOnlineDevCount();
    list->SetSelectDevice(Unlinked);
    EXPECT_EQ(list->GetSelectItem(), 1);
    EXPECT_EQ(list->GetSelectDevice(), Unlinked);
    list->SetSelectDevice(Receiver);
    EXPECT_EQ(list->GetSelectItem(), 0) << "not online: the first online model";
    // GetOnlineDevCount is left out on purpose here: the set still lists both models while their
    // states already say offline.
    list->SetDeviceState(Wired, 0, 0);
    list->SetDeviceState(Unlinked, 1, 0);
    list->SetSelectDevice(Wired);
    EXPECT_EQ(list->GetSelectItem(), -1) << "the online vector is stale but none of it is still online";
    list->SetDeviceState(Wired, 0, 1);
    list->SetDeviceState(Unlinked, 1, 1);
    // Asking for the device also repairs the selection, moving it from -1 to 0.
    EXPECT_EQ(list->GetSelectDevice(), Wired) << "an invalid selection answers the first online model";
    EXPECT_EQ(list->GetSelectItem(), 0);
    // SetSelectItem stores an index past the two online models as it is; the next GetSelectDevice
    // falls back to the first one, and the steps below start from 0.
    EXPECT_EQ(list->SetSelectItem(5), 5);
    EXPECT_EQ(list->GetSelectDevice(), Wired);

    struct Step {
        int delta;
        int selection;
    };
    // With two models online the selection wraps at both ends: 1 + 1 gives 0, and 0 - 1 gives 1.
    const Step steps[] = { { 1, 1 }, { 1, 0 }, { -1, 1 }, { -1, 0 }, { -1, 1 } };
    for (const Step& step : steps) {
        list->SetSelectIndex(step.delta);
        EXPECT_EQ(list->GetSelectItem(), step.selection) << "delta " << step.delta;
    }
}

TEST_F(DeviceListTest, CardsShareTheWidthCentredInTheList)
{
    struct Case {
        int online;
        int cardWidth;
        int firstX;
    };
    // Cards stand 20 apart and the rest is split evenly, rounded down. For three cards 3 x 313 + 2
    // x 20 = 979, and (1000 - 979) / 2 = 10.
    const Case cases[] = { { 1, 770, 115 }, { 2, 485, 5 }, { 3, 313, 10 } };
    AddModels(3);
    for (const Case& entry : cases) {
        list->SetAllDeviceState(0);
        for (int i = 0; i < entry.online; ++i)
            list->SetDeviceState(Wired + i, i % 2, 1);
        // GetOnlineDevCount is not called here, so the new states have to reach the card
        // rectangles through painting or through GetCardRect itself.
        Paint();
        for (int i = 0; i < entry.online; ++i) {
            int left = entry.firstX + i * (entry.cardWidth + 20);
            EXPECT_EQ(list->GetCardRect(i), CRect(left, 15, left + entry.cardWidth, 485))
                << entry.online << " online, card " << i;
        }
    }
}

TEST_F(DeviceListTest, PictureFitsItsBoxKeepingTheAspectRatio)
{
    struct Case {
        int width;
        int height;
        CRect box;
        CRect fitted;
    };
    // The side that fills its box first sets the scale, upwards too: 64 x 32 becomes 100 x 50 and
    // is moved down by 25. A box that does not start at 0 shifts the result, so 10 + 25 = 35 in
    // the second case. A picture without width or height gives an empty rectangle.
    const Case cases[] = {
        { 64, 32, CRect(0, 0, 100, 100), CRect(0, 25, 100, 75) },
        { 32, 64, CRect(10, 10, 110, 110), CRect(35, 10, 85, 110) },
        { 50, 50, CRect(0, 0, 200, 100), CRect(50, 0, 150, 100) },
        { 0, 50, CRect(0, 0, 200, 100), CRect() },
        { 50, 0, CRect(0, 0, 200, 100), CRect() },
    };
    for (const Case& entry : cases)
        EXPECT_EQ(CDeviceList::GetImageRect(entry.width, entry.height, entry.box), entry.fitted)
            << entry.width << "x" << entry.height;
}

TEST_F(DeviceListTest, CardsShowPictureAndBatteryForEachConnection)
{
    struct Case {
        const char* state;
        int usb;
        int wireless;
        int charge;
        bool card;
        bool chargingMark;
    };
    // The second case has a charge state of 1 but no cable, and expects no mark: charging shows
    // for a wired model.
    const Case cases[] = {
        { "wired, charging", 1, 0, 1, true, true },
        { "receiver, charge state 1", 0, 1, 1, true, false },
        { "linked both ways", 1, 1, 0, true, false },
        { "unlinked", 0, 0, 0, false, false },
    };
    AddModels(1);
    list->SetDeviceBattery(Wired, 0, 90);
    Paint();
    // The model exists but is not connected yet, so this is the colour of the list without a card,
    // kept for the unlinked case.
    DWORD empty = Pixel(500, 300);
    for (const Case& entry : cases) {
        // Both connections are written in every pass, so no bit of the previous case survives.
        list->SetDeviceState(Wired, 0, entry.usb);
        list->SetDeviceState(Wired, 1, entry.wireless);
        list->SetDeviceBattery(Wired, entry.charge, 90);
        Paint();
        // One card (115, 65)-(885, 535); picture box inset 50/50/50/20, the 2:1 picture fills its width.
        EXPECT_EQ(Pixel(500, 300) == PictureColor, entry.card) << entry.state;
        if (!entry.card) {
            EXPECT_EQ(Pixel(500, 300), empty) << entry.state;
            continue;
        }
        // The battery's box starts 231 left of the card's right edge, at x = 654.
        int batteryX = 885 - 231;
        EXPECT_EQ(Pixel(batteryX + 31, 65 + 21), OutlineColor) << entry.state;
        // Level 90 lights three segments 12 apart, probed at x = 693, 705 and 717.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(Pixel(batteryX + 34 + k * 12 + 5, 65 + 24 + 5), SegmentColor) << entry.state << " segment " << k;
        EXPECT_EQ(Pixel(batteryX + 35 + 30 + 2, 65 + 20 + 2) == ChargingColor, entry.chargingMark) << entry.state;
    }
    list->SetDeviceBattery(Wired, 0, 0);
    Paint();
    EXPECT_NE(Pixel(885 - 231 + 31, 65 + 21), OutlineColor) << "no battery drawn at level 0";
}

TEST_F(DeviceListTest, HoverAndClickSelectACardAndTellTheOwner)
{
    AddModels(3);
    list->SetDeviceState(Wired, 0, 1);
    list->SetDeviceState(Receiver, 1, 1);
    list->SetDeviceState(Unlinked, 1, 1);
    // Painting lays the cards out first; the points below are taken from the resulting rectangles.
    Paint();
    CRect second = WindowCard(1);
    ASSERT_FALSE(second.IsRectEmpty());
    // Earlier update requests are dropped so that the sizes below count those caused by mouse
    // moves.
    dialog.updates.clear();
    EXPECT_EQ(list->OnControlMouseMove(0, second.CenterPoint()), 1);
    EXPECT_EQ(list->GetHoverItem(), 1);
    EXPECT_EQ(dialog.updates.size(), 1u) << "the border colour changed";
    // Moving within the hovered card must not ask for another repaint.
    list->OnControlMouseMove(0, CPoint(second.left + 5, second.top + 5));
    EXPECT_EQ(dialog.updates.size(), 1u) << "still the same card";
    EXPECT_EQ(list->OnControlLButtonDown(0, second.CenterPoint()), 1);
    EXPECT_EQ(list->OnControlLButtonUp(0, CPoint(0, 0)), 1) << "the release point is not tested";
    EXPECT_EQ(list->GetSelectItem(), 1);
    EXPECT_EQ(list->GetSelectDevice(), Receiver);
    EXPECT_EQ(Codes(), "2");
    // Five pixels past the right edge falls into the gap of 20 between cards, which clears the
    // hover.
    list->OnControlMouseMove(0, CPoint(second.right + 5, second.top + 100));
    EXPECT_EQ(list->GetHoverItem(), -1) << "between two cards";
    list->OnControlMouseMove(0, CPoint(500, 10));
    EXPECT_EQ(list->GetHoverItem(), -1) << "outside the list";
    // A click goes to the hovered card, not to the point of release, so a point over the second
    // card does nothing once the hover is gone.
    list->OnControlLButtonUp(0, second.CenterPoint());
    EXPECT_EQ(Codes(), "") << "no card hovered";
    list->SetEnabled(0);
    EXPECT_EQ(list->OnControlMouseMove(0, second.CenterPoint()), 0);
    EXPECT_EQ(list->OnControlLButtonUp(0, second.CenterPoint()), 0);
}

TEST_F(DeviceListTest, WheelIsLeftAloneWhileAllModelsFitTheWidth)
{
    // None of these models is connected, so the width check counts all added models and not just
    // the online ones.
    AddModels(3);
    EXPECT_EQ(list->OnControlScroll(0, 1, CPoint(500, 300)), 0) << "3 x 200 fits in 1000";
    list->SetControlRect(CRect(0, 50, 500, 550));
    EXPECT_EQ(list->OnControlScroll(0, 1, CPoint(200, 300)), 1) << "3 x 200 no longer fits in 500";
}

TEST_F(DeviceListTest, PaintManagerFactoryCreatesTheList)
{
    DUI::MControl* created
        = dialog.manager.CreateControl(&dialog, L"CDeviceList", 41, CRect(0, 0, 100, 100), L"", 1, 0);
    // The cast proves which class the factory built, and the ASSERT stops the test before the
    // pointer is used below.
    ASSERT_NE(dynamic_cast<CDeviceList*>(created), nullptr);
    EXPECT_EQ(static_cast<CDeviceList*>(created)->GetVersionDesc(), CString(L"Version"));
}

}

namespace {

class CarouselTest : public DeviceListTest {
protected:
    void SetUp() override
    {
        DeviceListTest::SetUp();
        // The card layout's drawing leaves the scale at 1.
        Paint();
    }
    // The carousel of a 1000 x 500 list, drawn into a picture of its own.
    std::unique_ptr<Gdiplus::Bitmap> DrawCarousel()
    {
        auto bitmap = std::make_unique<Gdiplus::Bitmap>(1000, 500, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(bitmap.get());
        // Called directly rather than through Paint, so the rectangles and probes of these tests
        // need no shift by 50.
        list->DrawDevice2(graphics);
        return bitmap;
    }
    static void SavePng(Gdiplus::Bitmap& bitmap, const char* name)
    {
        testimages::Pixels pixels { 1000, 500, std::vector<std::uint32_t>(1000 * 500) };
        // Copies row by row into y * 1000 + x; the loops are fixed to the 1000 x 500 size that
        // DrawCarousel makes.
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 1000; ++x)
                pixels.argb[static_cast<size_t>(y * 1000 + x)] = At(bitmap, x, y);
        testimages::Bytes bytes = testimages::Png(pixels);
        std::ofstream(controltest::BesideTheProgram(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static DWORD At(Gdiplus::Bitmap& bitmap, int x, int y)
    {
        Gdiplus::Color color;
        bitmap.GetPixel(x, y, &color);
        return color.GetValue();
    }
    // a = (1000 - 80) / 7 = 131.
    const CRect left { 40, 70, 302, 430 };
    // Widths are 2a, 3a and 2a with gaps of 30: 40 + 262 = 302, 332 + 393 = 725, 755 + 262 = 1017.
    // The right card therefore reaches 17 past the list's width. Side cards are 60 shorter at the
    // top and at the bottom.
    const CRect centre { 332, 10, 725, 490 };
    const CRect right { 755, 70, 1017, 430 };
};

TEST_F(CarouselTest, SelectedModelTakesTheCentreBetweenItsNeighbours)
{
    struct Case {
        int models;
        int selection;
        int leftItem;
        int centreItem;
        int rightItem;
    };
    // Items are indexes among all models, online or not, and neighbours wrap: selection 0 of 3 has
    // item 2 on its left. Selection -1 puts item 1 in the centre, while an index equal to the
    // count, or -1 with a single model, places nothing.
    const Case cases[] = {
        { 3, 0, 2, 0, 1 },
        { 3, 1, 0, 1, 2 },
        { 3, 2, 1, 2, 0 },
        { 3, -1, 0, 1, 2 },
        { 3, 3, -1, -1, -1 },
        { 1, -1, -1, -1, -1 },
    };
    for (const Case& c : cases) {
        list->ClearList();
        AddModels(c.models);
        // One model has to be online, because SetSelectItem answers 0 and does not take the index
        // while none is.
        list->SetDeviceState(Wired, 0, 1);
        list->GetOnlineDevCount();
        list->SetSelectItem(c.selection);
        DrawCarousel();
        EXPECT_EQ(list->GetLayoutRect(0), left);
        EXPECT_EQ(list->GetLayoutRect(1), centre);
        EXPECT_EQ(list->GetLayoutRect(2), right);
        for (int item = 0; item < c.models; ++item) {
            // An item that got no place must report an empty rectangle, also after earlier cases
            // had placed it; ClearList makes each case start afresh.
            CRect expected = item == c.centreItem ? centre
                : item == c.leftItem              ? left
                : item == c.rightItem             ? right
                                                  : CRect();
            EXPECT_EQ(list->GetItemCardRect(item), expected)
                << c.models << " models, selection " << c.selection << ", item " << item;
        }
    }
    list->ClearList();
    AddModels(1);
    list->SetDeviceState(Wired, 0, 1);
    list->GetOnlineDevCount();
    list->SetSelectItem(0);
    DrawCarousel();
    EXPECT_EQ(list->GetItemCardRect(0), centre) << "a single model is its own neighbour; the centre is drawn last";
}

TEST_F(CarouselTest, CentreCardShowsTheBatteryOfAnOnlineModel)
{
    // Segments of (33 - 6) / 4 = 6 pixels from (725 - 231 + 34, 10 + 24), 8 pixels apart.
    struct Case {
        int level;
        DWORD first;
        bool second;
        bool third;
    };
    // Each full 25 lights one segment, so 60 gives two and 75 gives three. Below 25 a single red
    // segment is drawn instead.
    const Case cases[] = {
        { 10, 0xFFFF0000, false, false },
        { 24, 0xFFFF0000, false, false },
        { 25, SegmentColor, false, false },
        { 60, SegmentColor, true, false },
        { 75, SegmentColor, true, true },
    };
    AddModels(3);
    list->SetDeviceState(Receiver, 1, 1);
    list->GetOnlineDevCount();
    list->SetSelectItem(1);
    for (const Case& c : cases) {
        list->SetDeviceBattery(Receiver, 0, c.level);
        auto bitmap = DrawCarousel();
        // The probes sit 2 pixels inside their segments: the first starts at 725 - 231 + 34 = 528,
        // the next ones at 536 and 544.
        EXPECT_EQ(At(*bitmap, 530, 40), c.first) << c.level;
        EXPECT_EQ(At(*bitmap, 538, 40) == SegmentColor, c.second) << c.level;
        EXPECT_EQ(At(*bitmap, 546, 40) == SegmentColor, c.third) << c.level;
        EXPECT_EQ(At(*bitmap, 525, 31), OutlineColor) << c.level;
    }
    // The selection stays on this model, so its card is still in the centre and the battery alone
    // should vanish.
    list->SetDeviceState(Receiver, 1, 0);
    auto offline = DrawCarousel();
    EXPECT_NE(At(*offline, 525, 31), OutlineColor) << "no battery for an offline model";
}

TEST_F(CarouselTest, OfflineCardsDimTheirPictures)
{
    AddModels(3);
    list->SetDeviceState(Wired, 0, 1);
    list->SetDeviceBattery(Wired, 1, 60);
    list->GetOnlineDevCount();
    list->SetSelectItem(0);
    auto bitmap = DrawCarousel();
    SavePng(*bitmap, "device-carousel.png");
    // Pictures fit inset 30 / 100 / 30 / 50: the 2:1 picture is as wide as the box, centred in it.
    EXPECT_EQ(At(*bitmap, centre.CenterPoint().x, 270), PictureColor) << "online: the picture lies over the card";
    // With item 0 selected, item 2 takes the left place, and it was never connected in this test.
    DWORD dimmed = At(*bitmap, left.CenterPoint().x, 225);
    EXPECT_NE(dimmed, PictureColor) << "offline: the card lies over the picture";
    // A pixel that nothing was drawn on would also differ from the picture's colour; a non-zero
    // alpha rules that out.
    EXPECT_NE(dimmed & 0xFF000000, 0u);
    EXPECT_EQ(At(*bitmap, centre.left, 200), DUI::Manager::m_select_color.GetValue()) << "the centre's outline";
}

TEST_F(DeviceListTest, PanelFactoryCreatesTheList)
{
    auto* panel = Add(new DUI::MPanel(&dialog, 60, CRect(0, 0, 500, 300), 1));
    DUI::MControl* created = panel->CreateControl(L"CDeviceList", 61, CRect(0, 0, 400, 200), L"", 1, 0);
    auto* made = dynamic_cast<CDeviceList*>(created);
    ASSERT_NE(made, nullptr);
    // A list made by a panel must have that panel as its parent, not the dialog.
    EXPECT_EQ(made->GetParantObject(), static_cast<DUI::MObject*>(panel));
    EXPECT_TRUE(made->IsVisible());
}

}
