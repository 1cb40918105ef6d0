/*
 * Holds what one window needs to paint: its device context, background picture, image and font
 * caches, and the state its controls share. Init ties it to a live window, DestroyData stops the
 * timers and lets the window go, and the destructor then frees controls, images and fonts. Image
 * and font calls return borrowed pointers that end with the clear methods. The image caches share
 * one critical section and the font lists another.
 */
#include "ui/core/PaintManager.h"

#include "platform/com/DragDrop.h"
#include "platform/files/FileSystem.h"
#include "platform/files/ModulePath.h"
#include "ui/core/ImageStore.h"
#include "ui/core/MAirBladder.h"
#include "ui/core/MControl.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

namespace DUI {

namespace {

    constexpr UINT DefaultVerticalScrollImage = 102;
    constexpr UINT DefaultHorizontalScrollImage = 101;
    constexpr UINT EmbeddedFontResource = 106;

    struct PrivateFontFile {
        const wchar_t* file;
        const wchar_t* family;
    };
    constexpr PrivateFontFile PrivateFontFiles[] = {
        { L"OpenSans-Regular.ttf", L"Open Sans" },
        { L"OpenSans-Semibold.ttf", L"Open Sans Semibold" },
    };

    CString ProgramFolder()
    {
        const CString program(platform::ProgramFileName().c_str());
        return program.Left(program.ReverseFind(L'/') + 1);
    }

