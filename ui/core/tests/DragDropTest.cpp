/*
 * Checks drag and drop from both ends on a headless display. The DropTargetTest cases call a
 * RecordingTarget directly, in the order a drag would: enter, over, then drop or leave. The
 * DoDragDropTest cases register the fixture's target on a window, queue the mouse and key input
 * first and then call DoDragDrop, which reads that input inside its own loop and returns once the
 * drag has ended. RecordingTarget notes what reaches it and passes enter and leave on to
 * CIDropTarget, so the real behaviour runs while the test watches. Reference counts are checked at
 * the end of several tests to show that nothing still holds the objects.
 */
#include "platform/base/tests/WaitDeadline.h"
#include "platform/com/ComInit.h"
#include "platform/com/GlobalMemory.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Messages.h"
#include "platform/window/WinUser.h"
#include "ui/core/CDragSourceHelper.h"
#include "ui/core/CIDataObject.h"
#include "ui/core/CIDropSource.h"
#include "ui/core/CIDropTarget.h"
#include "ui/core/tests/DataObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using DUI::CIDataObject;
using DUI::CIDropSource;
using DUI::CIDropTarget;

using dataobjecttest::Block;
using dataobjecttest::Format;

// A target held by value, as a paint manager holds its drop-target part.
class RecordingTarget : public CIDropTarget {
public:
    // The target is a local or a fixture member, so a count that falls to zero must not delete it.
    RecordingTarget() { KeepAfterLastRelease(); }
    ULONG References() const
    {
        // There is no direct way to read the count, so it is raised and lowered again and Release
        // reports what is left. At a count of 0 this goes 0, 1, 0, which works because the
        // constructor keeps the object after its last release.
        auto* self = const_cast<RecordingTarget*>(this);
        self->AddRef();
        return self->Release();
    }
    // The return value says who frees the medium: true leaves that to the caller, false means this
    // object has taken it over.
    bool OnDrop(FORMATETC* format, STGMEDIUM& medium, DWORD* effect) override
    {
        ++drops;
        droppedFormat = format->cfFormat;
        droppedEffect = *effect;
        if (medium.tymed == TYMED_HGLOBAL) {
            const char* bytes = static_cast<const char*>(GlobalLock(medium.hGlobal));
            // The length is passed explicitly, so bytes after an embedded zero are kept as well.
            if (bytes)
                dropped.assign(bytes, GlobalSize(medium.hGlobal));
            GlobalUnlock(medium.hGlobal);
        }
        // This copies the handle and not the block behind it. The test that clears releaseMedium
        // therefore has to call ReleaseStgMedium on kept itself.
        if (!releaseMedium)
            kept = medium;
        return releaseMedium;
    }
    HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override
    {
        // Noted before the base class decides, so an enter that is refused or fails shows up in
        // events too.
        events.push_back("enter");
        return CIDropTarget::DragEnter(data, keys, point, effect);
    }
    HRESULT DragLeave() override
    {
        events.push_back("leave");
        return CIDropTarget::DragLeave();
    }

    int drops = 0;
    CLIPFORMAT droppedFormat = 0;
    DWORD droppedEffect = 0;
    std::string dropped;
    bool releaseMedium = true;
    STGMEDIUM kept {};
    std::vector<std::string> events;
};

