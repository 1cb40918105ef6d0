#pragma once

// Base of the short-lived popup windows that belong to a control: its own paint manager, closing
// as soon as it loses the activation or on Escape, and reports to the control that opened it.
#include "ui/core/MPaintedWindow.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

class MControl;

class VELORA_API MPopupWnd : public MPaintedWindow {
public:
    MPopupWnd();
    ~MPopupWnd() override;

    // Escape is offered to OnKeyDown before the paint manager sees it.
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int PreTranslateMessage(MSG* message) override;
    int OnInitDialog() override;

    virtual MObject* GetParent();
    virtual void CloseWindow();
    int OnCreate(CREATESTRUCTW* create) override;
    int OnSize(UINT type, int width, int height) override;
    int OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    int OnNcActivate(int active) override;
    int OnWindowPosChanged(WINDOWPOS* position) override;

    void SetParent(MObject* parent);
    int SendMessageToParent(UINT code, WPARAM wParam, LPARAM lParam);

protected:
    void SetupRegion(int corner);
    bool HasWindow() const;

    MObject* m_parent = nullptr;

private:
    // Placing the popup on top changes its position again; that change is not handled twice.
    bool m_placing = false;
};

}
