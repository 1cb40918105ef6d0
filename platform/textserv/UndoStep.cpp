/*
 * Adds up the memory an undo step keeps, from the step itself down to the buffers inside each
 * action.
 */
#include "platform/textserv/UndoStep.h"

namespace platform::textserv {

namespace {

    // Counts capacity rather than size, so room reserved but unused is included.
    template <typename T> std::size_t Held(const std::vector<T>& items) { return items.capacity() * sizeof(T); }

    std::size_t Held(const UndoAction& action)
    {
        if (const auto* splice = std::get_if<Splice>(&action))
            return splice->text.capacity() * sizeof(wchar_t) + Held(splice->runs) + Held(splice->alignments);
        if (const auto* restyle = std::get_if<Restyle>(&action))
            return Held(restyle->runs);
        return Held(std::get<Realign>(action).alignments);
    }

}

std::size_t UndoStep::Bytes() const
{
    // The actions' own slots are counted here, and the loop adds only the buffers they own.
    std::size_t bytes = sizeof(*this) + Held(actions);
    for (const UndoAction& action : actions)
        bytes += Held(action);
    return bytes;
}

}
