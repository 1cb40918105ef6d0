/*
 * Sends key tables and macros to a simulated mouse and checks what it keeps, refuses, counts and
 * restores. The helpers build a payload, cut it into numbered chunks and seal each one as a
 * checksummed report, whose reply status tells whether it was taken. A macro becomes readable
 * through Keys() once its chunks have arrived in order, so the order of sending matters. The last
 * test takes the same data through a StateMap into a second mouse.
 */
#include "app/device/sim/Mouse.h"
#include "app/device/sim/tests/SimTestSupport.h"

#include <vector>

namespace hidsim {
namespace {

    // A command as the mouse receives it: command, chunk byte, length byte, payload, checksum.
    Bytes Report(std::uint8_t command, std::uint8_t chunk, std::uint8_t length, const Bytes& payload)
    {
        Bytes report(Mouse::kReportLength, 0);
        report[0] = command;
        report[2] = chunk;
        report[3] = length;
        std::copy(payload.begin(), payload.end(), report.begin() + Mouse::kPayloadFirst);
        // Computed last, after the payload is in place, because the sum is taken from the report
        // itself.
        report[Mouse::kChecksumByte] = Mouse::Checksum(report);
        return report;
    }

    // One byte for the button, counted from 1, then four bytes per entry, so n entries make 1 + 4n
    // bytes: 6 give 25 and fit one report, 7 give 29 and need two.
    Bytes MacroPayload(std::uint8_t button, int entries)
    {
        Bytes payload { static_cast<std::uint8_t>(button + 1) };
        for (int i = 0; i < entries; ++i)
            payload.insert(payload.end(), { 0x30, 0x01, 0x00, static_cast<std::uint8_t>(4 + i) });
        return payload;
    }

    // The chunks the program sends for a payload: one report up to 27 bytes, else numbered chunks.
    std::vector<Bytes> Chunks(const Bytes& payload)
    {
        // Rounds up: 29 bytes give (29 + 26) / 27 = 2. The count has four bits in the chunk byte,
        // so a payload may have at most 15 chunks, or 405 bytes.
        const size_t count = (payload.size() + 26) / 27;
        std::vector<Bytes> reports;
        for (size_t i = 0; i < count; ++i) {
            const size_t first = i * 27;
            const size_t length = std::min<size_t>(27, payload.size() - first);
            // The high four bits hold the chunk's index from 0, the low four the count: the second
            // of three is 0x13.
            reports.push_back(Report(0x08, static_cast<std::uint8_t>(i << 4 | count), static_cast<std::uint8_t>(length),
                Bytes(payload.begin() + first, payload.begin() + first + length)));
        }
        return reports;
    }

    // Byte 1 of the reply is the status. value() throws when the mouse gives no answer, which
    // fails the test.
    std::uint8_t Status(Mouse& mouse, const Bytes& report) { return mouse.Answer(report, 1).value().at(1); }

    class MouseKeysTest : public SimTest { };

    TEST_F(MouseKeysTest, TheKeyTableTakesItsTwentySevenBytesWhateverTheLengthByteSays)
    {
        Mouse mouse;
        EXPECT_EQ(mouse.Keys().KeyEntry(5), (MouseKeys::Entry { 0x40, 0x01, 0x00 })) << "factory table";
        EXPECT_EQ(mouse.Keys().KeyEntry(6), (MouseKeys::Entry { 0x00, 0x00, 0x00 }));
        Bytes table(27, 0);
        table[0] = 0x70;
        table[1] = 0x03;
        table[2] = 0x16;
        table[24] = 0x60;
        // The length byte says 15, yet nine entries of three bytes are sent. Byte 24 starts entry
        // 8, so checking that entry shows the mouse read beyond byte 15.
        EXPECT_EQ(Status(mouse, Report(0x09, 1, 0x0F, table)), 0x00);
        EXPECT_EQ(mouse.Keys().KeyEntry(0), (MouseKeys::Entry { 0x70, 0x03, 0x16 }));
        EXPECT_EQ(mouse.Keys().KeyEntry(5), (MouseKeys::Entry { 0x00, 0x00, 0x00 }));
        EXPECT_EQ(mouse.Keys().KeyEntry(8), (MouseKeys::Entry { 0x60, 0x00, 0x00 }))
            << "past the 15 bytes the header names";
    }

    // Each key table and each macro chunk the mouse took is a write it counts; one it refused is none.
    TEST_F(MouseKeysTest, EveryKeyTableAndMacroChunkTakenCountsAsAWrite)
    {
        Mouse mouse;
        const auto writes = [&mouse] {
            StateMap state;
            mouse.SaveState("wired.", state);
            return state.at("wired.key_writes");
        };
        EXPECT_EQ(writes(), "0");
        EXPECT_EQ(Status(mouse, Report(0x09, 1, 0x0F, Bytes(27, 0))), 0x00);
        EXPECT_EQ(writes(), "1");
        const std::vector<Bytes> chunks = Chunks(MacroPayload(2, 7));
        ASSERT_EQ(chunks.size(), 2u);
        for (const Bytes& chunk : chunks)
            EXPECT_EQ(Status(mouse, chunk), 0x00);
        EXPECT_EQ(writes(), "3");
        Bytes unfinished = chunks.back();
        // 0x12 is the second chunk of two. It is out of order because the macro before it is
        // complete and no new first chunk was sent.
        unfinished[2] = 0x12;
        unfinished[Mouse::kChecksumByte] = Mouse::Checksum(unfinished);
        EXPECT_NE(Status(mouse, unfinished), 0x00) << "a chunk out of its order";
        EXPECT_EQ(writes(), "3");
    }

