#pragma once

// Base of the library's self-drawn pop-ups (the balloon, the key tip and the loading window): a
// skinned tool window with rounded corners, drawn as one per-pixel-alpha image, whose messages go on
// to the window's previous procedure after their handler.
#include "ui/core/EnumBackMode.h"
#include "ui/core/MHandlerWindow.h"
#include "ui/core/VeloraApi.h"

#include <functional>

namespace DUI {

class VELORA_API MTipWindow : public MHandlerWindow {
public:
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int PreTranslateMessage(MSG* message) override;

    virtual void CloseWindow();
    int OnCreate(CREATESTRUCTW* create) override;
    int OnSize(UINT type, int width, int height) override;
    int OnNcActivate(int active) override;
    int OnSetFocus(MWindow* previous) override;
    int OnKillFocus(MWindow* next) override;

    void SetBackMode(enumBackMode mode, int corner);

protected:
    // The timer of the tips that hide by themselves.
    static constexpr UINT HideTimer = 10;

    void SetupRegion(int corner);
    // Hides the tip unless it is kept up, and stops its hide timer.
    void HideForFocusLoss(bool keptUp);
    void HideWhenTimerEnds(UINT timer);
    // Lets `draw` fill a transparent 32-bit image of the client size, which then becomes the window's
    // look, alpha included.
    void PaintLayered(const std::function<void(HDC image, int width, int height)>& draw);

    enumBackMode m_BackMode = BackModeFrame;
    int m_nCorner = 18;
};

}
