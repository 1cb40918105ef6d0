/*
 * Passes shadow settings through to the m_shadow member, so callers only deal with the paint
 * manager. The numeric setters return whatever the shadow returns, and both image overloads set
 * the image first and its corner rectangle second.
 */
#include "ui/core/PaintManager.h"

#include "ui/core/Manager.h"

namespace DUI {

void PaintManager::CreateShadow(int show, bool force)
{
    // Initialization receives the module instance and comes before the shadow for this manager is
    // created.
    MShadow::Initialize(Manager::m_hInstance, force);
    m_shadow.ShowShadow(show);
    m_shadow.Create(this);
}

int PaintManager::SetSize(int size) { return m_shadow.SetSize(size); }

int PaintManager::SetSharpness(UINT sharpness) { return m_shadow.SetSharpness(sharpness); }

int PaintManager::SetDarkness(UINT darkness) { return m_shadow.SetDarkness(darkness); }

int PaintManager::SetPosition(int x, int y) { return m_shadow.SetPosition(x, y); }

int PaintManager::SetShadowColor(COLORREF color) { return m_shadow.SetColor(color); }

void PaintManager::SetShadowImage(const wchar_t* file, CRect corners)
{
    m_shadow.SetImage(file);
    m_shadow.SetShadowCorner(corners);
}

void PaintManager::SetShadowImage(UINT resourceId, CRect corners)
{
    m_shadow.SetImage(resourceId);
    m_shadow.SetShadowCorner(corners);
}

}