// Returns an object on which the caller holds one reference, so one Release from the caller should
// bring it to zero. The source may be null when no drag loop is involved.
CIDataObject* DibObject(CIDropSource* source, const std::string& bytes)
{
    auto* data = new CIDataObject(source);
    data->AddRef();
    FORMATETC dib = Format(CF_DIB, TYMED_HGLOBAL);
    STGMEDIUM medium {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = Block(bytes);
    // TRUE hands the memory block over to the data object, so it must not be freed here.
    data->SetData(&dib, &medium, TRUE);
    return data;
}

// In the keys column 0x4 is Shift and 0x8 is Control. With copy and move allowed (3), no key gives
// copy, Shift gives move, and both together ask for a link, which 3 does not contain, so the drop
// is refused. With 7 the same keys give a link. Without keys the choice falls to what is allowed:
// 2 gives move and 4 gives link.
TEST(DropTargetTest, QueryDropPicksTheEffectFromKeysAndWhatTheSourceAllows)
{
    struct Case {
        DWORD allowed;
        DWORD keys;
        DWORD effect;
        bool accepted;
    };
    const Case cases[] = {
        { 3, 0x0, DROPEFFECT_COPY, true },
        { 3, 0x4, DROPEFFECT_MOVE, true },
        { 3, 0x8, DROPEFFECT_COPY, true },
        { 3, 0xC, DROPEFFECT_NONE, false },
        { 2, 0x0, DROPEFFECT_MOVE, true },
        { 4, 0x0, DROPEFFECT_LINK, true },
        { 7, 0xC, DROPEFFECT_LINK, true },
        { 0, 0x0, DROPEFFECT_NONE, false },
    };
    RecordingTarget target;
    FORMATETC dib = Format(CF_DIB, TYMED_HGLOBAL);
    target.AddSuportedFormat(dib);
    CIDataObject* data = DibObject(nullptr, "x");
    DWORD effect = DROPEFFECT_COPY;
    // QueryDrop judges the data that entered, so the enter has to come before the table is run.
    ASSERT_EQ(target.DragEnter(data, 0, { 0, 0 }, &effect), S_OK);
    for (const Case& c : cases) {
        // The effect is passed in as what the source allows and comes back as the choice, so it is
        // set afresh for each case.
        DWORD chosen = c.allowed;
        EXPECT_EQ(target.QueryDrop(c.keys, &chosen), c.accepted) << c.allowed << "/" << c.keys;
        EXPECT_EQ(chosen, c.effect) << c.allowed << "/" << c.keys;
    }
    // The same question that the first row answers with copy is refused once the drag has left,
    // because the acceptance ends with it.
    target.DragLeave();
    DWORD chosen = 3;
    EXPECT_FALSE(target.QueryDrop(0, &chosen));
    EXPECT_EQ(chosen, DROPEFFECT_NONE);
    data->Release();
}

// The target lists the bitmap format first, but the data offers just the DIB, so the match has to
// skip to the second entry. The drop must then deliver that one format in a single OnDrop call.
TEST(DropTargetTest, DropHandsTheFirstAcceptedFormatToOnDropOnce)
{
    RecordingTarget target;
    FORMATETC bitmap = Format(CF_BITMAP, TYMED_GDI);
    FORMATETC dib = Format(CF_DIB, TYMED_HGLOBAL);
    target.AddSuportedFormat(bitmap);
    target.AddSuportedFormat(dib);
    CIDataObject* data = DibObject(nullptr, "header+bits");
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target.DragEnter(nullptr, 0, { 0, 0 }, &effect), E_INVALIDARG);
    ASSERT_EQ(target.DragEnter(data, 0, { 5, 5 }, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    // The previous call overwrote effect with its choice. Without this reset DragOver would see
    // copy alone as allowed, and Shift could not give move.
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target.DragOver(0x4, { 6, 6 }, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target.Drop(data, 0x4, { 6, 6 }, &effect), S_OK);
    // The caller gets no effect back although OnDrop was told to move, so droppedEffect is where
    // the choice can be seen.
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(target.drops, 1);
    EXPECT_EQ(target.droppedFormat, CF_DIB);
    EXPECT_EQ(target.droppedEffect, DROPEFFECT_MOVE);
    EXPECT_EQ(target.dropped, "header+bits");
    // The drop ended the drag: a second drop without entering finds nothing to take.
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target.Drop(data, 0, { 6, 6 }, &effect), S_OK);
    EXPECT_EQ(target.drops, 1);
    EXPECT_EQ(target.Drop(nullptr, 0, { 6, 6 }, &effect), E_INVALIDARG);

    // An override that keeps the medium owns it.
    target.releaseMedium = false;
    effect = DROPEFFECT_COPY;
    target.DragEnter(data, 0, { 0, 0 }, &effect);
    effect = DROPEFFECT_COPY;
    target.Drop(data, 0, { 0, 0 }, &effect);
    EXPECT_EQ(target.drops, 2);
    ASSERT_EQ(target.kept.tymed, TYMED_HGLOBAL);
    // The target left the medium alone because OnDrop returned false, so the test frees it. The
    // data object's count then reaches zero, which shows that neither drop left a reference on it.
    ReleaseStgMedium(&target.kept);
    EXPECT_EQ(data->Release(), 0u);
}

// A bitmap whose left half is the colour key and whose right half is blue.
HBITMAP KeyedBitmap(COLORREF key)
{
    BITMAPINFO info {};
    // 32 bits a pixel make rows of 80 bytes with no padding, so y * 20 + x finds a pixel. The
    // positive height stores rows bottom up, which does not matter here as the rows are alike.
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), 20, 10, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    // A COLORREF keeps red in its lowest byte, while the DIB pixel keeps blue there, so the
    // channels are put together anew. RGB(255, 0, 255) becomes 0xFFFF00FF.
    const std::uint32_t keyPixel = 0xFF000000u | GetRValue(key) << 16 | GetGValue(key) << 8 | GetBValue(key);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x)
            pixels[y * 20 + x] = x < 10 ? keyPixel : 0xFF0000FFu;
    }
    return bitmap;
}

