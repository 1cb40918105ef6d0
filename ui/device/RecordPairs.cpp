/*
 * Builds a table of partners for the whole list in two passes, then looks up the one record asked
 * for. Matching everything first makes the answer for a press agree with the answer for its
 * release.
 */
#include "ui/device/RecordPairs.h"

namespace DUI {

namespace {

    // 0 is no record type, so it marks a record that is not a press.
    int ReleaseOf(int type)
    {
        switch (type) {
        case RecordItem::KeyDown:
            return RecordItem::KeyUp;
        case RecordItem::ButtonDown:
            return RecordItem::ButtonUp;
        default:
            return 0;
        }
    }

}

int PairedRecord(const std::vector<std::unique_ptr<RecordItem>>& records, int index)
{
    const int count = static_cast<int>(records.size());
    if (index < 0 || index >= count)
        return -1;
    // Every pair is found, so that each event has one partner and its partner has it.
    std::vector<int> partner(records.size(), -1);
    const auto pairPresses = [&](bool sameStamp) {
        for (int press = 0; press < count; ++press) {
            const RecordItem& pressed = *records[static_cast<size_t>(press)];
            const int release = ReleaseOf(pressed.type);
            if (release == 0 || partner[static_cast<size_t>(press)] != -1)
                continue;
            for (int later = press + 1; later < count; ++later) {
                const RecordItem& record = *records[static_cast<size_t>(later)];
                if (partner[static_cast<size_t>(later)] == -1 && record.type == release && record.value == pressed.value
                    && (!sameStamp || record.timeStamp == pressed.timeStamp)) {
                    partner[static_cast<size_t>(press)] = later;
                    partner[static_cast<size_t>(later)] = press;
                    break;
                }
            }
        }
    };
    // For one key's down at 1, down at 2 and up at 2, this pass gives the release to the second
    // press and the first stays at -1; list order alone would give it to the first.
    pairPresses(true);
    pairPresses(false);
    return partner[static_cast<size_t>(index)];
}

}
