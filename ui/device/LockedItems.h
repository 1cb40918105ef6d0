#pragma once

// The items of a list-like device control with its hovered and selected one, shared by its drawing and by
// the program's threads behind one re-entrant lock.
#include "platform/base/CriticalSection.h"
#include "platform/base/Geometry.h"

#include <memory>
#include <vector>

namespace DUI {

template <class Item> class LockedItems {
public:
    LockedItems() { InitializeCriticalSection(&m_lock); }
    ~LockedItems()
    {
        {
            CriticalSectionLock guard(&m_lock);
            m_items.clear();
        }
        DeleteCriticalSection(&m_lock);
    }
    LockedItems(const LockedItems&) = delete;
    LockedItems& operator=(const LockedItems&) = delete;

    // Held by whoever reads or changes more than one call's worth; the calls below take it themselves.
    LPCRITICAL_SECTION Lock() const { return &m_lock; }

    // The index of the new item.
    int Add(std::unique_ptr<Item> item)
    {
        CriticalSectionLock guard(&m_lock);
        m_items.push_back(std::move(item));
        return static_cast<int>(m_items.size()) - 1;
    }
    void Clear()
    {
        CriticalSectionLock guard(&m_lock);
        m_items.clear();
        hover = -1;
        selection = -1;
    }
    // False when the index was selected already.
    bool Select(int index)
    {
        CriticalSectionLock guard(&m_lock);
        if (index == selection)
            return false;
        selection = index;
        return true;
    }
    int Selection() const
    {
        CriticalSectionLock guard(&m_lock);
        return selection;
    }
    int Count() const
    {
        CriticalSectionLock guard(&m_lock);
        return static_cast<int>(m_items.size());
    }
    bool IsValidIndex(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }

    // The field of the item at the index; the fallback for an index outside the list.
    template <class Value> Value Read(int index, Value Item::*field, Value fallback) const
    {
        CriticalSectionLock guard(&m_lock);
        return IsValidIndex(index) ? (*m_items[static_cast<size_t>(index)]).*field : fallback;
    }
    // False when the index is outside the list or the field holds the value already.
    template <class Value> bool Change(int index, Value Item::*field, const Value& value)
    {
        CriticalSectionLock guard(&m_lock);
        if (!IsValidIndex(index) || (*m_items[static_cast<size_t>(index)]).*field == value)
            return false;
        (*m_items[static_cast<size_t>(index)]).*field = value;
        return true;
    }
    // The first item with the key takes the value.
    template <class Value> void ChangeFirstWithKey(int key, Value Item::*field, const Value& value)
    {
        CriticalSectionLock guard(&m_lock);
        for (const std::unique_ptr<Item>& item : m_items) {
            if (item->key == key) {
                (*item).*field = value;
                return;
            }
        }
    }
    // Where the item was last drawn, moved by the offset; empty before it was drawn or for a bad index.
    CRect DrawnRect(int index, RECT Item::*area, CPoint offset) const
    {
        CriticalSectionLock guard(&m_lock);
        if (!IsValidIndex(index))
            return CRect();
        CRect drawn((*m_items[static_cast<size_t>(index)]).*area);
        if (!drawn.IsRectEmpty())
            drawn.OffsetRect(offset.x, offset.y);
        return drawn;
    }
    // The first item whose drawn area holds the point; -1 for none. The caller holds the lock.
    int HitAt(CPoint point, RECT Item::*area) const
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (CRect((*m_items[i]).*area).PtInRect(point))
                return static_cast<int>(i);
        return -1;
    }

    // The item under the point becomes the hovered one, none for a point outside; false, with the hover
    // kept, while the point stays on the hovered item. The caller holds the lock.
    bool MoveHover(CPoint point, bool inside, RECT Item::*area)
    {
        if (inside && IsValidIndex(hover) && CRect((*this)[hover].*area).PtInRect(point))
            return false;
        hover = inside ? HitAt(point, area) : -1;
        return true;
    }

    const std::vector<std::unique_ptr<Item>>& Items() const { return m_items; }
    Item& operator[](int index) const { return *m_items[static_cast<size_t>(index)]; }

    // Read and changed under the lock.
    int hover = -1;
    int selection = -1;

private:
    mutable CRITICAL_SECTION m_lock;
    std::vector<std::unique_ptr<Item>> m_items;
};

}