    // The caller owns the result; `held` keeps the image alive while `image` is a plain view of
    // it. Frames lie side by side: 120 pixels across 3 frames give 40 each, and a remainder is
    // dropped. frameCount must be at least 1, which both AddImgResInfo forms check before coming
    // here.
    ImgResInfo* NewImageInfo(std::shared_ptr<Gdiplus::Image> image, int frameCount)
    {
        auto* info = new ImgResInfo;
        info->held = std::move(image);
        info->image = info->held.get();
        info->frameCount = frameCount;
        info->height = static_cast<int>(info->image->GetHeight());
        info->frameWidth = static_cast<int>(info->image->GetWidth()) / frameCount;
        return info;
    }

}

PaintManager::PaintManager()
{
    for (CRITICAL_SECTION* lock :
        { &m_areaLock, &m_controlLock, &m_mtimerLock, &m_imageLock, &m_timerLock, &m_fontLock })
        InitializeCriticalSection(lock);
    // Held by value in its window object: the last Release must not delete it.
    KeepAfterLastRelease();
}

PaintManager::~PaintManager()
{
    if (m_tooltipWindow && ::IsWindow(m_tooltipWindow))
        ::DestroyWindow(m_tooltipWindow);
    m_tooltipWindow = nullptr;
    if (m_balloon) {
        if (m_balloon->GetSafeHwnd() && ::IsWindow(m_balloon->GetSafeHwnd()))
            m_balloon->DestroyWindow();
        delete m_balloon;
        m_balloon = nullptr;
    }
    if (m_dragBitmap)
        ::DeleteObject(m_dragBitmap);
    m_dragBitmap = nullptr;
    if (m_frameBitmap)
        ::DeleteObject(m_frameBitmap);
    m_frameBitmap = nullptr;
    DestroyData();
    // Timers are dead: no tick can reach a control from here on.
    ClearAllControls();
    // Images and fonts go after the controls, which may still hold pointers handed out by
    // AddImgResInfo or FindTempFont.
    ClearImgResInfo();
    ClearTempFont();
    ClearGDIFont();
    // DestroyData returns early when Init never ran, yet LoadBKImage may have been used, so the
    // picture is released here as well.
    m_backImageHeld.reset();
    m_backImage = nullptr;
    // Last, since the clear methods above enter these locks.
    for (CRITICAL_SECTION* lock :
        { &m_areaLock, &m_controlLock, &m_mtimerLock, &m_imageLock, &m_timerLock, &m_fontLock })
        DeleteCriticalSection(lock);
}

void PaintManager::Init(HWND window, MWindow* owner)
{
    if (!window || !::IsWindow(window))
        return;
    if (window != m_window) {
        m_window = window;
        m_paintDC = ::GetDC(window);
    }
    m_owner = owner;
    InitDragDrop();
    SetTargetWnd(window);
    CString folder = ProgramFolder();
    for (const PrivateFontFile& font : PrivateFontFiles) {
        CString path = folder + L"font/" + font.file;
        if (PathFileExistsW(path))
            AddTempFont(font.family, path);
    }
    m_initialised = 1;
    // Init overwrites both ids, so SetScrollResID has a lasting effect only when called after it.
    m_scrollVertical = DefaultVerticalScrollImage;
    m_scrollHorizontal = DefaultHorizontalScrollImage;
    // GDI does not see the fonts in GDI+ private collections, so the embedded one is registered
    // with GDI separately.
    AddGDITempFont(EmbeddedFontResource, L"TTF");
}

void PaintManager::DestroyData()
{
    FinishTextPreparation();
    // A second call stops here, as when the destructor follows an earlier teardown. Text
    // preparation is finished above in either case.
    if (!m_initialised)
        return;
    // The multimedia tick is waited for here, before anything it reaches can go.
    KillMTimer();
    ClearTimers();
    {
        // Entries still waiting are discarded, not run; the lock covers only the clearing and is
        // free again before the window is let go.
        std::lock_guard guard(m_postedLock);
        m_postedWork.clear();
    }
    if (m_dropRegistered)
        RevokeDragDrop(m_window);
    m_dropRegistered = false;
    m_backImageHeld.reset();
    m_backImage = nullptr;
    if (m_paintDC)
        ::ReleaseDC(m_window, m_paintDC);
    m_paintDC = nullptr;
    // Capture is given up only if this window still has it, so one taken since by another window
    // stays.
    if (m_captured && ::GetCapture() == m_window)
        ::ReleaseCapture();
    m_captured = 0;
    m_buttonDown = 0;
    m_mouseTracking = 0;
    m_initialised = 0;
}

int PaintManager::LoadBKImage(CString file)
{
    // A failed load also drops the former picture: the pointer becomes null, both sizes 0 and the
    // result 0.
    m_backImageHeld = ImageStore::Load(GetSkinDirectory() + file);
    m_backImage = m_backImageHeld.get();
    m_backWidth = m_backImage ? static_cast<int>(m_backImage->GetWidth()) : 0;
    m_backHeight = m_backImage ? static_cast<int>(m_backImage->GetHeight()) : 0;
    return m_backImage ? 1 : 0;
}

int PaintManager::LoadBKImage(UINT resourceId, CString resourceType)
{
    // The loaded image is owned from here on. It is looked up in the module given to
    // Manager::SetInstance, not in the library's own.
    m_backImageHeld.reset(MRender::LoadImageFromIDResource(resourceId, resourceType, Manager::m_hInstance));
    m_backImage = m_backImageHeld.get();
    m_backWidth = m_backImage ? static_cast<int>(m_backImage->GetWidth()) : 0;
    m_backHeight = m_backImage ? static_cast<int>(m_backImage->GetHeight()) : 0;
    return m_backImage ? 1 : 0;
}

void PaintManager::SetBackMode(enumBackMode mode, int corner)
{
    m_backMode = mode;
    m_corner = corner;
}

void PaintManager::SetBackColor(COLORREF fill, COLORREF border)
{
    m_backColor = fill;
    m_borderColor = border;
}

// The first request for a name decides its frame count: after a load with 3, a request with 5
// still gets the 3-frame entry. A failed load is not stored, so the next request tries again. The
// manager owns the entry, which lasts until ClearImgResInfo.
ImgResInfo* PaintManager::AddImgResInfo(const wchar_t* fileName, int frameCount)
{
    if (!fileName || frameCount < 1)
        return nullptr;
    // Held across lookup, load and insert, so two threads asking for one name cannot both create
    // an entry.
    CriticalSectionLock guard(&m_imageLock);
    auto found = m_imagesByName.find(CString(fileName));
    if (found != m_imagesByName.end())
        return found->second;
    std::shared_ptr<Gdiplus::Image> image = ImageStore::Load(GetSkinDirectory() + fileName);
    if (!image)
        return nullptr;
    ImgResInfo* info = NewImageInfo(std::move(image), frameCount);
    info->name = fileName;
    m_imagesByName[info->name] = info;
    return info;
}

// Runs with m_imageLock already held by its caller. The key is the id alone, so a cached id is
// returned whatever type or frame count is passed.
ImgResInfo* PaintManager::CacheImage(
    std::map<UINT, ImgResInfo*>& cache, UINT resourceId, CString type, int frameCount, HINSTANCE module)
{
    auto found = cache.find(resourceId);
    if (found != cache.end())
        return found->second;
    std::shared_ptr<Gdiplus::Image> image(MRender::LoadImageFromIDResource(resourceId, type, module));
    if (!image)
        return nullptr;
    ImgResInfo* info = NewImageInfo(std::move(image), frameCount);
    info->resourceId = resourceId;
    cache[resourceId] = info;
    return info;
}

ImgResInfo* PaintManager::AddImgResInfo(UINT resourceId, CString resourceType, int frameCount, int application)
{
    if (frameCount < 1)
        return nullptr;
    CriticalSectionLock guard(&m_imageLock);
    // The two modules number their resources apart, so id 102 in the program and 102 in the
    // library need separate caches.
    if (application)
        return CacheImage(m_imagesByAppResource, resourceId, resourceType, frameCount, Manager::m_hInstance);
    return CacheImage(m_imagesByLibResource, resourceId, resourceType, frameCount, LibraryInstance());
}

// Every ImgResInfo pointer handed out before this call dangles afterwards.
void PaintManager::ClearImgResInfo()
{
    CriticalSectionLock guard(&m_imageLock);
    for (auto& [name, info] : m_imagesByName)
        delete info;
    for (auto& [id, info] : m_imagesByAppResource)
        delete info;
    for (auto& [id, info] : m_imagesByLibResource)
        delete info;
    m_imagesByName.clear();
    m_imagesByAppResource.clear();
    m_imagesByLibResource.clear();
}

// Takes ownership of the family. Storing under a name in use deletes the former family, so
// pointers to it go bad; for a new name the map supplies null, and deleting that does nothing.
void PaintManager::StoreFont(const wchar_t* name, Gdiplus::FontFamily* family)
{
    CriticalSectionLock guard(&m_fontLock);
    auto& slot = m_fonts[CString(name)];
    delete slot;
    slot = family;
}

// The family is filed under `name`, whatever the font calls itself, and only the first family in
// the file is taken.
Gdiplus::FontFamily* PaintManager::AddTempFont(const wchar_t* name, const wchar_t* fontFile)
{
    if (!name || !fontFile)
        return nullptr;
    auto* collection = new Gdiplus::PrivateFontCollection;
    Gdiplus::FontFamily first;
    int found = 0;
    if (collection->AddFontFile(fontFile) != Gdiplus::Ok || collection->GetFamilies(1, &first, &found) != Gdiplus::Ok
        || found < 1) {
        delete collection;
        return nullptr;
    }
    // `first` ends with this method, so a clone is stored; the collection is kept alongside
    // because the family came from it.
    Gdiplus::FontFamily* family = first.Clone();
    StoreFont(name, family);
    CriticalSectionLock guard(&m_fontLock);
    m_fontCollections.push_back(collection);
    return family;
}

Gdiplus::FontFamily* PaintManager::AddTempFont(const wchar_t* name, UINT resourceId)
{
    if (!name)
        return nullptr;
    HINSTANCE module = LibraryInstance();
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(resourceId), L"ttf");
    HGLOBAL data = resource ? LoadResource(module, resource) : nullptr;
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes)
        return nullptr;
    auto* collection = new Gdiplus::PrivateFontCollection;
    Gdiplus::FontFamily first;
    int found = 0;
    // The bytes are used where they lie in the loaded module; resource memory needs no freeing and
    // stays while the module is loaded.
    if (collection->AddMemoryFont(bytes, static_cast<INT>(SizeofResource(module, resource))) != Gdiplus::Ok
        || collection->GetFamilies(1, &first, &found) != Gdiplus::Ok || found < 1) {
        delete collection;
        return nullptr;
    }
    Gdiplus::FontFamily* family = first.Clone();
    StoreFont(name, family);
    CriticalSectionLock guard(&m_fontLock);
    m_fontCollections.push_back(collection);
    return family;
}

