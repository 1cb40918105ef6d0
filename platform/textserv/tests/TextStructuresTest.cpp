/*
 * Checks the containers beneath the text services: the gap buffer, the partition table, the
 * paragraph-tracking text buffer and the style runs. Two kinds of test are used. Tables of small
 * cases pin down the edges by hand, while long random sequences apply the same edit to the real
 * structure and to a plain model and compare the two after every round. The generators have fixed
 * seeds, so a failing round number can be reproduced by running the test again.
 */
#include "platform/textserv/Paragraphs.h"
#include "platform/textserv/Partitioning.h"
#include "platform/textserv/SplitVector.h"
#include "platform/textserv/StyleRuns.h"
#include "platform/textserv/TextBuffer.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace platform::textserv;

namespace {

std::wstring Contents(const TextBuffer& buffer) { return buffer.Copy({ 0, buffer.Length() }); }

// Collects the starts the buffer keeps up to date by itself, in the form ParagraphStarts returns
// for a whole text, so that the two can be compared directly.
std::vector<std::size_t> Starts(const TextBuffer& buffer)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < buffer.ParagraphCount(); ++i)
        starts.push_back(buffer.ParagraphStart(i));
    return starts;
}

// Splitting a run copies one of the vector's own items while the vector grows.
TEST(TextStructures, GapBufferCopiesItsOwnItemsWhileGrowing)
{
    // One item and 200 further copies, each made from an element already inside, must all read 7.
    // A copy taken from storage that growth had already replaced could show another value.
    SplitVector<int> vector;
    int first = 7;
    vector.InsertCopies(0, 1, first);
    for (int round = 0; round < 200; ++round)
        vector.InsertCopies(vector.Length(), 1, vector[round % vector.Length()]);
    for (std::size_t i = 0; i < vector.Length(); ++i)
        EXPECT_EQ(vector[i], 7);
}

// Edits at random places, mostly near the last one as typing does, checked against plain containers.
TEST(TextStructures, GapBufferAndPartitionsMatchPlainContainersThroughAnyEdits)
{
    std::mt19937 random(33);
    SplitVector<int> vector;
    std::vector<int> plainVector;
    Partitioning partitions;
    std::vector<Partitioning::Value> lengths;
    std::size_t near = 0;
    for (int round = 0; round < 3000; ++round) {
        // Two rounds in three stay at the last edit, and the rest jump anywhere. The place may
        // equal the size, which makes an insertion an append.
        std::size_t place = random() % 3 ? std::min(near, plainVector.size()) : random() % (plainVector.size() + 1);
        std::size_t count = 1 + random() % 5;
        if (random() % 3 == 0 && !plainVector.empty()) {
            // A deletion needs at least one item to remove, so the place is pulled back to the
            // last item and the count is cut at the end. With 10 items, place 10 and count 4
            // become place 9 and count 1.
            place = std::min(place, plainVector.size() - 1);
            count = std::min(count, plainVector.size() - place);
            vector.Delete(place, count);
            plainVector.erase(plainVector.begin() + static_cast<std::ptrdiff_t>(place),
                plainVector.begin() + static_cast<std::ptrdiff_t>(place + count));
        } else {
            // The round number serves as the value, so items from different rounds can be told
            // apart when they end up in the wrong order.
            std::vector<int> values(count, round);
            vector.Insert(place, values.data(), count);
            plainVector.insert(plainVector.begin() + static_cast<std::ptrdiff_t>(place), values.begin(), values.end());
        }
        // After a deletion this can lie past the new end; the next round clamps it before use.
        near = place + count;

        std::size_t item = lengths.empty() ? 0 : random() % lengths.size();
        // Lengths run from 0 to 8; empty partitions are included on purpose, as they share their
        // start with the item after them.
        auto length = static_cast<Partitioning::Value>(random() % 9);
        // With no items left, only an insertion is possible, so the choice is forced to case 0.
        switch (lengths.empty() ? 0 : random() % 5) {
        case 0:
            partitions.Insert(item, length);
            lengths.insert(lengths.begin() + static_cast<std::ptrdiff_t>(item), length);
            break;
        case 1:
            partitions.Remove(item);
            lengths.erase(lengths.begin() + static_cast<std::ptrdiff_t>(item));
            break;
        case 2:
            // Splitting at 1 needs a length of at least 2, so that both halves keep something: 5
            // becomes 1 and 4.
            if (lengths[item] > 1) {
                partitions.Split(item, 1);
                // The second half goes into the model first, because its length is worked out from
                // the old lengths[item], which the next line overwrites.
                lengths.insert(lengths.begin() + static_cast<std::ptrdiff_t>(item) + 1, lengths[item] - 1);
                lengths[item] = 1;
            }
            break;
        case 3:
            // Join merges an item into the one before it, so the first item has nothing to join.
            if (item > 0) {
                partitions.Join(item);
                lengths[item - 1] += lengths[item];
                lengths.erase(lengths.begin() + static_cast<std::ptrdiff_t>(item));
            }
            break;
        default:
            partitions.Resize(item, length);
            lengths[item] = length;
            break;
        }

        // Sizes are asserted before the elements, which keeps the indexes below within both
        // containers.
        ASSERT_EQ(vector.Length(), plainVector.size()) << round;
        for (std::size_t i = 0; i < plainVector.size(); ++i)
            ASSERT_EQ(vector[i], plainVector[i]) << round << " at " << i;
        ASSERT_EQ(partitions.Count(), lengths.size()) << round;
        Partitioning::Value start = 0;
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            ASSERT_EQ(partitions.Start(i), start) << round << " item " << i;
            // An empty item cannot be found by position. For lengths 3, 0, 2 the starts are 0, 3,
            // 3, and ItemAt(3) has to give item 2, passing over the empty one.
            if (lengths[i] > 0) {
                ASSERT_EQ(partitions.ItemAt(start), i) << round;
            }
            start += lengths[i];
        }
        ASSERT_EQ(partitions.Total(), start) << round;
    }
    // The whole range is requested as one contiguous block, wherever the last edits left the gap.
    const int* contiguous = vector.RangePointer(0, vector.Length());
    EXPECT_TRUE(std::equal(plainVector.begin(), plainVector.end(), contiguous));
}

