#pragma once

#include "platform/base/CString.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/window/WinUser.h"
#include "ui/core/AirBladderTypes.h"
#include "ui/core/CIDropTarget.h"
#include "ui/core/CMTimer.h"
#include "ui/core/ControlTimerInfo.h"
#include "ui/core/EnumBackMode.h"
#include "ui/core/ImgResInfo.h"
#include "ui/core/MShadow.h"
#include "ui/core/VeloraApi.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace DUI {

// What the window's paints have done since the paint manager was made.
struct PaintWork {
    std::size_t paints = 0;
    // The frame buffer's rectangles cleared before drawing, and their pixels.
    std::size_t rectanglesCleared = 0;
    std::size_t pixelsCleared = 0;
    // The pixels copied to the window: the update region's rectangles.
    std::size_t pixelsPresented = 0;
    // The texts laid out ahead of the first paint.
    std::size_t textSamplesPrepared = 0;
};

class MAirBladder;
class MControl;
class MObject;
class MWindow;

// The engine of one top-level window: its top-level controls, the routing of its messages, its
// double-buffered painting, its timers, banner, caret and tooltip, and its image and font caches.
class VELORA_API PaintManager : public CMTimer, public CIDropTarget {
public:
    PaintManager();
    ~PaintManager();
    PaintManager(const PaintManager&) = delete;
    PaintManager& operator=(const PaintManager&) = delete;

    // Construction, resources and caches.
    void Init(HWND window, MWindow* owner);
    // Releases what belongs to the window; the controls stay until the paint manager goes.
    void DestroyData();
    int LoadBKImage(CString file);
    int LoadBKImage(UINT resourceId, CString resourceType);
    void SetBackMode(enumBackMode mode, int corner);
    void SetBackColor(COLORREF fill, COLORREF border);
    ImgResInfo* AddImgResInfo(const wchar_t* fileName, int frameCount);
    ImgResInfo* AddImgResInfo(UINT resourceId, CString resourceType, int frameCount, int application);
    void ClearImgResInfo();
    Gdiplus::FontFamily* AddTempFont(const wchar_t* name, const wchar_t* fontFile);
    Gdiplus::FontFamily* AddTempFont(const wchar_t* name, UINT resourceId);
    Gdiplus::FontFamily* FindTempFont(const wchar_t* name);
    void ClearTempFont();
    void AddGDITempFont(UINT resourceId, CString resourceType);
    void SetScrollResID(UINT vertical, UINT horizontal);
    UINT GetScrollVID() const;
    UINT GetScrollHID() const;
    COLORREF GetDefaultEnabledColor() const;
    void SetDefaultEnabledColor(COLORREF color);
    int IsInitialised() const;

    // The window's drop shadow.
    void CreateShadow(int show, bool force);
    int SetSize(int size);
    int SetSharpness(UINT sharpness);
    int SetDarkness(UINT darkness);
    int SetPosition(int x, int y);
    int SetShadowColor(COLORREF color);
    void SetShadowImage(const wchar_t* file, CRect corners);
    void SetShadowImage(UINT resourceId, CRect corners);
    void SetShadowShow(int show);
    void DisableShadow(int disable);
    MShadow& GetShadow();

    // Controls, focus and input routing.
    MControl* CreateControl(
        UINT kind, MObject* parent, const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b);
    MControl* CreateArea(
        MObject* parent, const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b);
    MControl* CreateControl(
        MObject* parent, const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b);
    // Attaches a constructed control as the factory does: kind 0 area list, 1 control list.
    MControl* AddControl(UINT kind, MControl* control);
    MControl* GetControl(UINT id);
    std::vector<MControl*>* GetControls();
    // Held by whoever walks the control list from outside.
    CRITICAL_SECTION* GetControlLock();
    void RemoveControl(MControl* control);
    void ClearAreaControls();
    void ClearControls();
    void ClearAllControls();
    // Clears every pointer held to the control or to one of its descendants; called before it is deleted.
    void ForgetControl(MControl* control);

