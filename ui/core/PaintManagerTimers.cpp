/*
 * Runs the window timers of controls, the shared animation timer, the banner and the caret. A
 * control's timer is a record tying control and key to a window timer id, guarded by m_timerLock;
 * OnTimer serves the fixed ids itself and passes other ticks to the matching controls. Animated
 * controls instead share one CMTimer timer, which pauses when OnMTimer finds nothing animating and
 * is restarted by WakeAnimationTimer. Banner and caret state lives in members that timer ticks
 * change before or after invalidating the rectangle concerned.
 */
#include "ui/core/PaintManager.h"

#include "ui/core/MControl.h"
#include "ui/core/MControlFont.h"
#include "ui/core/Manager.h"

#include <algorithm>
#include <cwchar>
#include <utility>

namespace DUI {

namespace {

    constexpr int TimerIdRange = 240;
    constexpr UINT BannerProgressPeriod = 10;
    constexpr UINT BannerCountdownPeriod = 50;
    constexpr int BannerStripHeight = 58;

    bool IsFixedTimerId(UINT id)
    {
        return id == TimerBannerProgress || id == TimerBannerCountdown || id == TimerBannerDelay
            || id == TimerCaretBlink;
    }

}

// Searches onward from the last id handed out and wraps within 0 to 239: after 239 comes (239 + 1)
// % 240 = 0. It fails once all 240 candidates are taken.
bool PaintManager::NextTimerId(UINT& id)
{
    // Caller holds the timer lock. Ids of the fixed timers and of every kept record are skipped.
    for (int tries = 0; tries < TimerIdRange; ++tries) {
        m_timerCounter = (m_timerCounter + 1) % TimerIdRange;
        UINT candidate = static_cast<UINT>(m_timerCounter);
        bool taken = IsFixedTimerId(candidate)
            || std::any_of(
                m_timers.begin(), m_timers.end(), [candidate](ControlTimerInfo* t) { return t->timerId == candidate; });
        if (!taken) {
            id = candidate;
            return true;
        }
    }
    return false;
}

// Returns 1 only if this call started the timer. A timer already running gives 0 and keeps its old
// period. A killed record is revived under its old id, and a new record is stored only after the
// system timer exists, so a failure leaves nothing behind.
int PaintManager::SetTimer(MControl* control, UINT key, UINT period)
{
    if (!control)
        return 0;
    CriticalSectionLock guard(&m_timerLock);
    for (ControlTimerInfo* record : m_timers) {
        if (record->control != control || record->window != m_window || record->key != key)
            continue;
        if (!record->killed)
            return 0;
        if (!::SetTimer(m_window, record->timerId, period, nullptr))
            return 0;
        record->killed = 0;
        return 1;
    }
    UINT id = 0;
    if (!NextTimerId(id) || !::SetTimer(m_window, id, period, nullptr))
        return 0;
    m_timers.push_back(new ControlTimerInfo { m_window, key, id, 0, control });
    return 1;
}

// Stops the timer but keeps its record marked as killed. The id stays reserved, and a later
// SetTimer with the same key reuses it.
int PaintManager::KillTimer(MControl* control, UINT key)
{
    CriticalSectionLock guard(&m_timerLock);
    for (ControlTimerInfo* record : m_timers) {
        if (record->control == control && record->window == m_window && record->key == key && !record->killed) {
            if (m_window && ::IsWindow(m_window))
                ::KillTimer(m_window, record->timerId);
            record->killed = 1;
            return 1;
        }
    }
    return 0;
}

// Drops all records of the control, whatever their key or window. OnTimer calls through the stored
// pointer, so no record may outlive its control.
void PaintManager::KillTimer(MControl* control)
{
    CriticalSectionLock guard(&m_timerLock);
    // The predicate frees the record itself, and returning true removes the dangling pointer in
    // the same pass.
    std::erase_if(m_timers, [&](ControlTimerInfo* record) {
        if (record->control != control)
            return false;
        if (!record->killed && record->window && ::IsWindow(record->window))
            ::KillTimer(record->window, record->timerId);
        delete record;
        return true;
    });
}

void PaintManager::ClearTimers()
{
    CriticalSectionLock guard(&m_timerLock);
    for (ControlTimerInfo* record : m_timers) {
        if (record->window == m_window && !record->killed && m_window && ::IsWindow(m_window))
            ::KillTimer(m_window, record->timerId);
        delete record;
    }
    m_timers.clear();
}

// Hands out copies, so the caller can read them without the lock; the control pointers inside are
// still shared.
std::vector<ControlTimerInfo> PaintManager::GetTimerRecords()
{
    CriticalSectionLock guard(&m_timerLock);
    std::vector<ControlTimerInfo> copies;
    for (ControlTimerInfo* record : m_timers)
        copies.push_back(*record);
    return copies;
}

// Leaves m_animationPeriod alone; while that is 0, PauseAnimationTimer never stops this timer.
void PaintManager::SetMTimer(UINT period) { m_mtimerId = CMTimer::SetTimer(period, CString(), 0); }

// A non-zero period is what allows the timer to be paused and woken later.
void PaintManager::SetAnimationTimer(UINT period)
{
    std::lock_guard guard(m_animationLock);
    m_animationPeriod = period;
    m_animationWoken = false;
    // The first tick finds out whether anything animates.
    m_mtimerId = CMTimer::SetTimer(period, CString(), 0);
}

// With the timer already running, only a flag is set. It makes the next pause attempt give up, so
// a control added while OnMTimer is deciding to pause still gets its tick.
void PaintManager::WakeAnimationTimer()
{
    std::lock_guard guard(m_animationLock);
    if (!m_animationPeriod)
        return;
    if (m_mtimerId) {
        m_animationWoken = true;
        return;
    }
    m_mtimerId = CMTimer::SetTimer(m_animationPeriod, CString(), 0);
}

void PaintManager::PauseAnimationTimer(UINT id)
{
    {
        std::lock_guard guard(m_animationLock);
        // The exchange stands last, so the wake flag is used up only when the period is set and
        // the id is the current one.
        if (!m_animationPeriod || m_mtimerId != id || std::exchange(m_animationWoken, false))
            return;
        m_mtimerId = 0;
    }
    // The id was cleared under the lock, so a wake arriving from here on starts a new timer
    // instead of relying on this one.
    CMTimer::KillTimer(id);
}

void PaintManager::KillMTimer(UINT id) { CMTimer::KillTimer(id); }

// Clearing the period first keeps WakeAnimationTimer from starting the timer again until
// SetAnimationTimer is called.
void PaintManager::KillMTimer()
{
    {
        std::lock_guard guard(m_animationLock);
        m_animationPeriod = 0;
    }
    CMTimer::KillTimer();
}

// A control may be listed several times, and m_mtimerEntries counts its entries. The list lock is
// released before the wake, which takes m_animationLock.
int PaintManager::AddMTimer(MControl* control)
{
    if (!control)
        return 1;
    {
        CriticalSectionLock guard(&m_mtimerLock);
        m_mtimerControls.push_back(control);
        ++control->m_mtimerEntries;
    }
    WakeAnimationTimer();
    return 1;
}

// Removes one entry only, so a control added twice needs two calls. Returns 0 if it is not listed.
int PaintManager::DeleteTimer(MControl* control)
{
    CriticalSectionLock guard(&m_mtimerLock);
    auto found = std::find(m_mtimerControls.begin(), m_mtimerControls.end(), control);
    if (found == m_mtimerControls.end())
        return 0;
    m_mtimerControls.erase(found);
    --control->m_mtimerEntries;
    return 1;
}

void PaintManager::OnMTimer(UINT id)
{
    if (id != m_mtimerId)
        return;
    bool animating = false;
    {
        CriticalSectionLock guard(&m_mtimerLock);
        // Handlers run while this list is being walked and its lock is held, so a control's
        // OnTimer must not add or remove entries.
        for (MControl* control : m_mtimerControls) {
            if (!control || !control->IsRunTimer() || !control->IsVisible())
                continue;
            MObject* parent = control->GetParantObject();
            if (!parent)
                continue;
            // Directly inside a dialog the control's own visibility is enough; any other parent
            // must be a control that is visible along with its own parents.
            if (parent->IsClass(L"MDialog")) {
                // The call stands left of the || on purpose: the other way round, the first
                // animating control would keep all later ones from being ticked.
                animating = control->OnTimer() || animating;
                continue;
            }
            auto* parentControl = dynamic_cast<MControl*>(parent);
            if (parentControl && parentControl->IsParentVisible() && parentControl->IsVisible())
                animating = control->OnTimer() || animating;
        }
    }
    if (!animating)
        PauseAnimationTimer(id);
}

void PaintManager::OnTimer(UINT id)
{
    switch (id) {
    case TimerCaretBlink:
        InvalidateArea(m_caretRect);
        m_caretPhase = m_caretPhase ? 0 : 1;
        return;
    // Works as a one-shot: the delay timer stops itself and hands over to the countdown.
    case TimerBannerDelay:
        ::KillTimer(m_window, TimerBannerDelay);
        ::SetTimer(m_window, TimerBannerCountdown, BannerCountdownPeriod, nullptr);
        return;
    case TimerBannerCountdown:
        // From 255, 24 ticks bring the value to 15, which is below 20 and ends the countdown; at
        // 50 ms a tick that takes about 1.2 seconds.
        m_bannerCountdown -= 10;
        if (m_bannerCountdown < 20) {
            m_bannerCountdown = 0;
            m_bannerProgress = 0;
            ::KillTimer(m_window, TimerBannerCountdown);
        }
        InvalidateArea(m_bannerRect);
        return;
    case TimerBannerProgress:
        // For example, progress 94 with target 100 goes through 96 and 98 to 100, where this timer
        // stops and the countdown starts.
        m_bannerProgress += 2;
        if (m_bannerProgress >= m_bannerTarget)
            ::KillTimer(m_window, TimerBannerProgress);
        InvalidateArea(m_bannerRect);
        if (m_bannerProgress >= 100)
            ::SetTimer(m_window, TimerBannerCountdown, BannerCountdownPeriod, nullptr);
        return;
    default:
        break;
    }
    // Ticks are handed out from a copy: a control may kill or set timers while it handles one.
    std::vector<MControl*> receivers;
    {
        CriticalSectionLock guard(&m_timerLock);
        for (ControlTimerInfo* record : m_timers) {
            if (record->window == m_window && record->timerId == id && !record->killed)
                receivers.push_back(record->control);
        }
    }
    // An earlier receiver may have killed this timer or removed a later control, so each pointer
    // is looked up again before it is used. The lock is free during the call, which lets the
    // handler change timers.
    for (MControl* control : receivers) {
        bool stillRunning = false;
        {
            CriticalSectionLock guard(&m_timerLock);
            stillRunning = std::any_of(m_timers.begin(), m_timers.end(), [&](ControlTimerInfo* record) {
                return record->control == control && record->timerId == id && !record->killed;
            });
        }
        if (stillRunning)
            control->OnTimer();
    }
}

// The cached font must go first, because GetGDIFont returns it without looking at the size.
void PaintManager::SetMessage(CString text, CRect rect, int fontSize)
{
    ClearGDIFont();
    m_bannerCountdown = 255;
    m_bannerText = text;
    m_bannerFontSize = fontSize;
    m_bannerProgress = 0;
    m_bannerRect = rect;
    Invalidate();
}

void PaintManager::SetProgress(int target, CString text, CRect rect)
{
    // A repeated target returns here, before the text or rectangle is looked at.
    if (target == m_bannerTarget)
        return;
    // A low target stops a countdown left from an earlier run, which would otherwise eat into the
    // 255 set below.
    if (target < 5)
        ::KillTimer(m_window, TimerBannerCountdown);
    m_bannerCountdown = 255;
    m_bannerText = text;
    m_bannerTarget = target;
    // Without a rectangle the banner becomes a strip 58 high that ends 2 pixels above the client's
    // bottom edge: a client height of 600 gives top 540 and bottom 598.
    if (rect.IsRectEmpty()) {
        CRect client;
        ::GetClientRect(m_window, &client);
        client.top = client.bottom - (BannerStripHeight + 2);
        client.bottom -= 2;
        m_bannerRect = client;
    } else {
        m_bannerRect = rect;
    }
    // Small steps and any move backwards are applied at once. From 90, target 95 jumps straight
    // there, while 96 starts the progress timer.
    if (target - m_bannerProgress < 6) {
        m_bannerProgress = target;
        InvalidateArea(m_bannerRect);
        if (m_bannerProgress > 99)
            ::SetTimer(m_window, TimerBannerCountdown, BannerCountdownPeriod, nullptr);
    } else {
        ::SetTimer(m_window, TimerBannerProgress, BannerProgressPeriod, nullptr);
    }
}

// Builds the font on first use from the default GUI font, replacing face, height and character
// set. The handle stays owned here until ClearGDIFont deletes it.
HFONT PaintManager::GetGDIFont()
{
    if (m_bannerFont)
        return m_bannerFont;
    LOGFONTW font {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    CString face = Manager::GetFontName();
    // wcsncpy adds no terminator when the name fills the space, so the last slot is set to zero
    // separately.
    std::wcsncpy(font.lfFaceName, face.GetString(), LF_FACESIZE - 1);
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    font.lfHeight = -m_bannerFontSize;
    font.lfCharSet = DEFAULT_CHARSET;
    m_bannerFont = ::CreateFontIndirectW(&font);
    return m_bannerFont;
}

void PaintManager::ClearGDIFont()
{
    if (m_bannerFont)
        ::DeleteObject(m_bannerFont);
    m_bannerFont = nullptr;
}

int PaintManager::CreateCaret(HBITMAP bitmap, int width, int height)
{
    ::CreateCaret(m_window, bitmap, width, height);
    // Only the size changes; the corner stays where SetCaretPos last put it.
    m_caretRect.right = m_caretRect.left + width;
    m_caretRect.bottom = m_caretRect.top + height;
    return 1;
}

// Keeps the size from CreateCaret and repaints both places, so the caret vanishes from the old one
// and appears at the new one. If the system call fails, nothing changes.
int PaintManager::SetCaretPos(MControl* owner, int x, int y)
{
    if (!::SetCaretPos(x, y))
        return 0;
    m_caretOwner = owner;
    CRect old = m_caretRect;
    m_caretRect.SetRect(x, y, x + old.Width(), y + old.Height());
    InvalidateArea(old);
    InvalidateArea(m_caretRect);
    return 1;
}

// Phase 1 means the caret is painted. Showing starts in that phase, so the caret appears at once
// and not after the first blink; hiding repaints only if it was painted.
int PaintManager::ShowCaret(int show)
{
    if (show == m_caretShown)
        return 1;
    m_caretShown = show;
    if (show) {
        ::SetTimer(m_window, TimerCaretBlink, ::GetCaretBlinkTime(), nullptr);
        if (m_caretPhase == 0) {
            InvalidateArea(m_caretRect);
            m_caretPhase = 1;
        }
    } else {
        ::KillTimer(m_window, TimerCaretBlink);
        if (m_caretPhase == 1)
            InvalidateArea(m_caretRect);
        m_caretPhase = 0;
    }
    return 1;
}

// Also ends the blinking: if the owner or the window has lost focus, painting stops the timer and
// clears the phase.
void PaintManager::DrawCaret(HDC dc, const CRect& area)
{
    if (!m_caretOwner)
        return;
    if (!m_caretOwner->IsFocused() || ::GetFocus() != m_window) {
        ::KillTimer(m_window, TimerCaretBlink);
        if (m_caretPhase == 1)
            InvalidateArea(m_caretRect);
        m_caretPhase = 0;
        return;
    }
    CRect visible;
    // Only the part of the caret inside the area being painted is filled.
    if (!m_caretPhase || !m_caretShown || !visible.IntersectRect(&m_caretRect, &area))
        return;
    Gdiplus::ARGB color = 0xFF000000;
    // An owner with a text colour lends it to the caret; otherwise the caret is black.
    if (auto* titled = dynamic_cast<MControlFont*>(m_caretOwner))
        color = titled->GetTextColor().GetValue();
    Gdiplus::Graphics graphics(dc);
    // Keeps the colour but sets alpha to 0xFE, so 0xFF336699 becomes 0xFE336699.
    Gdiplus::SolidBrush brush { Gdiplus::Color((color & 0x00FFFFFF) | 0xFE000000) };
    graphics.FillRectangle(&brush, visible.left, visible.top, visible.Width(), visible.Height());
}

}