TEST(TextStructures, AnEditRescansOnlyTheParagraphsItTouches)
{
    struct Case {
        const char* name;
        const wchar_t* text;
        std::size_t start;
        std::size_t removed;
        const wchar_t* inserted;
        // What the buffer reports: the paragraphs rewritten, before and after.
        std::size_t first;
        std::size_t before;
        std::size_t after;
    };
    // The last three numbers are the first paragraph rewritten, how many there were and how many
    // replace them. In "ab\rcd" a '\n' inserted at 3 falls at the start of paragraph 1, yet
    // paragraph 0 must be rewritten too, since its break grows from one character to two: the
    // starts go from 0, 3 to 0, 4. Removing everything still leaves one paragraph.
    const Case cases[] = {
        { "typing inside a paragraph", L"ab\r\ncd\r\nef", 5, 0, L"x", 1, 1, 1 },
        { "a break splits one into two", L"ab\r\ncd\r\nef", 5, 0, L"\r\n", 1, 1, 2 },
        { "removing a break joins two", L"ab\r\ncd\r\nef", 2, 2, L"", 0, 2, 1 },
        { "a '\\n' after a lone '\\r' joins its break", L"ab\rcd", 3, 0, L"\n", 0, 2, 2 },
        { "removing between '\\r' and '\\n' makes one break", L"a\rX\nb", 2, 1, L"", 0, 2, 1 },
        { "a replacement across three paragraphs", L"one\r\ntwo\r\nthree\r\nfour", 1, 12, L"1\r\n2", 0, 3, 2 },
        { "a break typed at the very end", L"ab", 2, 0, L"\r\n", 0, 1, 2 },
        { "everything removed", L"a\nb\u2029c", 0, 5, L"", 0, 3, 1 },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        TextBuffer buffer;
        buffer.Assign(each.text);
        std::wstring expected = each.text;
        expected.replace(each.start, each.removed, each.inserted);
        ParagraphChange change = buffer.Replace(each.start, each.removed, each.inserted);
        EXPECT_EQ(Contents(buffer), expected);
        EXPECT_EQ(Starts(buffer), ParagraphStarts(expected));
        // Correct starts alone would also come from rescanning the whole text; these three values
        // show that the rescan stayed as narrow as expected.
        EXPECT_EQ(change.first, each.first);
        EXPECT_EQ(change.removed, each.before);
        EXPECT_EQ(change.inserted, each.after);
    }

    // Any edit keeps the paragraphs as a scan of the whole text finds them.
    std::mt19937 random(19);
    // Lone '\r' and '\n' are among the pieces so that edits keep joining and separating the two
    // halves of a break.
    const std::wstring pieces[] = { L"a", L"bc", L"\r", L"\n", L"\r\n", L"\u2029", L"" };
    TextBuffer buffer;
    std::wstring model;
    for (int round = 0; round < 2000; ++round) {
        std::size_t start = random() % (model.size() + 1);
        std::size_t removed = std::min<std::size_t>(random() % 4, model.size() - start);
        std::wstring inserted = pieces[random() % std::size(pieces)] + pieces[random() % std::size(pieces)];
        buffer.Replace(start, removed, inserted);
        model.replace(start, removed, inserted);
        ASSERT_EQ(Starts(buffer), ParagraphStarts(model)) << round;
        for (std::size_t paragraph = 0; paragraph < buffer.ParagraphCount(); ++paragraph) {
            // The content of a paragraph stops before its break, so its end is either the end of
            // the text or the position of a break character.
            std::size_t end = buffer.ContentEnd(paragraph);
            ASSERT_TRUE(end == model.size() || IsParagraphBreak(model[end])) << round;
        }
    }
    EXPECT_EQ(Contents(buffer), model);
}