    void SetFocusControl(MControl* control);
    MControl* GetFocusControl() const;
    MControl* GetHoverControl() const;
    MControl* GetNextFocusableControl();
    MControl* GetPrevFocusableControl();
    // For a control's own press handling, which has already told both controls.
    void SetFocusControlPointer(MControl* control);

    HWND SetCapture();
    int ReleaseCapture();
    int IsCaptured() const;
    int IsButtonDown() const;
    void EnableWndDrag(int enable);
    void SetCaptionRect(CRect rect);
    void GetCaptionRect(CRect& rect) const;
    void SetWindowMaxSize(int cx, int cy);
    void GetWindowManSize(int& cx, int& cy) const;
    void SetWindowMixSize(int cx, int cy);
    void GetWindowMinSize(int& cx, int& cy) const;
    HWND GetPaintWnd() const;
    HDC GetPaintDC() const;
    MWindow* GetMDialog() const;
    void GetClientRect(CRect& rect) const;
    void GetWindowRect(CRect& rect) const;
    void GetClientSize(int& width, int& height) const;
    LRESULT SendMessageW(UINT message, WPARAM wParam, LPARAM lParam);
    int IsLayered() const;
    void SetLayeredWindow(int layered);

    // A left press, by its time and packed screen position (as GetMessageTime and GetMessagePos gave them as its
    // handling began).
    struct Press {
        DWORD time = 0;
        DWORD position = 0;
    };
    // The left press the window is handling, nothing between presses: an edit that it opens holds the presses that
    // go on with the click.
    std::optional<Press> GetLeftPressBeingHandled() const;

    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    int PreTranslateMessage(MSG* message);
    void OnDestroyMessage(HWND window);
    int OnMouseMove(UINT flags, CPoint point);
    int OnLButtonDown(UINT flags, CPoint point);
    int OnLButtonUp(UINT flags, CPoint point);
    int OnLButtonDblClk(UINT flags, CPoint point);
    int OnRButtonDown(UINT flags, CPoint point);
    int OnRButtonUp(UINT flags, CPoint point);
    int OnRButtonDblClk(UINT, CPoint);
    int OnMouseWheel(UINT keys, short delta, CPoint screenPoint);
    int OnMouseLeave(UINT, LPARAM);
    int OnMouseHover();
    int OnKeyDown(UINT key, LPARAM);
    int OnKeyUp();
    int OnNcActivate(int active);
    int OnGetMinMaxInfo(MINMAXINFO* info);
    int OnWindowPosChanged(WINDOWPOS* position);
    int OnCreate();
    int OnSize();
    int OnNcHitTest();
    int OnNcCalcSize();
    int OnWindowPosChanging();
    int OnDestroy();
    int OnNcPaint();
    int PostNcDestroy();
    // The modifier code of the keyboard routing: Alt 0x12, Ctrl 0x11, Shift 0x10, or-ed.
    static UINT ModifierCode();

    // Painting and repaint requests.
    LRESULT OnControlUpdate(CRect rect, int flag, MControl* control);
    void Invalidate();
    void InvalidateRect(CRect rect, int erase);
    int OnPaint();
    void DrawBackImage(Gdiplus::Graphics& graphics, CRect client);
    void DrawControl(HDC& dc, CRect update);
    HBITMAP GenerateBitmap(MControl* control, const CRect& rect, COLORREF color);

