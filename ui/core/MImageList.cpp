/*
 * Keeps an ordered list of image strips loaded from files, with the frames of each side by side,
 * and draws single frames of them. An entry is loaded and measured before the lock is taken, then
 * put in the list. Lookups by index or ID hand out pointers to entries that the list still owns,
 * so they end with DelAllImages or the list itself.
 */
#include "ui/core/MImageList.h"

#include "ui/core/MRender.h"

#include <algorithm>

namespace DUI {

MImageList::MImageList() { InitializeCriticalSection(&m_lock); }

MImageList::~MImageList()
{
    // Must come before the lock is deleted, because DelAllImages enters it.
    DelAllImages();
    DeleteCriticalSection(&m_lock);
}

int MImageList::AddImage(const wchar_t* path, int id, int frameCount) { return InsertImage(-1, path, id, frameCount); }

int MImageList::InsertImage(int index, const wchar_t* path, int id, int frameCount)
{
    // -1 means append, any other index must already exist: with three entries, -1 to 2 are
    // accepted and 3 is refused.
    if (!path || index < -1 || index > GetImageCount() - 1)
        return -1;
    auto item = std::make_unique<_M_IAMGELIST>();
    item->path = path;
    item->id = id;
    item->frameCount = frameCount;
    // Read outside the lock, so a slow file does not hold up other callers. A file that fails to
    // load still gets an entry, which keeps the positions of later ones. A strip 128 pixels wide
    // with 4 frames gives a frame width of 32.
    item->image = MRender::LoadImageFromFile(path);
    if (item->image && item->image->GetLastStatus() == Gdiplus::Ok) {
        // A strip without frames has no frame width.
        item->frameWidth
            = frameCount > 0 ? static_cast<int>(item->image->GetWidth() / static_cast<UINT>(frameCount)) : 0;
        item->height = static_cast<int>(item->image->GetHeight());
    }
    CriticalSectionLock guard(&m_lock);
    // Checked again under the lock, since the list may have shrunk during the load. The cast to
    // int makes an empty list give -1, so appending passes.
    if (index > static_cast<int>(m_items.size()) - 1)
        return -1;
    if (index == -1) {
        m_items.push_back(std::move(item));
        return static_cast<int>(m_items.size()) - 1;
    }
    m_items.insert(m_items.begin() + index, std::move(item));
    return index;
}

// Stretches the first frame to fill the rectangle.
void MImageList::DrawItemIcon(Gdiplus::Graphics& graphics, CRect rect, int index)
{
    const _M_IAMGELIST* item = GetItemImageData(index);
    if (!item || !item->image)
        return;
    graphics.DrawImage(item->image, Gdiplus::Rect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
        0, 0, item->frameWidth, item->height, Gdiplus::UnitPixel);
}

void MImageList::DrawItemIcon(Gdiplus::Graphics& graphics, CRect rect, int index, int frame)
{
    const _M_IAMGELIST* item = GetItemImageData(index);
    if (!item || !item->image)
        return;
    // A frame past the end shows the last one: 5 in a strip of 4 becomes 3.
    frame = std::min(frame, item->frameCount - 1);
    // Centres the frame at its own size: from 10 to 110 with a width of 32, x is 10 + 68 / 2 = 44.
    const int x = rect.left + (rect.right - item->frameWidth - rect.left) / 2;
    const int y = rect.top + (rect.bottom - item->height - rect.top) / 2;
    graphics.DrawImage(item->image, Gdiplus::Rect(x, y, item->frameWidth, item->height), frame * item->frameWidth, 0,
        item->frameWidth, item->height, Gdiplus::UnitPixel);
}

// Only stored for GetIconSize; the drawing methods here do not read it.
int MImageList::SetDrawImgSize(int width, int height)
{
    m_drawWidth = width;
    m_drawHeight = height;
    return 1;
}

CSize MImageList::GetIconSize() const { return CSize(m_drawWidth, m_drawHeight); }

_M_IAMGELIST* MImageList::GetItemImageData(int index)
{
    CriticalSectionLock guard(&m_lock);
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[index].get();
}

_M_IAMGELIST* MImageList::GetImageDataByID(int id)
{
    CriticalSectionLock guard(&m_lock);
    // If several entries share an ID, the first in list order is found.
    for (const auto& item : m_items) {
        if (item->id == id)
            return item.get();
    }
    return nullptr;
}

// An index outside the list gives the empty string rather than an exception across the library's
// interface.
CString MImageList::GetImagePath(int index)
{
    CriticalSectionLock guard(&m_lock);
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return CString();
    return m_items[index]->path;
}

CString MImageList::GetImagePathByID(int id)
{
    CriticalSectionLock guard(&m_lock);
    for (const auto& item : m_items) {
        if (item->id == id)
            return item->path;
    }
    return CString();
}

int MImageList::GetImageCount() const
{
    CriticalSectionLock guard(&m_lock);
    return static_cast<int>(m_items.size());
}

int MImageList::DelAllImages()
{
    CriticalSectionLock guard(&m_lock);
    // Destroys the entries and their images, so pointers from earlier lookups must no longer be
    // used.
    m_items.clear();
    return 1;
}

// The entry owns its image; deleting null after a failed load does nothing.
_M_IAMGELIST::~_M_IAMGELIST() { delete image; }

}
