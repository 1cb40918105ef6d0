#include "app/device/protocol/DpiStageCache.h"

DpiStageCache::Change DpiStageCache::Apply(int index, int count)
{
    Change change { count != m_count, index != m_index };
    Set(index, count);
    return change;
}

void DpiStageCache::Set(int index, int count)
{
    m_index = index;
    m_count = count;
}