    // Timers, banner and caret.
    int SetTimer(MControl* control, UINT key, UINT period);
    int KillTimer(MControl* control, UINT key);
    void KillTimer(MControl* control);
    void ClearTimers();
    void SetMTimer(UINT period);
    // The multimedia timer of a window that wants no ticks while nothing moves: it stops itself after a
    // tick in which no registered control's step returned non-zero (which the sliders and the battery gauge
    // do while they animate), and WakeAnimationTimer starts it again.
    void SetAnimationTimer(UINT period);
    // A registered control may have begun to animate; nothing without SetAnimationTimer. Any thread.
    void WakeAnimationTimer();
    UINT GetMTimerId() const;
    void KillMTimer(UINT id);
    void KillMTimer();
    int AddMTimer(MControl* control);
    int DeleteTimer(MControl* control);
    void OnMTimer(UINT id) override;
    void OnTimer(UINT id);
    void SetMessage(CString text, CRect rect, int fontSize);
    void SetProgress(int target, CString text, CRect rect);
    HFONT GetGDIFont();
    void ClearGDIFont();
    CString GetBannerText() const;
    CRect GetBannerRect() const;
    int GetBannerProgress() const;
    int GetBannerCountdown() const;
    std::vector<ControlTimerInfo> GetTimerRecords();
    int CreateCaret(HBITMAP bitmap, int width, int height);
    int SetCaretPos(MControl* owner, int x, int y);
    int ShowCaret(int show);
    MControl* GetCurrentCaretObject() const;
    CRect GetCaretRect() const;
    int GetCaretPhase() const;
    void DrawCaret(HDC dc, const CRect& area);
    const PaintWork& Work() const { return m_work; }
    // Lays out the texts of the shown controls in their fonts on a thread of its own, so that fonts are found,
    // loaded and measured while the window is still being made; the next paint waits for it to end.
    void PrepareText();

    // Work for the window's thread, from the worker or the multimedia timer. Handed over: run at once
    // on that thread (or without a live window), else run there while the caller waits; false when
    // the window went first. Posted: run later on that thread, in order, unless the control is
    // forgotten first.
    bool IsWindowThread() const;
    bool HandToWindowThread(const std::function<void()>& call);
    void PostToWindowThread(MControl* control, std::function<void()> call);

    // Tooltips.
    void SetTooltip(const wchar_t* text, CRect rect);
    void ClearTooltip();
    int GetTooltipCtrlID() const;
    void SetTooltipCtrlID(int id);
    HWND GetTooltipWindow() const;
    HBITMAP GetDropBitmap(MControl* control, const CRect& rect, COLORREF color);

    // Balloon tips and drops.
    int SetAirBladderMsg(const wchar_t* text, POINT point, AIRBLADDER_TYPE type, AIRBLADDER_MODE mode);
    int ShowAirBladder(int show, int mode);
    MAirBladder* GetAirBladder() const;
    int InitDragDrop();
    bool OnDrop(FORMATETC* format, STGMEDIUM& medium, DWORD* effect) override;

private:
    void PauseAnimationTimer(UINT id);
    void InvalidateArea(const CRect& rect);
    void ClearList(std::vector<MControl*>& list, CRITICAL_SECTION& lock);
    bool NextTimerId(UINT& id);
    ImgResInfo* CacheImage(
        std::map<UINT, ImgResInfo*>& cache, UINT resourceId, CString type, int frameCount, HINSTANCE module);
    void StoreFont(const wchar_t* name, Gdiplus::FontFamily* family);
    void CreateTooltipWindow();
    void EndMouseButton(UINT flags, CPoint point, bool left);
    // Drops the focus unless the hovered control has it; the hovered control when the press is its.
    MControl* PressedControl(UINT flags, CPoint point);
    void DrawBanner(HDC dc, Gdiplus::Graphics& graphics);
    void StartDrag();
    // Ends an armed drag that never started: only the press that armed it may start it.
    void DisarmDrag();
    void HandBitmapToWindow(HBITMAP bitmap);
    // Runs the posted work when the message is the one that announces it.
    bool RunPostedWork(UINT message);
    void ForgetPostedWork(const std::vector<MControl*>& gone);
    // The frame buffer for a paint: the one kept from the last paint when it has this size.
    HBITMAP FrameBitmap(HDC reference, int width, int height, BYTE** pixels);
    // The rectangles waiting to be painted, inside the client area.
    std::vector<CRect> UpdateParts(HRGN region, const CRect& client) const;
    HRGN DrawnRegion(HRGN updateRegion, const CRect& bounded);
    static std::vector<CRect> RegionParts(HRGN region, const CRect& client);
    void DrawBackground(Gdiplus::Graphics& graphics, const CRect& client, int width, int height);
    void FinishTextPreparation();

