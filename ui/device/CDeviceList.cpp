/*
 * Keeps a list of devices and paints a card for those online, with picture, battery, connection
 * and name. m_devices owns the items; m_online holds plain pointers to the online ones and is
 * rebuilt by GetOnlineDevCount at the start of each paint. Drawing stores each card's rectangle in
 * its item, and the mouse handlers test the pointer against those rectangles, so hover and clicks
 * follow the last paint. m_listLock guards both lists while they are rebuilt, searched or drawn.
 * Setters change an item under the lock and ask for a repaint after releasing it.
 */
#include "ui/device/CDeviceList.h"

#include "ui/controls/ControlLook.h"
#include "ui/core/CScrollHorizontal.h"
#include "ui/core/CScrollVertical.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/ImageStore.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"
#include "ui/core/TextSample.h"

#include <cwchar>

namespace DUI {

namespace {

    // The code OnMessage takes as a scroll bar move when it comes from one of the two bars.
    constexpr UINT PositionChanged = 8;
    // A card at the design size, and the room between two.
    constexpr int CardWidth = 770;
    constexpr int CardHeight = 470;
    constexpr int CardGap = 20;
    // Used only to work out the width of two or more cards; CardGap then spaces them. Being the
    // larger, it leaves a margin at both sides.
    constexpr int CardsGap = 30;
    constexpr int PictureInset = 50;
    constexpr int PictureBottomInset = 20;
    constexpr float CardCorner = 6.0f;
    // The top byte is alpha: the normal fill is about half transparent, and the hover fill below
    // is denser.
    constexpr Gdiplus::ARGB CardFill = 0x82050505;
    constexpr Gdiplus::ARGB CarouselHoverFill = 0xC8050505;
    constexpr Gdiplus::ARGB LowBattery = 0xFFFF0000;
    const wchar_t* const CardFontFace = L"\u9ED1\u4F53";
    constexpr int CardNameSize = 25;
    constexpr int ModeLabelSize = 16;
    // The connection's icon and its label at the card's top right.
    constexpr int ModeIconLeft = 10;
    constexpr int ModeIconTop = 5;
    constexpr int ModeIconSize = 20;
    constexpr int ModeLabelLeft = 35;
    constexpr int ModeLabelWidth = 60;
    constexpr int ModeLabelHeight = 30;
    constexpr int ChargingLeft = 35;

}

void CDeviceList::SkinImage::Load(const wchar_t* file)
{
    image = ImageStore::Load(GetSkinDirectory() + (file ? file : L""));
    // A failed load leaves both sizes at 0, and the drawing code tests image before using it.
    width = image ? static_cast<int>(image->GetWidth()) : 0;
    height = image ? static_cast<int>(image->GetHeight()) : 0;
}

CDeviceList::CDeviceList(MObject* parent, UINT id, CRect rect, int visible, int)
    : MPanel(parent, id, rect, visible)
{
    InitializeCriticalSection(&m_listLock);
}

CDeviceList::~CDeviceList()
{
    // m_online points into items that m_devices owns, so it is emptied first; the lock goes last,
    // when nothing here needs it any more.
    m_online.clear();
    m_devices.clear();
    DeleteCriticalSection(&m_listLock);
}

// The methods here call this with m_listLock released, so the lock is not held during whatever the
// request sets off.
void CDeviceList::RepaintIfVisible() { UpdateControl(RepaintContent, 0); }

int CDeviceList::SetBatteryBkg(const wchar_t* file)
{
    m_batteryOutline.Load(file);
    return 1;
}

int CDeviceList::SetBatteryIcon(const wchar_t* segmentFile, const wchar_t* chargingFile)
{
    m_batterySegment.Load(segmentFile);
    // DrawBattery needs both of these images: if either failed to load, no battery is drawn at
    // all. The result is 1 in either case.
    m_charging.Load(chargingFile);
    return 1;
}

int CDeviceList::SetDevModeImage(CString file)
{
    m_modeStrip.Load(file);
    // The strip holds three frames side by side, so a width of 60 gives 20 per frame. DrawModeIcon
    // draws the first.
    m_modeFrameWidth = static_cast<int>(static_cast<unsigned>(m_modeStrip.width) / 3u);
    return 1;
}

void CDeviceList::SetVersionDesc(CString text)
{
    m_versionDesc = text;
    RepaintIfVisible();
}

int CDeviceList::AddDevice(CString name, int key, CString picturePath)
{
    auto item = std::make_unique<DeviceItem>();
    item->name = name;
    item->key = key;
    // The picture is loaded before the lock is taken, so a slow file does not hold up painting or
    // other callers.
    item->picture.reset(MRender::LoadImageFromFileEx(picturePath, 0, 0));
    if (item->picture) {
        item->pictureWidth = static_cast<int>(item->picture->GetWidth());
        item->pictureHeight = static_cast<int>(item->picture->GetHeight());
    }
    int index;
    {
        CriticalSectionLock guard(&m_listLock);
        m_devices.push_back(std::move(item));
        // Read under the same lock as the push, so another thread's addition cannot shift it. This
        // index counts all devices and is not an index into m_online.
        index = static_cast<int>(m_devices.size()) - 1;
    }
    RepaintIfVisible();
    return index;
}

void CDeviceList::ClearList()
{
    {
        CriticalSectionLock guard(&m_listLock);
        // Both lists are emptied under one lock, so m_online is never seen pointing at deleted
        // items. Hover and selection are indexes into the old content and are reset with it.
        m_online.clear();
        m_devices.clear();
        m_hover = -1;
        m_selection = 0;
    }
    if (m_vertical)
        m_vertical->SetVisible(0);
    if (m_horizontal) {
        m_horizontal->SetScrollMaxRange(0);
        m_horizontal->SetScrollCurrentPos(0);
    }
    RepaintIfVisible();
}

DeviceItem* CDeviceList::FindDevice(int key)
{
    // The caller must hold m_listLock and use the result only while holding it, since ClearList
    // deletes the items. AddDevice does not refuse a repeated key; the first match wins.
    for (const std::unique_ptr<DeviceItem>& item : m_devices)
        if (item->key == key)
            return item.get();
    return nullptr;
}

int CDeviceList::GetDeviceState(int key)
{
    CriticalSectionLock guard(&m_listLock);
    DeviceItem* item = FindDevice(key);
    // Combines the bits of both connections: USB 0 and wireless 1 give 1. An unknown key gives 0,
    // the same as a device with neither.
    return item ? (item->usbState | item->wirelessState) : 0;
}

bool CDeviceList::GetDeviceBattery(int key, int& level, int& chargeState)
{
    CriticalSectionLock guard(&m_listLock);
    const DeviceItem* item = FindDevice(key);
    // For an unknown key the two outputs keep the values the caller put in them.
    if (!item)
        return false;
    level = item->batteryLevel;
    chargeState = item->chargeState;
    return true;
}

void CDeviceList::SetAllDeviceState(int value)
{
    {
        CriticalSectionLock guard(&m_listLock);
        for (const std::unique_ptr<DeviceItem>& item : m_devices)
            item->usbState = item->wirelessState = value;
    }
    RepaintIfVisible();
}

void CDeviceList::SetDeviceState(int key, int which, int value)
{
    {
        CriticalSectionLock guard(&m_listLock);
        if (DeviceItem* item = FindDevice(key)) {
            // A value other than 0 or 1 for which changes nothing, though the repaint is still
            // requested.
            if (which == 0)
                item->usbState = value;
            else if (which == 1)
                item->wirelessState = value;
        }
    }
    RepaintIfVisible();
}

void CDeviceList::SetDeviceVersion(int key, int version)
{
    {
        CriticalSectionLock guard(&m_listLock);
        if (DeviceItem* item = FindDevice(key))
            item->version = version;
    }
    RepaintIfVisible();
}

// Takes the charge state before the level, while GetDeviceBattery returns the level first. Both
// are int, so a swapped call compiles.
void CDeviceList::SetDeviceBattery(int key, int chargeState, int level)
{
    {
        CriticalSectionLock guard(&m_listLock);
        if (DeviceItem* item = FindDevice(key)) {
            item->chargeState = chargeState;
            item->batteryLevel = level;
        }
    }
    RepaintIfVisible();
}

int CDeviceList::GetOnlineDevCount()
{
    CriticalSectionLock guard(&m_listLock);
    // Rebuilt in the order of m_devices, so an index into m_online holds only until the next
    // rebuild. With A offline and B online, B is 0; once A comes online, B is 1.
    m_online.clear();
    for (const std::unique_ptr<DeviceItem>& item : m_devices)
        if (item->IsOnline())
            m_online.push_back(item.get());
    return static_cast<int>(m_online.size());
}

void CDeviceList::SetSelectDevice(int key)
{
    // -1 marks that nothing is found yet and keeps both loops running. The first looks for the
    // key, the second falls back to the first online device. If neither succeeds the selection
    // stays -1.
    m_selection = -1;
    {
        CriticalSectionLock guard(&m_listLock);
        int count = static_cast<int>(m_online.size());
        // IsOnline is asked again because a state may have changed since m_online was built.
        for (int i = 0; i < count && m_selection < 0; ++i)
            if (m_online[static_cast<size_t>(i)]->key == key && m_online[static_cast<size_t>(i)]->IsOnline())
                m_selection = i;
        for (int i = 0; i < count && m_selection < 0; ++i)
            if (m_online[static_cast<size_t>(i)]->IsOnline())
                m_selection = i;
    }
    RepaintIfVisible();
}

int CDeviceList::GetSelectDevice()
{
    CriticalSectionLock guard(&m_listLock);
    if (m_online.empty())
        return 0;
    // An index left over from a longer list is corrected in place, not just for this call:
    // selection 3 with two devices online becomes 0. The result is a key, and 0 also stands for
    // nothing online.
    if (m_selection < 0 || m_selection >= static_cast<int>(m_online.size()))
        m_selection = 0;
    return m_online[static_cast<size_t>(m_selection)]->key;
}

int CDeviceList::GetItemDeviceType(int index)
{
    CriticalSectionLock guard(&m_listLock);
    // The index counts online devices, and the value returned is the item's key.
    if (index < 0 || index >= static_cast<int>(m_online.size()))
        return 0;
    return m_online[static_cast<size_t>(index)]->key;
}

int CDeviceList::SetSelectItem(int index)
{
    if (m_online.empty())
        return 0;
    // Stored without a range check and without a repaint; GetSelectDevice puts an index outside
    // the list back to 0.
    m_selection = index;
    return index;
}

void CDeviceList::SetSelectIndex(int delta)
{
    int count = static_cast<int>(m_online.size());
    // Steps past either end wrap to the other: with three online, 2 + 1 gives 0 and 0 - 1 gives 2.
    // It is not a modulo, so 2 + 5 also gives 0.
    m_selection += delta;
    if (m_selection < 0)
        m_selection = count - 1;
    else if (m_selection > count - 1)
        m_selection = 0;
    RepaintIfVisible();
}

CRect CDeviceList::GetCardRect(int onlineIndex)
{
    CriticalSectionLock guard(&m_listLock);
    if (onlineIndex < 0 || onlineIndex >= static_cast<int>(m_online.size()))
        return CRect();
    // Relative to the list's top left corner, not the window, and as current as the last paint.
    return CRect(m_online[static_cast<size_t>(onlineIndex)]->card);
}

CRect CDeviceList::GetItemCardRect(int index)
{
    CriticalSectionLock guard(&m_listLock);
    if (index < 0 || index >= static_cast<int>(m_devices.size()))
        return CRect();
    // Here the index runs over all devices, online or not, unlike GetCardRect.
    return CRect(m_devices[static_cast<size_t>(index)]->card);
}

CRect CDeviceList::GetLayoutRect(int region) const
{
    // Regions 0, 1 and 2 are the left, centre and right places that DrawDevice2 lays out.
    if (region < 0 || region >= 3)
        return CRect();
    return m_layout[region];
}

CRect CDeviceList::GetImageRect(int width, int height, CRect box)
{
    // Keeps the divisions below from meeting a zero; the empty result tells DrawPicture to draw
    // nothing.
    if (width <= 0 || height <= 0 || box.Width() <= 0 || box.Height() <= 0)
        return CRect();
    int fittedWidth;
    int fittedHeight;
    // Compares the shapes as doubles, since integer division would make 3:2 and 1:1 equal. A 400 x
    // 200 picture in a 300 x 300 box is the wider, so it gets 300 x 150 and sits 75 below the top;
    // a 200 x 400 one gets 150 x 300.
    if (static_cast<double>(width) / height > static_cast<double>(box.Width()) / box.Height()) {
        fittedWidth = box.Width();
        fittedHeight = box.Width() * height / width;
    } else {
        fittedHeight = box.Height();
        fittedWidth = box.Height() * width / height;
    }
    int left = box.left + (box.Width() - fittedWidth) / 2;
    int top = box.top + (box.Height() - fittedHeight) / 2;
    return CRect(left, top, left + fittedWidth, top + fittedHeight);
}

void CDeviceList::DrawRoundRectange(
    Gdiplus::Graphics& graphics, float x, float y, float w, float h, float r, Gdiplus::Color fill)
{
    // The outline runs clockwise from the top edge, and GDI+ angles also grow clockwise, so the
    // top right arc starts at 270. Each arc box is 2 * r wide, so r should not exceed half the
    // shorter side.
    Gdiplus::GraphicsPath path;
    path.AddLine(x + r, y, x + w - r, y);
    path.AddArc(x + w - 2 * r, y, 2 * r, 2 * r, 270, 90);
    path.AddLine(x + w, y + r, x + w, y + h - r);
    path.AddArc(x + w - 2 * r, y + h - 2 * r, 2 * r, 2 * r, 0, 90);
    path.AddLine(x + w - r, y + h, x + r, y + h);
    path.AddArc(x, y + h - 2 * r, 2 * r, 2 * r, 90, 90);
    path.AddLine(x, y + h - r, x, y + r);
    path.AddArc(x, y, 2 * r, 2 * r, 180, 90);
    path.CloseFigure();
    Gdiplus::SolidBrush brush(fill);
    graphics.FillPath(&brush, &path);
}

void CDeviceList::FindCardFonts(CardFonts& fonts)
{
    fonts.family = GetFontFamily(CardFontFace);
    if (fonts.family)
        return;
    // The family object belongs to fonts.installed, so the CardFonts must live as long as its
    // family pointer is used. If this fails too, family stays null and the text is left out.
    fonts.installed = std::make_unique<Gdiplus::FontFamily>(CardFontFace);
    if (fonts.installed->IsAvailable())
        fonts.family = fonts.installed.get();
}

// The cards at the list's draw scale, as the page around them.
void CDeviceList::DrawDevice1(Gdiplus::Graphics& graphics)
{
    // Must be set before any size is computed, because GetScaleValue multiplies by m_scale.
    m_scale = GetDrawScale();
    CardFonts fonts;
    FindCardFonts(fonts);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    int width = m_rect.Width();
    int height = m_rect.Height();
    // Held until every card is drawn, so ClearList on another thread cannot delete an item in use.
    CriticalSectionLock guard(&m_listLock);
    int count = static_cast<int>(m_online.size());
    if (count == 0)
        return;
    const int gap = GetScaleValue(CardGap);
    int cardWidth = GetScaleValue(CardWidth);
    int x = (width - cardWidth) / 2;
    if (count >= 2) {
        // At scale 1 and a width of 1000, two cards get (1000 - 30) / 2 = 485 each and x becomes
        // (1000 - 505 * 2 + 20) / 2 = 5. They span 5 to 490 and 510 to 995.
        cardWidth = (width - GetScaleValue(CardsGap) * (count - 1)) / count;
        x = (width - (cardWidth + gap) * count + gap) / 2;
    }
    int y = (height - GetScaleValue(CardHeight)) / 2;
    for (int i = 0; i < count; ++i, x += cardWidth + gap)
        DrawCard(graphics, *m_online[static_cast<size_t>(i)], i, x, y, cardWidth, fonts.family);
}

void CDeviceList::DrawCard(
    Gdiplus::Graphics& graphics, DeviceItem& item, int index, int x, int y, int width, Gdiplus::FontFamily* family)
{
    const int height = GetScaleValue(CardHeight);
    // Set before the rest is drawn: the battery, the mode icon and the name take their position
    // from it, and so does the mouse test later.
    item.card = CRect(x, y, x + width, y + height);
    Gdiplus::Color outline = index == m_hover ? Manager::m_select_color : Gdiplus::Color(CardFill);
    MRender::DrawRoundRectange(graphics, Real(x), Real(y), Real(width), Real(height), CardCorner * m_scale, outline,
        2.0f, Gdiplus::Color(CardFill));
    const int inset = GetScaleValue(PictureInset);
    // At scale 1 a card of 770 x 470 leaves the picture 670 x 400. What follows is painted over
    // the picture, so it stays visible where they overlap.
    DrawPicture(
        graphics, item, CRect(x + inset, y + inset, x + width - inset, y + height - GetScaleValue(PictureBottomInset)));
    DrawBattery(graphics, item, y, BatteryStyle::Cards);
    Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
    DrawModeIcon(graphics, item, family, white, LabelOrder::UsbFirst);
    DrawName(graphics, item, family, CardNameSize, 20, white);
}

void CDeviceList::DrawDevice2(Gdiplus::Graphics& graphics)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    // The room is split into sevenths, two for each side card and three for the centre, with 30
    // between them. A width of 780 gives a unit of 100, the left card 40 to 240 and the centre 270
    // to 570.
    int unit = (width - 80) / 7;
    m_layout[0] = CRect(40, 70, 40 + 2 * unit, height - 70);
    m_layout[1] = CRect(70 + 2 * unit, 10, 70 + 5 * unit, height - 10);
    m_layout[2] = CRect(100 + 5 * unit, 70, 100 + 7 * unit, height - 70);
    CardFonts fonts;
    FindCardFonts(fonts);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    CriticalSectionLock guard(&m_listLock);
    // At most three devices get a place below, so old rectangles are cleared first and
    // GetItemCardRect gives an empty one for the rest.
    for (const std::unique_ptr<DeviceItem>& item : m_devices)
        item->card = RECT {};
    int count = static_cast<int>(m_devices.size());
    // With no selection the second device goes to the centre. The range check also catches an
    // empty list.
    int centre = m_selection == -1 ? 1 : m_selection;
    if (centre < 0 || centre >= count)
        return;
    // The neighbours wrap around: with five devices and 0 in the centre, they are 4 and 1.
    int before = centre == 0 ? count - 1 : centre - 1;
    int after = centre == count - 1 ? 0 : centre + 1;
    DrawCarouselCard(graphics, *m_devices[static_cast<size_t>(before)], before, m_layout[0], false, unit, fonts.family);
    DrawCarouselCard(graphics, *m_devices[static_cast<size_t>(after)], after, m_layout[2], false, unit, fonts.family);
    // Drawn last because each call overwrites item.card: with a single device all three calls get
    // the same item, and the centre rectangle is the one that remains.
    DrawCarouselCard(graphics, *m_devices[static_cast<size_t>(centre)], centre, m_layout[1], true, unit, fonts.family);
}

