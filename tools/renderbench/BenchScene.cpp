/*
 * Prepares the benchmark picture once and draws a frame of it through GDI+. MakeScene paints the
 * source bitmaps, then fills the rectangle and text vectors in step, so that one index selects a
 * text, its UTF-8 copy and its place. DrawThroughLayer only reads the scene, which lets it be
 * timed again and again. Its loops run to kSkinFrames and kTextRuns and not to the vector sizes,
 * so the scene has to come from MakeScene, with GDI+ running until the bitmaps are gone.
 */
#include "tools/renderbench/BenchScene.h"

#include "platform/text/CodePage.h"

namespace bench {

Scene MakeScene()
{
    Scene scene;
    scene.background = std::make_unique<Gdiplus::Bitmap>(64, 64);
    {
        Gdiplus::Graphics graphics(scene.background.get());
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        DUI::MRender::DrawRoundRectange(
            graphics, 0, 0, 63, 63, 10, Gdiplus::Color(0xFF505A64), 2, Gdiplus::Color(0xFF1B1E22));
    }
    scene.buttons = std::make_unique<Gdiplus::Bitmap>(128, 32);
    {
        Gdiplus::Graphics graphics(scene.buttons.get());
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        const Gdiplus::ARGB bodies[] = { 0xFF2D5C8A, 0xFF3B7BB8, 0xFF1E3F60, 0xFF6B6B6B };
        // Each body keeps a one-pixel margin in its 32-pixel frame: frame 2 spans x 65 to 95 of 64
        // to 96.
        for (int frame = 0; frame < 4; ++frame)
            DUI::MRender::DrawRoundRectange(graphics, frame * 32.0f + 1, 1, 30, 30, 6, Gdiplus::Color(0xFFE0E0E0), 2,
                Gdiplus::Color(bodies[frame]));
    }
    // Ten 120 × 36 buttons to a row: index 13 is column 3, row 1, at (428, 130, 548, 166).
    for (int i = 0; i < kSkinFrames; ++i) {
        const int column = i % 10;
        const int row = i / 10;
        scene.buttonRects.emplace_back(20 + column * 136, 60 + row * 70, 140 + column * 136, 96 + row * 70);
    }
    const wchar_t* words[] = { L"Report rate", L"DPI step", L"Lift-off distance", L"Macro", L"Lighting", L"Profile",
        L"Button response", L"Sleep after", L"Wake on move", L"Firmware" };
    for (int i = 0; i < kTextRuns; ++i) {
        std::wstring text = std::wstring(words[i % 10]) + L" " + std::to_wstring(100 + i * 37);
        // Converted first, since the next line moves the text away.
        scene.utf8Texts.push_back(platform::ToUtf8(text));
        scene.texts.push_back(std::move(text));
        scene.textRects.emplace_back(
            static_cast<float>(24 + (i % 10) * 136), static_cast<float>(470 + (i / 10) * 30), 128.0f, 24.0f);
    }
    return scene;
}

void DrawThroughLayer(HDC dc, const Scene& scene, const Gdiplus::Font& font, const Gdiplus::StringFormat& format,
    const Gdiplus::SolidBrush& brush, const CRect& frame)
{
    Gdiplus::Graphics graphics(dc);
    DUI::MRender::DrawImageFrame(graphics, scene.background.get(), frame, 0, 0, 64, 64, 10);
    for (int i = 0; i < kSkinFrames; ++i)
        DUI::MRender::DrawImageFrame(graphics, scene.buttons.get(), scene.buttonRects[i], (i % 4) * 32, 0, 32, 32, 6);
    for (int i = 0; i < kTextRuns; ++i)
        graphics.DrawString(scene.texts[i].c_str(), -1, &font, scene.textRects[i], &format, &brush);
}

}
