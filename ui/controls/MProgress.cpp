/*
 * Keeps a progress value and paints it in one of three looks, chosen by which images are set. The
 * value comes from SetProgress or, while running, from the timer, which steps it round and round.
 * Value, run flag and tick count are atomic because several threads touch them. Changes of the
 * value request a repaint, and drawing turns the value into a pixel width through FillWidth, then
 * adds the text if it is enabled.
 */
#include "ui/controls/MProgress.h"

#include "ui/controls/ButtonTitle.h"
#include "ui/core/ImgResInfo.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"
#include "ui/core/PaintManager.h"

namespace DUI {

namespace {

    constexpr int StripCorner = 2;
    constexpr int TextWidth = 60;
    constexpr int TextHeight = 20;
    constexpr int PercentMaximum = 100;
    constexpr UINT PngResource = 0;

}

MProgress::MProgress(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1)
    , m_fillColor(Manager::m_select_color)
{
    SetTextColor(Gdiplus::Color(0xFF808080));
    m_alignment = 1;
    m_vAlignment = 4;
    m_frameCount = 2;
}

MProgress::~MProgress() = default;

int MProgress::SetProgress(int value)
{
    // A disabled bar or a negative value changes nothing, and the caller gets the current value
    // back.
    if (!m_enabled || value < 0)
        return m_value;
    if (value > m_maximum)
        value = m_maximum;
    // The exchange stores the value and returns the old one in a single step, so another thread
    // cannot slip in between the comparison and the store.
    if (value != m_value.exchange(value))
        UpdateControl(RepaintContent, 0);
    return m_value;
}

// A start outside 0 to the maximum, such as -1, leaves the value where it is, so a run can be
// switched on or off without moving the bar.
int MProgress::SetRun(int run, int start)
{
    if (!m_enabled)
        return m_run;
    bool changed = m_run.exchange(run) != run;
    if (start >= 0 && start <= m_maximum && m_value.exchange(start) != start)
        changed = true;
    if (changed)
        UpdateControl(RepaintContent, 0);
    return run;
}

// On failure the layer keeps its earlier image. The layer only borrows the pointer and must not
// delete it.
bool MProgress::TakeLayer(LayerImage& layer, ImgResInfo* info)
{
    if (!info || !info->image)
        return false;
    layer.image = info->image;
    layer.width = static_cast<int>(info->image->GetWidth());
    layer.height = static_cast<int>(info->image->GetHeight());
    UpdateControl(RepaintContent, 0);
    return true;
}

bool MProgress::SetBackGroundImage(CString file)
{
    return m_manager && TakeLayer(m_background, m_manager->AddImgResInfo(file, 1));
}

bool MProgress::SetBackGroundImage(UINT resourceId)
{
    return m_manager && TakeLayer(m_background, m_manager->AddImgResInfo(resourceId, L"PNG", 1, PngResource));
}

bool MProgress::SetForeGroundImage(CString file)
{
    return m_manager && TakeLayer(m_foreground, m_manager->AddImgResInfo(file, 1));
}

bool MProgress::SetForeGroundImage(UINT resourceId)
{
    return m_manager && TakeLayer(m_foreground, m_manager->AddImgResInfo(resourceId, L"PNG", 1, PngResource));
}

int MProgress::OnControlTimer()
{
    if (!m_run || !m_visible)
        return 0;
    // Only every third call moves the bar, as TicksPerStep is 3.
    if (++m_tick < TicksPerStep)
        return 0;
    m_tick = 0;
    int next = m_value + 1;
    // The maximum itself is never shown while running: with 100, the value after 99 is 0.
    m_value = next >= m_maximum ? 0 : next;
    UpdateControl(RepaintContent, 0);
    return 1;
}

int MProgress::FillWidth(int width) const
{
    // A bar without a range has nothing to fill.
    if (m_maximum <= 0)
        return 0;
    // Multiplied in 64 bits so that a wide bar with a large value cannot overflow. A width of 300
    // at 45 of 100 gives 135.
    return static_cast<int>(static_cast<long long>(width) * m_value / m_maximum);
}

void MProgress::DrawControl(HDC& dc, CRect)
{
    DrawBuffered(dc, [&](int width, int height) {
        Gdiplus::Graphics graphics(m_memDC);
        RenderBar(graphics, width, height);
        if (m_showText)
            RenderText(graphics, width);
    });
}

// A foreground image takes precedence, then the strip in m_image, and the plain line is the
// fallback. The background image is used only together with a foreground.
void MProgress::RenderBar(Gdiplus::Graphics& graphics, int width, int height)
{
    int fill = FillWidth(width);
    bool filled = m_value > 0 && fill > 0;
    if (m_foreground.image) {
        if (m_background.image) {
            MRender::DrawImageFrameMID(graphics, m_background.image, CRect(0, 0, width, height), 0, 0,
                m_background.width, m_background.height, m_endWidth, 0, m_endWidth, 0);
        }
        if (!filled)
            return;
        // A fill narrower than one end piece has no room for the stretched drawing with fixed
        // ends, so its leftmost pixels are copied instead: a fill of 8 with ends of 12 shows the
        // first 8 columns.
        if (fill < m_endWidth) {
            graphics.DrawImage(m_foreground.image, Gdiplus::Rect(0, 0, fill, height), 0, 0, fill, m_foreground.height,
                Gdiplus::UnitPixel);
        } else {
            MRender::DrawImageFrameMID(graphics, m_foreground.image, CRect(0, 0, fill, height), 0, 0,
                m_foreground.width, m_foreground.height, m_endWidth, 0, m_endWidth, 0);
        }
        return;
    }
    if (m_image) {
        MRender::DrawImageFrame(
            graphics, m_image, CRect(0, 0, width, m_stripHeight), 0, 0, m_frameWidth, m_frameHeight, StripCorner);
        // The first frame of the strip is the empty track and the second, starting at
        // m_frameWidth, the filled part.
        if (filled) {
            MRender::DrawImageFrame(graphics, m_image, CRect(0, 0, fill, m_stripHeight), m_frameWidth, 0, m_frameWidth,
                m_frameHeight, StripCorner);
        }
        return;
    }
    Gdiplus::Pen line(m_lineColor, 1.0f);
    graphics.DrawLine(&line, 1, height - 2, width, height - 2);
    if (filled) {
        Gdiplus::SolidBrush brush(m_fillColor);
        graphics.FillRectangle(&brush, 0, height - 3, fill, 3);
    }
}

void MProgress::RenderText(Gdiplus::Graphics& graphics, int width)
{
    CString text;
    // load() is needed because an atomic object cannot be passed through the variable arguments of
    // Format.
    text.Format(L"%s%d%s", m_title.GetString(), m_value.load(), m_maximum == PercentMaximum ? L"%" : L"");
    Gdiplus::SolidBrush brush(m_textColor);
    // The text box is centred across the bar and starts at its top: a width of 200 puts it at 70.
    ButtonTitle(*this).Draw(graphics, text,
        Gdiplus::RectF(static_cast<float>(width - TextWidth) / 2, 0, static_cast<float>(TextWidth),
            static_cast<float>(TextHeight)),
        brush);
}

int MProgress::GetProgress() const { return m_value; }

// Stores the bound without touching the value; SetProgress applies it at its next call.
void MProgress::SetMaxProgress(int maximum) { m_maximum = maximum; }

int MProgress::GetMaxProgress() const { return m_maximum; }

void MProgress::EnableShowText(int show) { m_showText = show; }

int MProgress::IsRunning() const { return m_run; }

int MProgress::IsShowText() const { return m_showText; }

}