Gdiplus::FontFamily* PaintManager::FindTempFont(const wchar_t* name)
{
    if (!name)
        return nullptr;
    CriticalSectionLock guard(&m_fontLock);
    auto found = m_fonts.find(CString(name));
    if (found != m_fonts.end())
        return found->second;
    // A name not filed yet is tried as an installed font and cached if GDI+ accepts it; a refused
    // name is tried afresh on each call.
    auto* family = new Gdiplus::FontFamily(name);
    if (family->GetLastStatus() != Gdiplus::Ok) {
        delete family;
        return nullptr;
    }
    m_fonts[CString(name)] = family;
    return family;
}

void PaintManager::ClearTempFont()
{
    CriticalSectionLock guard(&m_fontLock);
    // Families go before the collections they came from, the reverse of how they were made.
    for (auto& [name, family] : m_fonts)
        delete family;
    m_fonts.clear();
    for (Gdiplus::PrivateFontCollection* collection : m_fontCollections)
        delete collection;
    m_fontCollections.clear();
    for (HANDLE resource : m_gdiFontResources)
        RemoveFontMemResourceEx(resource);
    m_gdiFontResources.clear();
}

void PaintManager::AddGDITempFont(UINT resourceId, CString resourceType)
{
    HINSTANCE module = LibraryInstance();
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(resourceId), resourceType);
    HGLOBAL data = resource ? LoadResource(module, resource) : nullptr;
    void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes)
        return;
    DWORD count = 0;
    // The handle is what removes the font again, so it is kept for ClearTempFont; `count` is
    // required by the call and not read.
    HANDLE added = AddFontMemResourceEx(bytes, SizeofResource(module, resource), nullptr, &count);
    if (!added)
        return;
    CriticalSectionLock guard(&m_fontLock);
    m_gdiFontResources.push_back(added);
}

