#pragma once

// A handler window with a paint manager of its own, the common part of dialogs and pop-ups: its
// messages go to its handlers, then to the paint manager, which paints the skin and routes input to
// the controls; its top-level controls see it as their parent object.
#include "ui/core/EnumBackMode.h"
#include "ui/core/MHandlerWindow.h"
#include "ui/core/MObject.h"
#include "ui/core/PaintManager.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

class MControl;

class VELORA_API MPaintedWindow : public MHandlerWindow, public MObject {
public:
    // The MObject part, as the top-level controls' parent.
    LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnControlUpdate(CRect rect, int flag, MControl* control) override;

    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyMessage(HWND window) override;

    // Where a window creates its controls.
    virtual void InitUI(CRect client);
    // Where a window lays its controls out again; may run before InitUI, with no controls yet.
    virtual void UISize(CRect client);
    // Every notification of the top-level controls; 0 by default.
    virtual LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam);

    // Null for a class name the factory does not list.
    MControl* CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b);
    MControl* CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b);
    MControl* GetControl(UINT id);
    int LoadBKImage(CString file);
    int LoadBKImage(UINT resourceId, CString resourceType);
    void SetBackMode(enumBackMode mode, int corner);
    void SetScrollResID(UINT vertical, UINT horizontal);
    void SetLayeredWindow(int layered);
    // Applies the opacity or else the colour key, when a derived window set one.
    void SetupBackTranslucent();

    PaintManager& GetPaintManager();

protected:
    explicit MPaintedWindow(COLORREF colorKey);

    PaintManager m_paintManager;
    COLORREF m_colorKey;
    int m_opacity = 255;
};

}
