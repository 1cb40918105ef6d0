/*
 * Keeps a text, its style runs and one alignment per paragraph in step, and records how to take
 * changes back. Text edits run in the core, which reports a replacement; Follow carries that into
 * runs and alignments, tells the listener and builds the reverse splice. Format and Align leave
 * the text alone and save the old runs or alignments instead. Remember stores these steps, and
 * Undo and Redo apply one and push its inverse onto the other stack. Text changed in the core
 * without Follow or a full reset would leave runs and alignments behind.
 */
#include "platform/textserv/RichText.h"

#include <algorithm>

namespace platform::textserv {

RichText::RichText()
{
    // The history lives here; the core's own would copy every edit a second time.
    m_core.SetKeepsUndo(false);
    // An empty text already has one paragraph, so the alignments start with one entry.
    m_alignments.InsertCopies(0, 1, m_defaultAlignment);
}

void RichText::SetDefaultStyle(const CharStyle& style)
{
    if (std::optional<StyleId> previous = m_table.SetDefault(style))
        m_runs.Remap(*previous, StyleTable::kDefault);
}

// A style set for typing counts only while the caret is still where it was set. Otherwise new text
// takes the style of the character before it: at position 5 that of character 4, at 0 that of the
// first character.
StyleId RichText::InsertionStyle() const
{
    TextRange selection = m_core.Selection();
    if (m_insertion && m_insertion->first == selection.start && selection.Empty())
        return m_insertion->second;
    if (m_runs.RunCount() == 0)
        return StyleTable::kDefault;
    return m_runs.At(selection.start > 0 ? selection.start - 1 : 0);
}

void RichText::SetInsertionStyle(const CharStyle& style) { m_insertion.emplace(m_core.Caret(), m_table.Intern(style)); }

void RichText::SetDefaultAlignment(WORD alignment)
{
    for (std::size_t i = 0; i < m_alignments.Length(); ++i)
        if (m_alignments[i] == m_defaultAlignment)
            m_alignments.Set(i, alignment);
    m_defaultAlignment = alignment;
}

void RichText::SetText(std::wstring_view text)
{
    SetFormattedText(text, {}, { { text.size(), StyleTable::kDefault } });
}

void RichText::SetFormattedText(std::wstring_view text, const std::vector<CharStyle>& styles,
    const std::vector<StyleRun>& runs, const std::vector<WORD>& alignments)
{
    // Style ids in the history and in m_insertion belong to the table that is about to be cleared.
    EmptyUndo();
    m_insertion.reset();
    m_table.Clear();
    m_core.SetText(text);
    std::vector<StyleRun> interned;
    std::size_t covered = 0;
    for (const StyleRun& run : runs) {
        // Runs are cut at the end of the text: for 10 characters, runs of 4 and 9 become 4 and 6,
        // and later ones come out as length 0 and are skipped.
        std::size_t length = std::min(run.length, text.size() - covered);
        if (length == 0)
            continue;
        StyleId style = run.style < styles.size() ? m_table.Intern(styles[run.style]) : StyleTable::kDefault;
        interned.push_back({ length, style });
        covered += length;
    }
    if (covered < text.size())
        interned.push_back({ text.size() - covered, StyleTable::kDefault });
    m_runs.Assign(interned);
    std::vector<WORD> each(alignments.begin(),
        alignments.begin()
            + static_cast<std::ptrdiff_t>(std::min(alignments.size(), m_core.Buffer().ParagraphCount())));
    each.resize(m_core.Buffer().ParagraphCount(), m_defaultAlignment);
    m_alignments.Clear();
    m_alignments.Insert(0, each.data(), each.size());
}

// Runs edit on the core and carries what it replaced into runs, alignments and history. If text
// was replaced and canUndo is false, the whole history goes, since its steps hold positions in the
// text as it was.
EditResult RichText::Edit(const std::function<EditResult(TextEditCore&)>& edit, bool typing, bool canUndo)
{
    // Read before the edit, which can move the selection that picks the style.
    StyleId inserted = InsertionStyle();
    m_insertion.reset();
    std::size_t anchor = m_core.Anchor();
    std::size_t caret = m_core.Caret();
    // Drops a replacement left by an earlier change, so that the one taken below belongs to this
    // edit.
    m_core.ForgetReplacement();
    EditResult result = edit(m_core);
    std::optional<Replacement> replaced = m_core.TakeReplacement();
    if (!replaced)
        return result;
    bool keep = canUndo && KeepsHistory();
    std::size_t length = replaced->inserted;
    Splice back = Follow(std::move(*replaced), { { length, inserted } }, keep);
    if (!canUndo) {
        EmptyUndo();
    } else if (keep) {
        UndoStep step;
        step.actions.emplace_back(std::move(back));
        step.anchor = anchor;
        step.caret = caret;
        Remember(std::move(step), typing);
    }
    return result;
}

// Follows a replacement the core has already made. With keep it returns the splice that reverses
// it: for 3 characters typed over 2 at position 7, that is start 7, length 3 and the 2 old
// characters with their runs.
Splice RichText::Follow(Replacement&& replaced, const std::vector<StyleRun>& runs, bool keep)
{
    const ParagraphChange& paragraphs = replaced.paragraphs;
    TextRange removed { replaced.start, replaced.start + replaced.removed };
    Splice back;
    if (keep) {
        back.start = replaced.start;
        back.length = replaced.inserted;
        back.runs = m_runs.Runs(removed);
        back.firstParagraph = paragraphs.first;
        back.alignments = AlignmentsOf(paragraphs.first, paragraphs.removed);
        back.text = std::move(replaced.removedText);
    }
    m_runs.Delete(removed);
    m_runs.Insert(replaced.start, runs);
    Realign(replaced);
    if (m_listener)
        m_listener->ParagraphsReplaced(paragraphs);
    return back;
}

// The paragraphs an edit made take one alignment: that of the paragraph the edit starts in, unless
// the edit removed that paragraph from its start on; paragraphs that start before it keep theirs.
void RichText::Realign(const Replacement& replaced)
{
    const ParagraphChange& change = replaced.paragraphs;
    WORD kept = replaced.start > change.editFirstStart ? m_alignments[change.editFirst] : m_alignments[change.editLast];
    std::vector<WORD> made(change.inserted, kept);
    // The buffer already holds the new paragraphs while m_alignments still holds the old ones, so
    // the old entries are read here, before they are deleted.
    for (std::size_t i = 0; i < change.inserted; ++i)
        if (m_core.Buffer().ParagraphStart(change.first + i) < change.editFirstStart)
            made[i] = m_alignments[change.first + i];
    m_alignments.Delete(change.first, change.removed);
    m_alignments.Insert(change.first, made.data(), made.size());
}

std::vector<WORD> RichText::AlignmentsOf(std::size_t first, std::size_t count) const
{
    std::vector<WORD> alignments(count);
    m_alignments.CopyOut(first, count, alignments.data());
    return alignments;
}

void RichText::SetAlignments(std::size_t first, const std::vector<WORD>& alignments)
{
    // The inner min keeps the unsigned subtraction from wrapping when first lies past the end.
    std::size_t count = std::min(alignments.size(), m_alignments.Length() - std::min(first, m_alignments.Length()));
    for (std::size_t i = 0; i < count; ++i)
        m_alignments.Set(first + i, alignments[i]);
    if (count > 0)
        Touched(first, first + count - 1);
}

void RichText::Touched(std::size_t firstParagraph, std::size_t lastParagraph)
{
    if (m_listener)
        m_listener->ParagraphsChanged(firstParagraph, lastParagraph);
}

// Applies format run by run, as runs may differ in what format leaves alone. Neighbours that end
// up alike merge: 3 bold and 2 plain characters made bold become one run of 5. An empty range
// returns false and leaves no undo step.
bool RichText::Format(TextRange range, const CHARFORMAT2W& format)
{
    range.end = std::min(range.end, Length());
    range.start = std::min(range.start, range.end);
    std::vector<StyleRun> before = m_runs.Runs(range);
    std::vector<StyleRun> after;
    for (const StyleRun& run : before) {
        StyleId style = m_table.Intern(Applied(m_table[run.style], format));
        if (!after.empty() && after.back().style == style)
            after.back().length += run.length;
        else
            after.push_back({ run.length, style });
    }
    if (after == before)
        return false;
    std::size_t anchor = m_core.Anchor();
    std::size_t caret = m_core.Caret();
    m_runs.Delete(range);
    m_runs.Insert(range.start, after);
    m_core.SetModified(true);
    Touched(m_core.Buffer().ParagraphOf(range.start), m_core.Buffer().ParagraphOf(range.end));
    UndoStep step;
    step.actions.emplace_back(Restyle { range.start, std::move(before) });
    step.anchor = anchor;
    step.caret = caret;
    Remember(std::move(step), false);
    return true;
}

bool RichText::Align(TextRange range, WORD alignment)
{
    const TextBuffer& buffer = m_core.Buffer();
    std::size_t first = buffer.ParagraphOf(range.start);
    std::size_t last = buffer.ParagraphOf(std::max(range.start, range.end));
    // A range that ends where a paragraph starts does not cover that one.
    if (last > first && buffer.ParagraphStart(last) == range.end)
        --last;
    std::vector<WORD> before = AlignmentsOf(first, last - first + 1);
    if (std::all_of(before.begin(), before.end(), [alignment](WORD each) { return each == alignment; }))
        return false;
    SetAlignments(first, std::vector<WORD>(before.size(), alignment));
    m_core.SetModified(true);
    UndoStep step;
    // Qualified because plain Realign names the member function here.
    step.actions.emplace_back(textserv::Realign { first, std::move(before) });
    step.anchor = m_core.Anchor();
    step.caret = m_core.Caret();
    Remember(std::move(step), false);
    return true;
}

// Built from two splices in one step, so that a single undo reverses both. A target inside the
// range or at either edge is refused, as the text would not move.
bool RichText::Move(TextRange range, std::size_t to)
{
    range.end = std::min(range.end, Length());
    range.start = std::min(range.start, range.end);
    to = std::min(to, Length());
    if (range.Empty() || (to >= range.start && to <= range.end))
        return false;
    UndoStep step;
    step.anchor = m_core.Anchor();
    step.caret = m_core.Caret();
    Splice removal { range.start, range.Length(), {}, {}, 0, {} };
    Splice putBack = Apply(std::move(removal));
    // The removal pulled later positions down: moving 2 .. 5 to 9 inserts at 6.
    if (to >= range.end)
        to -= range.Length();
    Splice insertion { to, 0, putBack.text, putBack.runs, 0, {} };
    Splice takeOut = Apply(std::move(insertion));
    // Stored in the order made; Apply runs a step backwards, so the inserted copy is taken out
    // before the text is put back.
    step.actions.emplace_back(std::move(putBack));
    step.actions.emplace_back(std::move(takeOut));
    m_core.Select(to, to + range.Length());
    m_core.SetModified(true);
    m_insertion.reset();
    Remember(std::move(step), false);
    return true;
}

Splice RichText::Apply(Splice&& splice)
{
    m_core.ForgetReplacement();
    m_core.ReplaceRange({ splice.start, splice.start + splice.length }, splice.text);
    std::optional<Replacement> replaced = m_core.TakeReplacement();
    Splice back;
    if (replaced)
        back = Follow(std::move(*replaced), splice.runs, true);
    // Follow gave the paragraphs the edit made one shared alignment; the recorded ones go over it.
    // Move records none for its splices, so there nothing is overwritten.
    SetAlignments(splice.firstParagraph, splice.alignments);
    return back;
}

UndoAction RichText::Apply(UndoAction&& action)
{
    if (auto* splice = std::get_if<Splice>(&action))
        return Apply(std::move(*splice));
    if (auto* restyle = std::get_if<Restyle>(&action)) {
        std::size_t length = 0;
        for (const StyleRun& run : restyle->runs)
            length += run.length;
        TextRange range { restyle->start, std::min(restyle->start + length, Length()) };
        Restyle back { range.start, m_runs.Runs(range) };
        m_runs.Delete(range);
        m_runs.Insert(range.start, restyle->runs);
        Touched(m_core.Buffer().ParagraphOf(range.start), m_core.Buffer().ParagraphOf(range.end));
        return back;
    }
    auto& realign = std::get<textserv::Realign>(action);
    std::size_t first = std::min(realign.firstParagraph, m_alignments.Length());
    std::size_t count = std::min(realign.alignments.size(), m_alignments.Length() - first);
    textserv::Realign back { first, AlignmentsOf(first, count) };
    SetAlignments(first, realign.alignments);
    return back;
}

// Runs the actions last to first and pushes each inverse as it comes, which reverses their order
// too, so the returned step can go through here again in the other direction. It carries the
// selection from before the call.
UndoStep RichText::Apply(UndoStep&& step)
{
    UndoStep back;
    back.anchor = m_core.Anchor();
    back.caret = m_core.Caret();
    for (auto action = step.actions.rbegin(); action != step.actions.rend(); ++action)
        back.actions.push_back(Apply(std::move(*action)));
    m_core.Select(step.anchor, step.caret);
    m_core.SetModified(true);
    m_insertion.reset();
    // Text typed after an undo or redo starts a step of its own.
    m_lastWasTyping = false;
    return back;
}

bool RichText::Undo()
{
    if (m_undo.empty())
        return false;
    UndoStep step = std::move(m_undo.back());
    m_undo.pop_back();
    m_redo.push_back(Apply(std::move(step)));
    return true;
}

bool RichText::Redo()
{
    if (m_redo.empty())
        return false;
    UndoStep step = std::move(m_redo.back());
    m_redo.pop_back();
    m_undo.push_back(Apply(std::move(step)));
    return true;
}

void RichText::EmptyUndo()
{
    m_undo.clear();
    m_redo.clear();
    m_lastWasTyping = false;
}

std::size_t RichText::SetUndoLimit(std::size_t limit)
{
    m_undoLimit = limit;
    while (m_undo.size() > limit)
        m_undo.pop_front();
    if (limit == 0)
        m_redo.clear();
    return m_undoLimit;
}

void RichText::Remember(UndoStep step, bool typing)
{
    // The steps to redo hold positions in the text as it was before this change.
    m_redo.clear();
    bool joins = typing && m_lastWasTyping && !m_undo.empty();
    m_lastWasTyping = typing;
    if (!KeepsHistory())
        return;
    // A typing run stays one step and keeps the selection from before its first edit. One
    // character at 4 and then one at 5 become length 2 at 4; an edit that does not continue the
    // last splice is added as a further action.
    if (joins) {
        std::vector<UndoAction>& actions = m_undo.back().actions;
        auto* last = std::get_if<Splice>(&actions.back());
        auto* next = std::get_if<Splice>(&step.actions.front());
        // Typing on where the run left off only lengthens what undo takes out.
        if (last && next && next->text.empty() && next->start == last->start + last->length)
            last->length += next->length;
        else
            std::move(step.actions.begin(), step.actions.end(), std::back_inserter(actions));
        return;
    }
    m_undo.push_back(std::move(step));
    if (m_undo.size() > m_undoLimit)
        m_undo.pop_front();
}

}
