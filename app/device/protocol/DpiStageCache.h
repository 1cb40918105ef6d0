#pragma once

#include <mutex>

// The DPI stage index and stage count last shown, so that a repeated stage report costs nothing. The worker
// applies reports while the DPI page may set what it shows from the UI thread.
class DpiStageCache {
public:
    struct Change {
        bool countChanged = false;
        bool indexChanged = false;
    };

    // Takes the reported stage and says what differs from what was shown.
    Change Apply(int index, int count);
    // The DPI page shows a stage of its own.
    void Set(int index, int count);
    int Index() const;
    int Count() const;

private:
    mutable std::mutex m_lock;
    int m_index = 0;
    int m_count = 0;
};