// Gives each test a new display, OLE and two visible windows. The source covers x 100 to 299 and
// the target x 400 to 599, both y 100 to 249, so (150, 150) lies on the source, (450, 160) on the
// target, and there is a gap between them.
class DoDragDropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto display = std::make_unique<platform::HeadlessDisplay>();
        // The pointer is taken before the move, since InstallDisplay receives the ownership and
        // m_display just borrows the display.
        m_display = display.get();
        ASSERT_TRUE(platform::InstallDisplay(std::move(display)));
        OleInitialize(nullptr);
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = L"DragDropTestWindow";
        RegisterClassExW(&windowClass);
        m_source = Window(100);
        m_target = Window(400);
        SetForegroundWindow(m_source);
        SetFocus(m_source);
        FORMATETC dib = Format(CF_DIB, TYMED_HGLOBAL);
        m_drop.AddSuportedFormat(dib);
        m_drop.SetTargetWnd(m_target);
    }
    void TearDown() override
    {
        // The registration has to go while the window, OLE and m_drop still exist. Tests that
        // revoked it themselves get an error here, which is ignored.
        RevokeDragDrop(m_target);
        DestroyWindow(m_source);
        DestroyWindow(m_target);
        Pump();
        OleUninitialize();
    }
    HWND Window(int left)
    {
        return CreateWindowExW(0, L"DragDropTestWindow", L"", WS_POPUP | WS_VISIBLE, left, 100, 200, 150, nullptr,
            nullptr, nullptr, nullptr);
    }
    void Pump()
    {
        const testing_support::WaitDeadline stuck;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    // The press that starts a drag has been handled, as in a control's button-down handler.
    void Press(POINT at)
    {
        // The press is dispatched straight away, otherwise the button-down would still be queued
        // when DoDragDrop starts to read.
        m_display->PressButton(platform::MouseButton::Left, at);
        Pump();
    }

    platform::HeadlessDisplay* m_display = nullptr;
    HWND m_source = nullptr;
    HWND m_target = nullptr;
    RecordingTarget m_drop;
};

