#pragma once

// One step of the rich text's history: the edits that take a change back, each keeping only what
// the change touched.
#include "platform/textserv/StyleRuns.h"

#include <string>
#include <variant>
#include <vector>

namespace platform::textserv {

// Replaces length characters at start by text with its runs; the paragraphs from firstParagraph on
// then take the alignments (none: they follow the edit).
struct Splice {
    std::size_t start = 0;
    std::size_t length = 0;
    std::wstring text;
    std::vector<StyleRun> runs;
    std::size_t firstParagraph = 0;
    std::vector<WORD> alignments;
};

// The characters from start on take the runs.
struct Restyle {
    std::size_t start = 0;
    std::vector<StyleRun> runs;
};

// The paragraphs from firstParagraph on take the alignments.
struct Realign {
    std::size_t firstParagraph = 0;
    std::vector<WORD> alignments;
};

using UndoAction = std::variant<Splice, Restyle, Realign>;

struct UndoStep {
    // Carried out from the last to the first.
    std::vector<UndoAction> actions;
    // The selection to go back to.
    std::size_t anchor = 0;
    std::size_t caret = 0;

    // What the step holds, its own size included.
    std::size_t Bytes() const;
};

}
