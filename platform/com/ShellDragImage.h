/*
 * Declares what a drag source and a drop target need to show a picture during a drag.
 * CoCreateInstance makes the helper, and its iid picks the side: IDragSourceHelper attaches the
 * picture to the data object, IDropTargetHelper follows the drag over a window.
 */
#pragma once

// The shell's drag-image helper interfaces and in-process object creation. The only class this
// process's object creation knows is the drag-image helper (CLSID_DragDropHelper).
#include "platform/com/DragDrop.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);

constexpr CLSID CLSID_DragDropHelper
    = { 0x4657278A, 0x411B, 0x11D2, { 0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0 } };
constexpr IID IID_IDropTargetHelper
    = { 0x4657278B, 0x411B, 0x11D2, { 0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0 } };
constexpr IID IID_IDragSourceHelper
    = { 0xDE5BF786, 0x477A, 0x11D2, { 0x83, 0x9D, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0 } };

struct SHDRAGIMAGE {
    SIZE sizeDragImage;
    POINT ptOffset;
    HBITMAP hbmpDragImage;
    COLORREF crColorKey;
};

class IDropTargetHelper : public IUnknown {
public:
    virtual HRESULT DragEnter(HWND target, IDataObject* data, POINT* point, DWORD effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT DragOver(POINT* point, DWORD effect) = 0;
    virtual HRESULT Drop(IDataObject* data, POINT* point, DWORD effect) = 0;
    virtual HRESULT Show(BOOL show) = 0;

protected:
    // Protected and not virtual: nobody can delete the helper through this interface, so its
    // lifetime ends by Release.
    ~IDropTargetHelper() = default;
};

class IDragSourceHelper : public IUnknown {
public:
    virtual HRESULT InitializeFromBitmap(SHDRAGIMAGE* image, IDataObject* data) = 0;
    virtual HRESULT InitializeFromWindow(HWND window, POINT* point, IDataObject* data) = 0;

protected:
    ~IDragSourceHelper() = default;
};

// Sets *object to null before the other checks, so a refused call leaves no stale pointer. The
// class and context are checked before outer: an unknown class with an outer object gives
// REGDB_E_CLASSNOTREG.
HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID iid, void** object);