TEST_F(DoDragDropTest, DataDraggedOntoARegisteredWindowIsDropped)
{
    ASSERT_EQ(RegisterDragDrop(m_target, &m_drop), S_OK);
    EXPECT_EQ(RegisterDragDrop(m_target, &m_drop), DRAGDROP_E_ALREADYREGISTERED);
    // The refused second registration must not add a reference to the one the first took.
    EXPECT_EQ(m_drop.References(), 1u);
    auto* source = new CIDropSource;
    source->AddRef();
    CIDataObject* data = DibObject(source, "dib bytes");
    HBITMAP bitmap = KeyedBitmap(RGB(255, 0, 255));
    {
        // The helper ends with this block and the bitmap is deleted right after it, both before
        // the drag starts, so the drag has to manage with what the data object was given.
        DUI::CDragSourceHelper helper;
        POINT cursor { 150, 150 };
        RECT item { 140, 140, 160, 150 };
        ASSERT_EQ(helper.InitializeFromBitmap(bitmap, cursor, item, data, RGB(255, 0, 255)), S_OK);
    }
    DeleteObject(bitmap);

    Press({ 150, 150 });
    // DoDragDrop blocks this thread, so the whole path is queued beforehand. The first point is
    // still on the source window, the second enters the target, and the third moves within it.
    m_display->MoveMouse({ 200, 160 });
    m_display->MoveMouse({ 450, 160 });
    m_display->MoveMouse({ 460, 170 });
    m_display->ReleaseButton(platform::MouseButton::Left, { 460, 170 });
    // 99 is no result a drag gives, so reading DROPEFFECT_NONE later proves that the call wrote
    // it.
    DWORD effect = 99;
    EXPECT_EQ(DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);

    EXPECT_EQ(m_drop.drops, 1);
    EXPECT_EQ(m_drop.dropped, "dib bytes");
    EXPECT_EQ(m_drop.droppedEffect, DROPEFFECT_COPY);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_TRUE(source->IsDropped());
    // A drop ends the visit by itself: no leave follows it.
    EXPECT_EQ(m_drop.events, (std::vector<std::string> { "enter" }));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(FindWindowW(L"VextorDragImage", nullptr), nullptr);
    // The data object was built with the source, so it is released first. Both counts reaching
    // zero shows that the drag loop and the target let go of them.
    EXPECT_EQ(data->Release(), 0u);
    EXPECT_EQ(source->Release(), 0u);
    // The window's reference goes with the registration; the target held by value stays.
    EXPECT_EQ(RevokeDragDrop(m_target), S_OK);
    EXPECT_EQ(m_drop.References(), 0u);
    EXPECT_EQ(RevokeDragDrop(m_target), DRAGDROP_E_NOTREGISTERED);
}