    MWindow* m_owner = nullptr;
    int m_initialised = 0;
    HWND m_window = nullptr;
    HDC m_paintDC = nullptr;
    COLORREF m_backColor = 0x110B06;
    COLORREF m_borderColor = 0x004BFF;
    CRect m_captionRect;
    int m_maxCx = 0;
    int m_maxCy = 0;
    int m_minCx = 0;
    int m_minCy = 0;
    int m_dragX = 0;
    int m_dragY = 0;
    int m_dragArmed = 0;
    HBITMAP m_dragBitmap = nullptr;
    // Kept between paints: a fresh window-sized block costs a page fault per page on each paint.
    HBITMAP m_frameBitmap = nullptr;
    BYTE* m_framePixels = nullptr;
    CSize m_frameSize;
    bool m_painting = false;
    PaintWork m_work;
    std::thread m_textPreparation;
    int m_layered = 0;
    Gdiplus::Image* m_backImage = nullptr;
    std::shared_ptr<Gdiplus::Image> m_backImageHeld;
    int m_backWidth = 0;
    int m_backHeight = 0;
    MShadow m_shadow;
    CString m_bannerText;
    int m_bannerCountdown = 0;
    int m_bannerProgress = 0;
    int m_bannerTarget = 0;
    CRect m_bannerRect;
    std::atomic<UINT> m_mtimerId { 0 };
    // The animation timer's period (0: none) and a wake that came while a tick was deciding to stop.
    std::mutex m_animationLock;
    UINT m_animationPeriod = 0;
    bool m_animationWoken = false;
    int m_timerCounter = 4096;
    int m_mouseTracking = 0;
    int m_buttonDown = 0;
    int m_captured = 0;
    std::optional<Press> m_leftPress;
    int m_windowDrag = 1;
    UINT m_scrollVertical = 0;
    UINT m_scrollHorizontal = 0;
    COLORREF m_defaultEnabledColor = 0x808080;
    MControl* m_hoverControl = nullptr;
    MControl* m_focusControl = nullptr;
    int m_tooltipControlId = 0;
    HWND m_tooltipWindow = nullptr;
    MAirBladder* m_balloon = nullptr;
    int m_balloonMode = 0;
    bool m_dropRegistered = false;
    std::vector<MControl*> m_areas;
    std::vector<MControl*> m_controls;
    std::vector<MControl*> m_mtimerControls;
    CRITICAL_SECTION m_areaLock;
    CRITICAL_SECTION m_controlLock;
    CRITICAL_SECTION m_mtimerLock;
    enumBackMode m_backMode = BackModeImage;
    int m_corner = 4;
    CRect m_caretRect;
    int m_caretPhase = 0;
    int m_caretShown = 0;
    MControl* m_caretOwner = nullptr;
    std::map<CString, ImgResInfo*> m_imagesByName;
    std::map<UINT, ImgResInfo*> m_imagesByAppResource;
    std::map<UINT, ImgResInfo*> m_imagesByLibResource;
    CRITICAL_SECTION m_imageLock;
    std::vector<ControlTimerInfo*> m_timers;
    CRITICAL_SECTION m_timerLock;
    std::map<CString, Gdiplus::FontFamily*> m_fonts;
    // Families taken from a private collection stay usable while it lives.
    std::vector<Gdiplus::PrivateFontCollection*> m_fontCollections;
    std::vector<HANDLE> m_gdiFontResources;
    CRITICAL_SECTION m_fontLock;
    HFONT m_bannerFont = nullptr;
    int m_bannerFontSize = 16;
    struct PostedWork {
        MControl* control;
        std::function<void()> call;
    };
    std::deque<PostedWork> m_postedWork;
    std::mutex m_postedLock;
};

}
