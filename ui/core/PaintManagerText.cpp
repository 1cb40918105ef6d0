/*
 * Draws sample text off screen on a worker thread, so that glyphs are loaded ahead of painting.
 * PrepareText collects the samples from areas and controls on the calling thread, and the worker
 * then draws them onto a throwaway bitmap. FinishTextPreparation waits for that worker.
 */
#include "ui/core/ChildWalk.h"
#include "ui/core/MControl.h"
#include "ui/core/PaintManager.h"
#include "ui/core/TextSample.h"

namespace DUI {

namespace {

    // Large enough for a line of any control's text: glyphs outside the canvas might not be drawn, and so not
    // loaded.
    constexpr int SampleCanvasWidth = 1024;
    constexpr int SampleCanvasHeight = 64;

    void DrawSamples(const std::vector<TextSample>& samples)
    {
        Gdiplus::Bitmap canvas(SampleCanvasWidth, SampleCanvasHeight, Gdiplus::PixelFormat32bppPARGB);
        Gdiplus::Graphics graphics(&canvas);
        Gdiplus::SolidBrush ink(Gdiplus::Color(255, 0, 0, 0));
        for (const TextSample& sample : samples) {
            graphics.SetTextRenderingHint(sample.hint);
            const wchar_t* text = sample.text;
            graphics.DrawString(text, sample.text.GetLength(), sample.font.get(), Gdiplus::PointF(0, 0), &ink);
        }
    }

}

void PaintManager::PrepareText()
{
    // Assigning to a std::thread that is still joinable terminates the program, so an earlier run
    // is joined first.
    FinishTextPreparation();
    std::vector<TextSample> samples;
    VisitAreasThenControls(
        m_areaLock, m_areas, m_controlLock, m_controls, [&](MControl* child) { child->AddShownTextSamples(samples); });
    m_work.textSamplesPrepared += samples.size();
    // The samples move into the closure, so the worker owns them and reads nothing from this stack
    // frame.
    if (!samples.empty())
        m_textPreparation = std::thread([samples = std::move(samples)] { DrawSamples(samples); });
}

void PaintManager::FinishTextPreparation()
{
    if (m_textPreparation.joinable())
        m_textPreparation.join();
}

}