void CDeviceList::DrawCarouselCard(Gdiplus::Graphics& graphics, DeviceItem& item, int index, CRect region, bool centre,
    int unit, Gdiplus::FontFamily* family)
{
    item.card = region;
    bool hovered = index == m_hover;
    Gdiplus::Color fill(hovered ? CarouselHoverFill : CardFill);
    Gdiplus::Color outline = centre ? Manager::m_select_color : fill;
    int cardWidth = centre ? 3 * unit : 2 * unit;
    int cardHeight = centre ? m_rect.Height() - 40 : m_rect.Height() - 140;
    // A lambda, because the card goes under the picture for an online device and over it for an
    // offline one.
    auto drawCard = [&] {
        MRender::DrawRoundRectange(graphics, Real(region.left), Real(region.top), Real(cardWidth), Real(cardHeight),
            6.0f, outline, 2.0f, fill);
    };
    bool online = item.IsOnline();
    // An offline model's card lies over its picture and dims it.
    if (online)
        drawCard();
    DrawPicture(graphics, item, CRect(region.left + 30, region.top + 100, region.right - 30, region.bottom - 50));
    if (!online)
        drawCard();
    Gdiplus::SolidBrush text(m_textColor);
    DrawName(graphics, item, family, 20, 30, text);
    if (!centre || !online)
        return;
    DrawBattery(graphics, item, region.top, BatteryStyle::Carousel);
    DrawModeIcon(graphics, item, family, text, LabelOrder::WirelessFirst);
}