    TEST_F(MouseKeysTest, ChunkedMacrosAreReassembledAndKeptPerButton)
    {
        Mouse mouse;
        // The sizes sit at the chunk limits: 25 bytes fill one report, 29 spill into a second, and
        // 101 entries make 405 bytes, exactly 15 chunks. The buttons come out as 1, 6, 7 and 2,
        // which leaves button 0 without a macro for the last check.
        for (int entries : { 1, 6, 7, 101 }) {
            const std::uint8_t button = static_cast<std::uint8_t>(entries % 9);
            const Bytes payload = MacroPayload(button, entries);
            for (const Bytes& chunk : Chunks(payload))
                EXPECT_EQ(Status(mouse, chunk), 0x00) << entries;
            ASSERT_TRUE(mouse.Keys().Macro(button)) << entries;
            EXPECT_EQ(*mouse.Keys().Macro(button), Bytes(payload.begin() + 1, payload.end())) << entries;
        }
        EXPECT_FALSE(mouse.Keys().Macro(0)) << "no macro for a button that got none";
    }

    TEST_F(MouseKeysTest, AChunkOutOfOrderDropsTheMacroBeingAssembled)
    {
        Mouse mouse;
        const Bytes first = MacroPayload(3, 2);
        for (const Bytes& chunk : Chunks(first))
            Status(mouse, chunk);
        std::vector<Bytes> chunks = Chunks(MacroPayload(3, 20));
        ASSERT_EQ(chunks.size(), 3u);
        struct Case {
            const char* name;
            std::vector<Bytes> sent;
        };
        Bytes otherCount = chunks[1];
        // Says second of four where the first chunk announced three.
        otherCount[2] = 0x14;
        otherCount[Mouse::kChecksumByte] = Mouse::Checksum(otherCount);
        // In the last case the 4 names button 3 and leaves two bytes, less than one entry of four.
        const Case cases[] = {
            { "the middle chunk lost", { chunks[0], chunks[2] } },
            { "a chunk of another count", { chunks[0], otherCount, chunks[2] } },
            { "the first chunk lost", { chunks[1], chunks[2] } },
            { "a chunk number beyond the count", { Report(0x08, 0x22, 4, { 1, 2, 3, 4 }) } },
            { "a length beyond 27", { Report(0x08, 0x01, 28, {}) } },
            { "an entry cut short", { Report(0x08, 0x01, 3, { 4, 0x30, 1 }) } },
        };
        for (const Case& c : cases) {
            bool refused = false;
            // The status is compared before the flag, so the remaining chunks are still sent after
            // a refusal; the other way round, || would skip them.
            for (const Bytes& chunk : c.sent)
                refused = Status(mouse, chunk) == static_cast<std::uint8_t>(ReplyStatus::BadChunk) || refused;
            EXPECT_TRUE(refused) << c.name;
            EXPECT_EQ(*mouse.Keys().Macro(3), Bytes(first.begin() + 1, first.end()))
                << c.name << ": the old macro stays";
        }
        for (const Bytes& chunk : chunks)
            EXPECT_EQ(Status(mouse, chunk), 0x00) << "a whole command after the faults";
        EXPECT_EQ(mouse.Keys().Macro(3)->size(), 80u);
    }

    TEST_F(MouseKeysTest, TheTableAndTheMacrosAreKeptInTheState)
    {
        Mouse mouse;
        Bytes table(27, 0);
        table[0] = 0x70;
        table[1] = 0x02;
        Status(mouse, Report(0x09, 1, 0x0F, table));
        const Bytes macro = MacroPayload(3, 9);
        for (const Bytes& chunk : Chunks(macro))
            Status(mouse, chunk);
        StateMap state;
        mouse.SaveState("wired.", state);
        EXPECT_EQ(state["wired.keys.table"], ToHex(table));
        EXPECT_EQ(state["wired.keys.macro.3"], ToHex(Bytes(macro.begin() + 1, macro.end())));

        Mouse restored;
        restored.LoadState("wired.", state);
        EXPECT_EQ(restored.Keys().KeyEntry(0), (MouseKeys::Entry { 0x70, 0x02, 0x00 }));
        ASSERT_TRUE(restored.Keys().Macro(3));
        EXPECT_EQ(*restored.Keys().Macro(3), *mouse.Keys().Macro(3));

        // Each line breaks one rule: a table of 2 bytes instead of 27, a button that is no number,
        // an entry of 3 bytes, a button out of range, a digit that is not hex, and 102 entries
        // where 15 chunks can carry 101.
        const StateMap damaged = {
            { "wired.keys.table", "7002" },
            { "wired.keys.macro.x", "30010004" },
            { "wired.keys.macro.2", "300100" },
            { "wired.keys.macro.300", "30010004" },
            { "wired.keys.macro.4", "zz010004" },
            { "wired.keys.macro.5", std::string(8 * 102, '0') },
        };
        Mouse untouched;
        untouched.LoadState("wired.", damaged);
        EXPECT_EQ(untouched.Keys().KeyEntry(0), (MouseKeys::Entry { 0x10, 0x01, 0x00 })) << "the factory table stays";
        for (int button : { 2, 4, 5 })
            EXPECT_FALSE(untouched.Keys().Macro(button)) << button;
    }

}
}
