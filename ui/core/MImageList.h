/*
 * Declares an indexed list of image strips whose entries can be reached by position or by id and
 * drawn whole or as one frame. Each entry sits behind its own owning pointer, so its address stays
 * the same when the vector grows or an insertion shifts it.
 */
#pragma once

#include "platform/base/CString.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/Geometry.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/VeloraApi.h"

#include <atomic>
#include <memory>
#include <vector>

namespace DUI {

// One image of an MImageList: a horizontal strip of equally wide frames.
struct VELORA_API _M_IAMGELIST {
    Gdiplus::Image* image = nullptr;
    int frameWidth = 0;
    int height = 0;
    int id = 0;
    int frameCount = 0;
    CString path;

    ~_M_IAMGELIST();
};

// An indexed list of image strips that the list controls draw their item icons from.
class VELORA_API MImageList {
public:
    MImageList();
    ~MImageList();
    // The list holds a CRITICAL_SECTION, which must be neither copied nor moved once initialised.
    MImageList(const MImageList&) = delete;
    MImageList& operator=(const MImageList&) = delete;

    int AddImage(const wchar_t* path, int id, int frameCount);
    int InsertImage(int index, const wchar_t* path, int id, int frameCount);
    void DrawItemIcon(Gdiplus::Graphics& graphics, CRect rect, int index);
    void DrawItemIcon(Gdiplus::Graphics& graphics, CRect rect, int index, int frame);
    int SetDrawImgSize(int width, int height);
    CSize GetIconSize() const;
    _M_IAMGELIST* GetItemImageData(int index);
    _M_IAMGELIST* GetImageDataByID(int id);
    CString GetImagePath(int index);
    CString GetImagePathByID(int id);
    int GetImageCount() const;
    int DelAllImages();

private:
    std::vector<std::unique_ptr<_M_IAMGELIST>> m_items;
    // Mutable, so that const members can enter the lock as well.
    mutable CRITICAL_SECTION m_lock;
    // Atomic, so each value can be read whole without m_lock; both start at 0.
    std::atomic<int> m_drawWidth { 0 };
    std::atomic<int> m_drawHeight { 0 };
};

}