void CDeviceList::DrawPicture(Gdiplus::Graphics& graphics, const DeviceItem& item, CRect box)
{
    // Empty for an item whose picture did not load, since its sizes are then 0.
    CRect picture = GetImageRect(item.pictureWidth, item.pictureHeight, box);
    if (item.picture && !picture.IsRectEmpty())
        graphics.DrawImage(item.picture.get(),
            Gdiplus::Rect(picture.left, picture.top, picture.Width(), picture.Height()), 0, 0, item.pictureWidth,
            item.pictureHeight, Gdiplus::UnitPixel);
}

void CDeviceList::DrawName(Gdiplus::Graphics& graphics, const DeviceItem& item, Gdiplus::FontFamily* family, int size,
    int top, const Gdiplus::Brush& brush)
{
    if (!family || item.name.IsEmpty())
        return;
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::Font font(family, Real(GetScaleValue(size)), Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    const wchar_t* name = item.name;
    const RECT& card = item.card;
    graphics.DrawString(name, static_cast<INT>(std::wcslen(name)), &font,
        Gdiplus::RectF(Real(card.left + GetScaleValue(20)), Real(card.top + GetScaleValue(top)),
            Real(GetScaleValue(300)), Real(GetScaleValue(30))),
        &format, &brush);
}

void CDeviceList::DrawModeIcon(Gdiplus::Graphics& graphics, const DeviceItem& item, Gdiplus::FontFamily* family,
    const Gdiplus::Brush& brush, LabelOrder order)
{
    // Icon and label are placed from a corner 100 left of the card's right edge. At scale 1, a
    // right edge of 885 gives 785, with the icon from 795 to 815 and the label box from 820 to
    // 880.
    int modeX = item.card.right - GetScaleValue(100);
    int modeY = item.card.top + GetScaleValue(20);
    if (m_modeStrip.image)
        graphics.DrawImage(m_modeStrip.image.get(),
            Gdiplus::Rect(modeX + GetScaleValue(ModeIconLeft), modeY + GetScaleValue(ModeIconTop),
                GetScaleValue(ModeIconSize), GetScaleValue(ModeIconSize)),
            0, 0, m_modeFrameWidth, m_modeStrip.height, Gdiplus::UnitPixel);
    if (!family)
        return;
    // The order matters when both states agree. With both above 0, UsbFirst shows USB and
    // WirelessFirst shows 2.4G; with both at 0 it is the other way round.
    bool wired = order == LabelOrder::UsbFirst ? item.usbState > 0 : item.wirelessState <= 0;
    const wchar_t* label = wired ? L"USB" : L"2.4G";
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::Font font(family, Real(GetScaleValue(ModeLabelSize)), Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    graphics.DrawString(label, static_cast<INT>(std::wcslen(label)), &font,
        Gdiplus::RectF(Real(modeX + GetScaleValue(ModeLabelLeft)), Real(modeY), Real(GetScaleValue(ModeLabelWidth)),
            Real(GetScaleValue(ModeLabelHeight))),
        &format, &brush);
}

void CDeviceList::DrawBattery(Gdiplus::Graphics& graphics, const DeviceItem& item, int y, BatteryStyle style)
{
    // A level of 0 or less draws no battery, not an empty one. The outline is optional and is
    // tested separately.
    if (!m_batterySegment.image || !m_charging.image || item.batteryLevel <= 0)
        return;
    int batteryX = item.card.right - GetScaleValue(231);
    if (m_batteryOutline.image)
        graphics.DrawImage(m_batteryOutline.image.get(), batteryX + GetScaleValue(30), y + GetScaleValue(20),
            GetScaleValue(m_batteryOutline.width), GetScaleValue(m_batteryOutline.height));
    int level = item.batteryLevel;
    int segmentWidth;
    int segments;
    if (style == BatteryStyle::Cards) {
        segmentWidth = (m_batterySegment.width - 3) / 3;
        // Cards show at least one segment: 80 gives three, 79 gives two and 49 gives one.
        segments = level >= 80 ? 3 : level >= 50 ? 2 : 1;
    } else {
        segmentWidth = (m_batterySegment.width - 6) / 4;
        // The carousel can reach zero segments, at a level below 25, and only then is the first
        // cell filled with red instead.
        segments = level >= 75 ? 3 : level >= 50 ? 2 : level >= 25 ? 1 : 0;
    }
    Gdiplus::Rect first(batteryX + GetScaleValue(34), y + GetScaleValue(24), GetScaleValue(segmentWidth),
        GetScaleValue(m_batterySegment.height));
    if (segments == 0) {
        Gdiplus::SolidBrush red { Gdiplus::Color(LowBattery) };
        graphics.FillRectangle(&red, first);
    }
    for (int k = 0; k < segments; ++k) {
        Gdiplus::Rect segment = first;
        segment.X += k * GetScaleValue(segmentWidth + 2);
        graphics.DrawImage(m_batterySegment.image.get(), segment, 0, 0, GetScaleValue(segmentWidth),
            m_batterySegment.height, Gdiplus::UnitPixel);
    }
    // Charging is shown only with USB connected, whatever the charge state says otherwise. The
    // icon sits to the right of the outline, so its place depends on the outline's width.
    if (item.chargeState == 1 && item.usbState > 0)
        graphics.DrawImage(m_charging.image.get(), batteryX + GetScaleValue(ChargingLeft + m_batteryOutline.width),
            y + GetScaleValue(20), GetScaleValue(m_charging.width), GetScaleValue(m_charging.height));
}

void CDeviceList::AddTextSamples(std::vector<TextSample>& samples)
{
    CardFonts fonts;
    FindCardFonts(fonts);
    if (!fonts.family)
        return;
    const auto cardFont = [&](int size, Gdiplus::FontStyle style) {
        // Repeats the truncation of GetScaleValue but asks for the scale directly, as m_scale is
        // only set by DrawDevice1 and may be out of date here.
        const auto scaled = static_cast<Gdiplus::REAL>(static_cast<int>(static_cast<float>(size) * GetDrawScale()));
        return std::make_unique<Gdiplus::Font>(fonts.family, scaled, style, Gdiplus::UnitPixel);
    };
    // These characters cover both labels DrawModeIcon can write, in the font size and style it
    // uses.
    samples.push_back({ cardFont(ModeLabelSize, Gdiplus::FontStyleRegular), L"USB 2.4G" });
    CString names;
    {
        // Only the joined names leave the lock, not the item pointers.
        CriticalSectionLock guard(&m_listLock);
        for (const DeviceItem* item : m_online)
            names += item->name;
    }
    samples.push_back(
        { cardFont(CardNameSize, Gdiplus::FontStyleBold), names.IsEmpty() ? CString(L"USB 2.4G") : names });
}

void CDeviceList::DrawControl(HDC& dc, CRect)
{
    DrawBuffered(dc, [&](int, int) {
        ::SetBkMode(m_memDC, TRANSPARENT);
        Gdiplus::Graphics graphics(m_memDC);
        // Called for its effect: it rebuilds m_online, which DrawDevice1 then draws. The lock is
        // released between the two, and a ClearList in that moment just leaves no cards to draw.
        GetOnlineDevCount();
        DrawDevice1(graphics);
    });
}

LRESULT CDeviceList::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam)
{
    if (code == PositionChanged && (id == VerticalBarId || id == HorizontalBarId))
        RepaintIfVisible();
    // Messages go straight to the parent with the child's id and code unchanged, and without a
    // parent the result is 0.
    return m_parent ? m_parent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

void CDeviceList::SetControlRect(CRect rect)
{
    m_rect = rect;
    RepaintIfVisible();
}

void CDeviceList::SetHover(int hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    UpdateControl(RepaintContent, 0);
}

int CDeviceList::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    if (!m_rect.PtInRect(point)) {
        SetCursorEx(L"arrow");
        SetHover(-1);
        return 1;
    }
    // Card rectangles are stored relative to the list, so the point must be moved into the same
    // coordinates.
    CPoint local(point.x - m_rect.left, point.y - m_rect.top);
    int hover = -1;
    {
        CriticalSectionLock guard(&m_listLock);
        int count = static_cast<int>(m_online.size());
        // The card already hovered is tested first; while the pointer stays on it, only the cursor
        // is set and no repaint is requested.
        if (m_hover >= 0 && m_hover < count && CRect(m_online[static_cast<size_t>(m_hover)]->card).PtInRect(local)) {
            SetCursorEx(L"hand");
            return 1;
        }
        for (int i = 0; i < count && hover < 0; ++i)
            if (CRect(m_online[static_cast<size_t>(i)]->card).PtInRect(local))
                hover = i;
    }
    SetCursorEx(L"arrow");
    // Runs after the lock is released, since a change of hover asks for a repaint.
    SetHover(hover);
    return 1;
}

int CDeviceList::OnControlLButtonDown(UINT, CPoint)
{
    if (!m_enabled)
        return 0;
    if (m_hover >= 0)
        SetCursorEx(L"hand");
    return 1;
}

int CDeviceList::OnControlLButtonUp(UINT, CPoint)
{
    if (!m_enabled)
        return 0;
    // Relies on the hover from the last mouse move, not on the point passed in. The notification
    // carries no index, so the selection is stored first for the parent to read back.
    if (m_hover >= 0) {
        m_selection = m_hover;
        if (m_parent)
            m_parent->OnBaseMessage(m_id, CardClicked, 0, 0);
        SetCursorEx(L"arrow");
    }
    return 1;
}

int CDeviceList::OnControlScroll(int, UINT direction, CPoint)
{
    // Scrolling applies only when the devices need more than the list's width: 10 devices at 100
    // each do not scroll in a list 1200 wide.
    if (GetItemCount() * m_scrollPerDevice <= m_rect.Width() || !m_horizontal)
        return 0;
    int before = m_horizontal->GetScrollCurrentPos();
    int step = 10 * m_horizontal->GetScrollStep();
    // One notch moves ten bar steps, and the result is held between 0 and the maximum: from 30, a
    // step of 50 back gives -20 and ends at 0.
    int position = before + (direction == 1 ? step : -step);
    position = std::max(0, std::min(position, m_horizontal->GetScrollMaxRange()));
    m_horizontal->SetScrollCurrentPos(position);
    m_horizontal->SetRange();
    if (position != before)
        RepaintIfVisible();
    return 1;
}

// The raw index, which may be -1 or past the end; GetSelectDevice is the one that corrects it.
int CDeviceList::GetSelectItem() const { return m_selection; }

CString CDeviceList::GetVersionDesc() const { return m_versionDesc; }

int CDeviceList::GetItemCount() const { return static_cast<int>(m_devices.size()); }

int CDeviceList::GetHoverItem() const { return m_hover; }

// Truncates, so 35 at a scale of 1.25 gives 43, not 44.
int CDeviceList::GetScaleValue(int value) const { return static_cast<int>(static_cast<float>(value) * m_scale); }

}
