/*
 * Shows the balloon tip and runs both ends of OLE drag and drop for the window. On the receiving
 * side InitDragDrop registers the manager, and OnDrop turns a bitmap, a DIB or the first dropped
 * file into an HBITMAP that HandBitmapToWindow passes on. On the sending side StartDrag offers
 * m_dragBitmap, the picture kept when a drag was armed, and runs the modal drag loop. DisarmDrag
 * frees that picture, so code that gives up a drag goes through it.
 */
#include "ui/core/PaintManager.h"

#include "platform/com/DragDrop.h"
#include "platform/com/DragQuery.h"
#include "platform/com/GlobalMemory.h"
#include "ui/core/CDragSourceHelper.h"
#include "ui/core/CIDataObject.h"
#include "ui/core/CIDropSource.h"
#include "ui/core/MAirBladder.h"

#include <cstring>

namespace DUI {

namespace {

    constexpr DWORD BalloonStyle = 0x96000080;

    constexpr DWORD CoreHeaderSize = 12;
    // Keeps the size sums in BitmapFromDib small: at 32 bits a row takes at most 65536 bytes, and
    // 16384 such rows make 1 GiB, well inside a long long.
    constexpr long long MaxDibSide = 16384;
    constexpr UINT DroppedNameLength = 520;

    // The bytes of the colour table (and masks) that follow a DIB header.
    long long ColourTableSize(DWORD headerSize, int bits, DWORD coloursUsed, DWORD compression)
    {
        const bool indexed = bits == 1 || bits == 4 || bits == 8;
        // The core header is followed by 3-byte colour entries and the later headers by 4-byte
        // ones, so an 8-bit image needs 3 << 8 = 768 bytes here and 4 << 8 = 1024 below.
        if (headerSize == CoreHeaderSize)
            return indexed ? 3LL << bits : 0;
        long long size = 0;
        // A count in the header replaces the full table: 16 colours used in an 8-bit image take 64
        // bytes, not 1024.
        if (coloursUsed)
            size = 4LL * coloursUsed;
        else if (indexed)
            size = 4LL << bits;
        if (compression == BI_BITFIELDS)
            size += 12;
        return size;
    }

    // A dropped DIB as a bitmap; null when the block does not hold what its header says.
    HBITMAP BitmapFromDib(const BYTE* data, size_t size)
    {
        DWORD headerSize = 0;
        if (size < sizeof(headerSize))
            return nullptr;
        std::memcpy(&headerSize, data, sizeof(headerSize));
        long long width = 0;
        long long height = 0;
        int bits = 0;
        DWORD coloursUsed = 0;
        DWORD compression = BI_RGB;
        if (headerSize == CoreHeaderSize && size >= sizeof(BITMAPCOREHEADER)) {
            BITMAPCOREHEADER core;
            std::memcpy(&core, data, sizeof(core));
            width = core.bcWidth;
            height = core.bcHeight;
            bits = core.bcBitCount;
        } else if (headerSize >= sizeof(BITMAPINFOHEADER) && headerSize <= size) {
            BITMAPINFOHEADER header;
            std::memcpy(&header, data, sizeof(header));
            width = header.biWidth;
            // A negative height marks a top-down image. It is widened before the sign flips,
            // because the lowest 32-bit value has no positive counterpart in 32 bits.
            height = header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
            bits = header.biBitCount;
            coloursUsed = header.biClrUsed;
            compression = header.biCompression;
        } else {
            return nullptr;
        }
        if (width <= 0 || height <= 0 || width > MaxDibSide || height > MaxDibSide || bits <= 0 || bits > 32)
            return nullptr;
        const long long offset = headerSize + ColourTableSize(headerSize, bits, coloursUsed, compression);
        // Rows are padded to whole 32-bit units: 101 pixels at 24 bits are 2424 bits, (2424 + 31)
        // / 32 gives 76 units, so 304 bytes.
        const long long stride = (width * bits + 31) / 32 * 4;
        // CreateDIBitmap trusts the header and is not told the block's size, so header, table and
        // rows must fit before it is called.
        if (offset + stride * height > static_cast<long long>(size))
            return nullptr;
        HDC screen = ::GetDC(nullptr);
        HBITMAP bitmap = ::CreateDIBitmap(screen, reinterpret_cast<const BITMAPINFOHEADER*>(data), CBM_INIT,
            data + offset, reinterpret_cast<const BITMAPINFO*>(data), DIB_RGB_COLORS);
        ::ReleaseDC(nullptr, screen);
        return bitmap;
    }

    // The first dropped file as a bitmap; a name too long for the buffer is refused rather than cut into another.
    HBITMAP BitmapFromDroppedFile(HGLOBAL drop)
    {
        // With a null buffer the call returns the name's length without its terminator, so 519
        // characters still fit the buffer and 520 do not.
        if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 0
            || DragQueryFileW(drop, 0, nullptr, 0) >= DroppedNameLength)
            return nullptr;
        wchar_t name[DroppedNameLength] {};
        if (!DragQueryFileW(drop, 0, name, DroppedNameLength))
            return nullptr;
        return static_cast<HBITMAP>(::LoadImageW(nullptr, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTSIZE | LR_LOADFROMFILE));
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
    // A non-zero mode names who is showing the balloon. After a show with mode 2, a hide with mode
    // 3 returns 0 and leaves it up, while a hide with mode 2 or mode 0 goes through.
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
    // OLE refuses a second registration of the same window, so a repeated call reports success
    // without trying.
    if (m_dropRegistered)
        return 1;
    if (FAILED(RegisterDragDrop(m_window, this)))
        return 0;
    m_dropRegistered = true;
    FORMATETC bitmap { CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI };
    FORMATETC dib { CF_DIB, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    AddSuportedFormat(bitmap);
    AddSuportedFormat(dib);
    FORMATETC files { CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    AddSuportedFormat(files);
    return 1;
}

void PaintManager::HandBitmapToWindow(HBITMAP bitmap)
{
    auto previous
        = reinterpret_cast<HBITMAP>(SendMessageW(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    // STM_SETIMAGE returns the image it replaced, and that one is freed here. The new bitmap
    // belongs to the window from now on, so callers must not delete it.
    if (previous)
        ::DeleteObject(previous);
}

// Returns false just for CF_BITMAP, where the medium's own handle has gone to the window. The
// other formats build a new bitmap or none and leave the medium as it came.
bool PaintManager::OnDrop(FORMATETC* format, STGMEDIUM& medium, DWORD*)
{
    POINT cursor {};
    ::GetCursorPos(&cursor);
    // The OLE drag loop takes the mouse input, so the window is told of the release by message.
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
    if (format->cfFormat == CF_HDROP && medium.tymed == TYMED_HGLOBAL) {
        // The lock only tests the handle; DragQueryFileW takes the handle itself, not the pointer.
        if (!GlobalLock(medium.hGlobal))
            return true;
        HBITMAP bitmap = BitmapFromDroppedFile(medium.hGlobal);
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
        // SetData with TRUE gives the medium away, so it gets a duplicate and m_dragBitmap stays
        // ours to free.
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
    // A drop on this same window may already have disarmed the drag from inside DoDragDrop. The
    // null test in DisarmDrag makes this second call harmless.
    DisarmDrag();
    m_buttonDown = 0;
    ::ClipCursor(nullptr);
}

void PaintManager::DisarmDrag()
{
    m_dragArmed = 0;
    if (m_dragBitmap)
        ::DeleteObject(m_dragBitmap);
    m_dragBitmap = nullptr;
}

}