// The button release is queued behind Escape. If Escape did not end the drag first, that release
// would drop the data on the target.
TEST_F(DoDragDropTest, EscapeCancelsAndTheTargetIsLeft)
{
    ASSERT_EQ(RegisterDragDrop(m_target, &m_drop), S_OK);
    auto* source = new CIDropSource;
    source->AddRef();
    CIDataObject* data = DibObject(source, "dib");

    Press({ 150, 150 });
    m_display->MoveMouse({ 450, 160 });
    m_display->KeyDown(VK_ESCAPE);
    m_display->ReleaseButton(platform::MouseButton::Left, { 450, 160 });
    DWORD effect = 99;
    EXPECT_EQ(DoDragDrop(data, source, DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(m_drop.drops, 0);
    EXPECT_EQ(m_drop.events, (std::vector<std::string> { "enter", "leave" }));
    EXPECT_FALSE(source->IsDropped());
    // Clears input that the cancelled drag may have left in the queue.
    Pump();
    data->Release();
    source->Release();
}

// The target takes CF_DIB and the data offers CF_TEXT. Releasing the button still returns
// DRAGDROP_S_DROP, so that code alone does not prove a delivery: the effect is none, and the
// target sees a leave in place of a drop.
TEST_F(DoDragDropTest, DataNoTargetAcceptsIsNotDropped)
{
    ASSERT_EQ(RegisterDragDrop(m_target, &m_drop), S_OK);
    auto* source = new CIDropSource;
    source->AddRef();
    auto* data = new CIDataObject(source);
    data->AddRef();
    FORMATETC text = Format(CF_TEXT, TYMED_HGLOBAL);
    STGMEDIUM medium {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = Block("text");
    data->SetData(&text, &medium, TRUE);

    Press({ 150, 150 });
    m_display->MoveMouse({ 450, 160 });
    m_display->ReleaseButton(platform::MouseButton::Left, { 450, 160 });
    DWORD effect = 99;
    EXPECT_EQ(DoDragDrop(data, source, DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(m_drop.drops, 0);
    EXPECT_EQ(m_drop.events, (std::vector<std::string> { "enter", "leave" }));
    data->Release();
    source->Release();
}

TEST_F(DoDragDropTest, DragImageFollowsThePointerOverTargets)
{
    const COLORREF key = RGB(255, 0, 255);
    HBITMAP bitmap = KeyedBitmap(key);
    CIDataObject* data = DibObject(nullptr, "dib");
    {
        DUI::CDragSourceHelper helper;
        // The pointer sits 5 pixels right of and 5 below the item's corner, and the image must
        // keep that distance. At (450, 160) its corner is at (445, 155), and at (500, 170) it is
        // at (495, 165).
        POINT cursor { 105, 205 };
        RECT item { 100, 200, 120, 210 };
        ASSERT_EQ(helper.InitializeFromBitmap(bitmap, cursor, item, data, key), S_OK);
        EXPECT_EQ(helper.InitializeFromWindow(m_source, cursor, data), E_NOTIMPL);
    }
    // The image is a copy: the caller's bitmap stays the caller's.
    EXPECT_TRUE(DeleteObject(bitmap));

    DWORD effect = DROPEFFECT_COPY;
    ASSERT_EQ(m_drop.DragEnter(data, 0, { 450, 160 }, &effect), S_OK);
    HWND image = FindWindowW(L"VextorDragImage", nullptr);
    ASSERT_NE(image, nullptr);
    RECT bounds = m_display->BoundsOf(image);
    EXPECT_EQ(bounds.left, 445);
    EXPECT_EQ(bounds.top, 155);
    EXPECT_EQ(bounds.right - bounds.left, 20);
    // (2, 2) lies in the half with the key colour, which must be fully transparent. (15, 5) is
    // blue shown at alpha 0xC0, and since the colour is multiplied by the alpha, blue reads 0xC0
    // too.
    EXPECT_EQ(m_display->PixelAt(image, 2, 2), 0u);
    EXPECT_EQ(m_display->PixelAt(image, 15, 5), 0xC00000C0u);
    // It lets the pointer through to the target under it.
    EXPECT_EQ(WindowFromPoint({ 455, 160 }), m_target);

    effect = DROPEFFECT_COPY;
    m_drop.DragOver(0, { 500, 170 }, &effect);
    EXPECT_EQ(m_display->BoundsOf(image).left, 495);
    EXPECT_EQ(m_display->BoundsOf(image).top, 165);
    m_drop.DragLeave();
    // The leave must destroy the image window, not merely hide it.
    EXPECT_FALSE(IsWindow(image));
    EXPECT_EQ(data->Release(), 0u);
}

// Takes the mouse when the test's posted message is dispatched, which happens inside the drag
// loop.
LRESULT CapturingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 1)
        SetCapture(window);
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(DoDragDropTest, AWindowTakingTheMouseCancelsTheDrag)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = CapturingProc;
    windowClass.lpszClassName = L"CapturingTestWindow";
    RegisterClassExW(&windowClass);
    HWND capturing
        = CreateWindowExW(0, L"CapturingTestWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(RegisterDragDrop(m_target, &m_drop), S_OK);
    auto* source = new CIDropSource;
    source->AddRef();
    CIDataObject* data = DibObject(source, "dib");

    Press({ 150, 150 });
    m_display->MoveMouse({ 450, 160 });
    PostMessageW(capturing, WM_USER + 1, 0, 0);
    m_display->MoveMouse({ 460, 160 });
    m_display->ReleaseButton(platform::MouseButton::Left, { 460, 160 });
    DWORD effect = 99;
    EXPECT_EQ(DoDragDrop(data, source, DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(m_drop.drops, 0);
    // Posted messages come before input: the capture went before the pointer reached the target.
    EXPECT_TRUE(m_drop.events.empty());
    // The cancelled drag must leave the capture with the window that took it, so the test releases
    // it itself.
    EXPECT_EQ(GetCapture(), capturing);
    ReleaseCapture();
    DestroyWindow(capturing);
    data->Release();
    source->Release();
}

TEST_F(DoDragDropTest, RegistrationNeedsOleAWindowOfThisThreadAndATarget)
{
    EXPECT_EQ(RegisterDragDrop(m_target, nullptr), E_INVALIDARG);
    // An arbitrary value that stands for a handle no window has.
    EXPECT_EQ(RegisterDragDrop(reinterpret_cast<HWND>(0x7777), &m_drop), DRAGDROP_E_INVALIDHWND);
    DWORD effect = 0;
    EXPECT_EQ(DoDragDrop(nullptr, nullptr, DROPEFFECT_COPY, &effect), E_INVALIDARG);
    // Undoes SetUp's call for one check. The OleInitialize below restores the balance that
    // TearDown relies on.
    OleUninitialize();
    EXPECT_EQ(RegisterDragDrop(m_target, &m_drop), CO_E_NOTINITIALIZED);
    OleInitialize(nullptr);
    // None of the refused registrations may have kept a reference.
    EXPECT_EQ(m_drop.References(), 0u);
}

}
