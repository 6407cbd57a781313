/*
 * Checks a buffer kept in fixed-size blocks: bytes go in by append or by a write at any offset up
 * to its size, and drain hands them out a block at a time and leaves it empty. A plain string
 * given the same writes is the model, and drained and joined turn the handed pieces back into one
 * string to compare.
 */
#include "platform/storage/WriteBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using platform::WriteBuffer;

namespace {

std::vector<std::string> drained(WriteBuffer& buffer) {
    std::vector<std::string> pieces;
    buffer.drain([&pieces](std::string_view piece) { pieces.emplace_back(piece); });
    return pieces;
}

std::string joined(const std::vector<std::string>& pieces) {
    std::string all;
    for (const std::string& piece : pieces)
        all += piece;
    return all;
}

} // namespace

// Appends and writes over earlier bytes at random, against a plain string doing the same;
// blocks of 7 bytes put nearly every write across a boundary, and some end past the end.
TEST(WriteBufferTest, WritesAnywhereUpToTheEndMatchAStringDoingTheSame) {
    WriteBuffer buffer(7);
    std::string model;
    uint32_t state = 2024;
    // A fixed-seed linear congruential step, so every run makes the same writes; the low 8 bits
    // are dropped before the modulus.
    auto next = [&state](uint32_t below) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % below;
    };
    for (int step = 0; step < 2000; ++step) {
        std::string bytes(next(20), '\0');
        for (char& c : bytes)
            c = static_cast<char>(next(256));
        // About one step in three appends at the end; the rest pick any offset from 0 to the size,
        // so a write may overwrite, straddle blocks or run past the end.
        size_t at = next(3) == 0 ? model.size() : next(static_cast<uint32_t>(model.size()) + 1);
        buffer.write(at, bytes);
        // Only the bytes that exist from at onward are replaced and the rest are added,
        // lengthening the model as the buffer should be.
        model.replace(at, std::min(bytes.size(), model.size() - at), bytes);
        ASSERT_EQ(buffer.size(), model.size()) << "step " << step;
    }
    std::vector<std::string> pieces = drained(buffer);
    EXPECT_EQ(joined(pieces), model);
    for (size_t i = 0; i + 1 < pieces.size(); ++i)
        EXPECT_EQ(pieces[i].size(), 7u) << "every block but the last is full";
    ASSERT_FALSE(pieces.empty());
    // With size 15 and blocks of 7 the pieces are 7, 7 and 1, and (15 - 1) % 7 + 1 gives 1; a size
    // that is a multiple of 7 gives a full last block.
    EXPECT_EQ(pieces.back().size(), (model.size() - 1) % 7 + 1);
}

TEST(WriteBufferTest, PatchingAFieldThatStraddlesTwoBlocks) {
    WriteBuffer buffer(4);
    buffer.append("abcdefghij");
    buffer.write(3, "XY");   // the last byte of block 0 and the first of block 1
    buffer.write(8, "1234"); // over the last two bytes and on past the end
    buffer.write(buffer.size(), "!");
    EXPECT_EQ(buffer.size(), 13u);
    EXPECT_EQ(joined(drained(buffer)), "abcXYfgh1234!");
}

TEST(WriteBufferTest, AWritePastTheEndIsRefusedAndChangesNothing) {
    WriteBuffer buffer(4);
    buffer.append("abcde");
    EXPECT_THROW(buffer.write(6, "x"), std::out_of_range);
    EXPECT_THROW(buffer.write(100, ""), std::out_of_range);
    EXPECT_EQ(buffer.size(), 5u);
    EXPECT_EQ(joined(drained(buffer)), "abcde");
    EXPECT_THROW(WriteBuffer(0), std::invalid_argument);
}

TEST(WriteBufferTest, DrainingEmptiesTheBufferWhateverTheTakerDoes) {
    WriteBuffer buffer(3);
    EXPECT_TRUE(drained(buffer).empty()) << "an empty buffer hands nothing";
    buffer.append("abcdefgh");
    EXPECT_EQ(drained(buffer), (std::vector<std::string>{"abc", "def", "gh"}));
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_TRUE(drained(buffer).empty()) << "drained bytes are not handed twice";

    buffer.append("abcdefgh");
    int taken = 0;
    EXPECT_THROW(buffer.drain([&taken](std::string_view) {
        if (++taken == 2)
            throw std::runtime_error("disk full");
    }),
                 std::runtime_error);
    // The taker threw on the second piece, yet the buffer is empty, so offset 1 is now past the
    // end.
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_THROW(buffer.write(1, "x"), std::out_of_range);

    // Used again after a failed drain, and after clear().
    buffer.append("xyz1");
    buffer.clear();
    buffer.append("new");
    EXPECT_EQ(joined(drained(buffer)), "new");
}
