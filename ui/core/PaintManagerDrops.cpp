#include "ui/core/PaintManager.h"

#include "platform/com/DragDrop.h"
#include "platform/com/GlobalMemory.h"
#include "ui/core/CDragSourceHelper.h"
#include "ui/core/CIDataObject.h"
#include "ui/core/CIDropSource.h"
#include "ui/core/MAirBladder.h"

#include <cstring>

namespace DUI {

namespace {

    constexpr DWORD BalloonStyle = 0x96000080;

    // The bytes of the colour table that follows a DIB header, or -1 when the header is not one.
    long long ColourTableSize(const BITMAPINFOHEADER& header, size_t available)
    {
        constexpr DWORD CoreHeaderSize = 12;
        if (header.biSize == CoreHeaderSize) {
            WORD bits = reinterpret_cast<const WORD*>(&header)[5];
            return bits <= 8 && (bits == 1 || bits == 4 || bits == 8) ? 3LL << bits : 0;
        }
        if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > available)
            return -1;
        long long size = 0;
        if (header.biClrUsed)
            size = 4LL * header.biClrUsed;
        else if (header.biBitCount == 1 || header.biBitCount == 4 || header.biBitCount == 8)
            size = 4LL << header.biBitCount;
        if (header.biCompression == BI_BITFIELDS)
            size += 12;
        return size;
    }

    // A dropped DIB as a 32-bit bitmap; null when the data does not hold what its header says.
    HBITMAP BitmapFromDib(const BYTE* data, size_t size)
    {
        if (size < sizeof(BITMAPINFOHEADER))
            return nullptr;
        BITMAPINFOHEADER header;
        std::memcpy(&header, data, sizeof(header));
        long long table = ColourTableSize(header, size);
        if (table < 0 || header.biCompression != BI_RGB || header.biBitCount != 32 || header.biWidth <= 0
            || header.biHeight == 0 || header.biWidth > 16384 || header.biHeight > 16384 || header.biHeight < -16384)
            return nullptr;
        long long width = header.biWidth;
        long long height = header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
        long long offset = header.biSize + table;
        long long needed = offset + width * height * 4;
        if (needed > static_cast<long long>(size))
            return nullptr;
        BITMAPINFO info {};
        info.bmiHeader = header;
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        void* bits = nullptr;
        HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap && bits)
            std::memcpy(bits, data + offset, static_cast<size_t>(width * height * 4));
        return bitmap;
    }

}

int PaintManager::SetAirBladderMsg(const wchar_t* text, POINT point, AIRBLADDER_TYPE type, AIRBLADDER_MODE mode)
{
    if (!m_balloon) {
        auto* balloon = new MAirBladder;
        balloon->Create(m_window, L"AirBladder Window", BalloonStyle, 0, CRect());
        balloon->LoadBKImage(L"img_tip_bk.png");
        balloon->LoadArrowLImage(L"img_tip_arrow_left.png");
        balloon->LoadArrowRImage(L"img_tip_arrow_right.png");
        balloon->LoadArrowTImage(L"img_tip_arrow_top.png");
        m_balloon = balloon;
    }
    return m_balloon->SetAirBladderMsg(text, point, type, mode);
}

int PaintManager::ShowAirBladder(int show, int mode)
{
    if (!m_balloon)
        return 0;
    if (mode) {
        if (show || mode == m_balloonMode)
            m_balloonMode = mode;
        else
            return 0;
    }
    return m_balloon->ShowWindow(show);
}

int PaintManager::InitDragDrop()
{
    if (m_dropRegistered)
        return 1;
    if (FAILED(RegisterDragDrop(m_window, this)))
        return 0;
    m_dropRegistered = true;
    FORMATETC bitmap { CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI };
    FORMATETC dib { CF_DIB, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    AddSuportedFormat(bitmap);
    AddSuportedFormat(dib);
    return 1;
}

void PaintManager::HandBitmapToWindow(HBITMAP bitmap)
{
    auto previous
        = reinterpret_cast<HBITMAP>(SendMessageW(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    if (previous)
        ::DeleteObject(previous);
}

bool PaintManager::OnDrop(FORMATETC* format, STGMEDIUM& medium, DWORD*)
{
    POINT cursor {};
    ::GetCursorPos(&cursor);
    SendMessageW(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y)));
    if (!format)
        return true;
    if (format->cfFormat == CF_DIB && medium.tymed == TYMED_HGLOBAL) {
        const void* data = GlobalLock(medium.hGlobal);
        if (!data)
            return true;
        HBITMAP bitmap = BitmapFromDib(static_cast<const BYTE*>(data), GlobalSize(medium.hGlobal));
        GlobalUnlock(medium.hGlobal);
        if (bitmap)
            HandBitmapToWindow(bitmap);
        return true;
    }
    if (format->cfFormat == CF_BITMAP && medium.tymed == TYMED_GDI) {
        HandBitmapToWindow(medium.hBitmap);
        return false;
    }
    return true;
}

void PaintManager::StartDrag()
{
    CRect windowRect;
    ::GetWindowRect(m_window, &windowRect);
    ::ClipCursor(&windowRect);
    ReleaseCapture();
    auto* source = new CIDropSource;
    source->AddRef();
    auto* data = new CIDataObject(source);
    data->AddRef();
    if (m_dragBitmap) {
        FORMATETC format { CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI };
        STGMEDIUM medium {};
        medium.tymed = TYMED_GDI;
        medium.hBitmap = static_cast<HBITMAP>(OleDuplicateData(m_dragBitmap, CF_BITMAP, 0));
        data->SetData(&format, &medium, TRUE);
        BITMAP info {};
        ::GetObjectW(m_dragBitmap, sizeof(info), &info);
        POINT centre { info.bmWidth / 2, info.bmHeight / 2 };
        RECT itemRect { 0, 0, info.bmWidth, info.bmHeight };
        CDragSourceHelper helper;
        helper.InitializeFromBitmap(m_dragBitmap, centre, itemRect, data, ::GetSysColor(COLOR_WINDOW));
        DWORD effect = DROPEFFECT_NONE;
        DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    }
    data->Release();
    source->Release();
    m_dragArmed = 0;
    m_buttonDown = 0;
    ::ClipCursor(nullptr);
}

}
