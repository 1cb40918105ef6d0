/*
 * One lock guards both numbers, so a writer replaces them together; Index and Count lock
 * separately and may straddle a change.
 */
#include "app/device/protocol/DpiStageCache.h"

DpiStageCache::Change DpiStageCache::Apply(int index, int count)
{
    std::lock_guard guard(m_lock);
    // Compared before the stores, which would otherwise make both flags false.
    const Change change { count != m_count, index != m_index };
    m_index = index;
    m_count = count;
    return change;
}

void DpiStageCache::Set(int index, int count)
{
    std::lock_guard guard(m_lock);
    m_index = index;
    m_count = count;
}

int DpiStageCache::Index() const
{
    std::lock_guard guard(m_lock);
    return m_index;
}

int DpiStageCache::Count() const
{
    std::lock_guard guard(m_lock);
    return m_count;
}