TEST(TextStructures, RunsSplitWhereFormatsChangeAndMergeWhereTheyMeet)
{
    using Runs = std::vector<StyleRun>;
    struct Case {
        const char* name;
        Runs initial;
        std::function<void(StyleRuns&)> change;
        Runs expected;
    };
    // A run is written as its length and then its format. Neighbours with the same format must
    // never remain separate, which is what most of the expected lists check.
    const Case cases[] = {
        { "typing in a run lengthens it", { { 4, 1 } }, [](StyleRuns& runs) { runs.Insert(2, 3, 1); }, { { 7, 1 } } },
        { "another format splits the run", { { 4, 1 } }, [](StyleRuns& runs) { runs.Insert(2, 1, 2); },
            { { 2, 1 }, { 1, 2 }, { 2, 1 } } },
        { "text at a run's end takes the run before when they agree", { { 2, 1 }, { 2, 2 } },
            [](StyleRuns& runs) { runs.Insert(2, 1, 1); }, { { 3, 1 }, { 2, 2 } } },
        { "removing the middle run merges its neighbours", { { 2, 1 }, { 1, 2 }, { 2, 1 } },
            [](StyleRuns& runs) {
                runs.Delete({ 2, 3 });
            },
            { { 4, 1 } } },
        { "removing across runs keeps what is left of each", { { 3, 1 }, { 3, 2 }, { 3, 3 } },
            [](StyleRuns& runs) {
                // The range 2 to 7 takes one character from the first run, the whole second run
                // and one character from the third, leaving 2 and 2.
                runs.Delete({ 2, 7 });
            },
            { { 2, 1 }, { 2, 3 } } },
        { "runs put in merge at both ends", { { 2, 1 }, { 2, 2 } },
            [](StyleRuns& runs) {
                // The first new run joins the 2 before it and the last joins the 2 after it,
                // giving 3 and 3 around the single character of format 3.
                runs.Insert(2, { { 1, 1 }, { 1, 3 }, { 1, 2 } });
            },
            { { 3, 1 }, { 1, 3 }, { 3, 2 } } },
        { "a format taken by another merges", { { 2, 1 }, { 2, 2 }, { 2, 1 } },
            [](StyleRuns& runs) { runs.Remap(2, 1); }, { { 6, 1 } } },
        { "everything removed", { { 2, 1 }, { 2, 2 } },
            [](StyleRuns& runs) {
                runs.Delete({ 0, 4 });
            },
            {} },
        { "into nothing", {}, [](StyleRuns& runs) { runs.Insert(0, 2, 5); }, { { 2, 5 } } },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        StyleRuns runs;
        runs.Assign(each.initial);
        each.change(runs);
        // The expected total comes from the expected runs, so a case cannot state a length that
        // disagrees with its own list.
        std::size_t length = 0;
        for (const StyleRun& run : each.expected)
            length += run.length;
        EXPECT_EQ(runs.Runs({ 0, runs.Length() }), each.expected);
        EXPECT_EQ(runs.Length(), length);
        EXPECT_EQ(runs.RunCount(), each.expected.size());
    }
    StyleRuns runs;
    // Characters 0 and 1 have format 1, and 2 to 4 have format 2. Position 2 is the boundary and
    // belongs to the run that starts there.
    runs.Assign({ { 2, 1 }, { 3, 2 } });
    EXPECT_EQ(runs.At(1), 1u);
    EXPECT_EQ(runs.At(2), 2u);
    EXPECT_EQ(runs.At(99), 2u) << "past the end: the last character's";
    EXPECT_EQ(runs.Runs({ 1, 4 }), (Runs { { 1, 1 }, { 2, 2 } })) << "cut to the range";
}

}