void PaintManager::SetScrollResID(UINT vertical, UINT horizontal)
{
    m_scrollVertical = vertical;
    m_scrollHorizontal = horizontal;
}

UINT PaintManager::GetScrollVID() const { return m_scrollVertical; }

UINT PaintManager::GetScrollHID() const { return m_scrollHorizontal; }

COLORREF PaintManager::GetDefaultEnabledColor() const { return m_defaultEnabledColor; }

void PaintManager::SetDefaultEnabledColor(COLORREF color) { m_defaultEnabledColor = color; }

int PaintManager::IsInitialised() const { return m_initialised; }

void PaintManager::SetShadowShow(int show) { m_shadow.ShowShadow(show); }

void PaintManager::DisableShadow(int disable) { m_shadow.DisableShadow(disable); }

MShadow& PaintManager::GetShadow() { return m_shadow; }

// Hands out the live vector without taking a lock, so changes made through it change the manager's
// own list.
std::vector<MControl*>* PaintManager::GetControls() { return &m_controls; }

CRITICAL_SECTION* PaintManager::GetControlLock() { return &m_controlLock; }

MControl* PaintManager::GetFocusControl() const { return m_focusControl; }

MControl* PaintManager::GetHoverControl() const { return m_hoverControl; }

// Sets the pointer and nothing more: neither the former nor the new control is told.
void PaintManager::SetFocusControlPointer(MControl* control) { m_focusControl = control; }

int PaintManager::IsCaptured() const { return m_captured; }

int PaintManager::IsButtonDown() const { return m_buttonDown; }

void PaintManager::EnableWndDrag(int enable) { m_windowDrag = enable; }

void PaintManager::SetCaptionRect(CRect rect) { m_captionRect = rect; }

void PaintManager::GetCaptionRect(CRect& rect) const { rect = m_captionRect; }

HWND PaintManager::GetPaintWnd() const { return m_window; }

HDC PaintManager::GetPaintDC() const { return m_paintDC; }

MWindow* PaintManager::GetMDialog() const { return m_owner; }

int PaintManager::IsLayered() const { return m_layered; }

void PaintManager::SetLayeredWindow(int layered) { m_layered = layered; }

int PaintManager::OnRButtonDblClk(UINT, CPoint) { return 1; }

int PaintManager::OnMouseHover() { return 1; }

// Answers 0, unlike the other fixed-answer handlers around it, which answer 1.
int PaintManager::OnKeyUp() { return 0; }

int PaintManager::OnCreate() { return 1; }

int PaintManager::OnSize() { return 1; }

int PaintManager::OnNcHitTest() { return 1; }

int PaintManager::OnNcCalcSize() { return 1; }

int PaintManager::OnWindowPosChanging() { return 1; }

// Frees nothing; DestroyData and the destructor do the teardown.
int PaintManager::OnDestroy() { return 1; }

int PaintManager::OnNcPaint() { return 1; }

UINT PaintManager::GetMTimerId() const { return m_mtimerId; }

CString PaintManager::GetBannerText() const { return m_bannerText; }

CRect PaintManager::GetBannerRect() const { return m_bannerRect; }

int PaintManager::GetBannerProgress() const { return m_bannerProgress; }

int PaintManager::GetBannerCountdown() const { return m_bannerCountdown; }

MControl* PaintManager::GetCurrentCaretObject() const { return m_caretOwner; }

CRect PaintManager::GetCaretRect() const { return m_caretRect; }

int PaintManager::GetCaretPhase() const { return m_caretPhase; }

int PaintManager::GetTooltipCtrlID() const { return m_tooltipControlId; }

void PaintManager::SetTooltipCtrlID(int id) { m_tooltipControlId = id; }

HWND PaintManager::GetTooltipWindow() const { return m_tooltipWindow; }

// The manager deletes the balloon in its destructor, so callers must not.
MAirBladder* PaintManager::GetAirBladder() const { return m_balloon; }

}
