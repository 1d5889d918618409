/*
 * Checks ChunkPipe, which moves data in fixed-size buffers between the caller and a callback given
 * to Start. When reading, the callback fills buffers that Acquire hands out in order and Release
 * gives back; when writing, Acquire hands out empty buffers, Release passes the filled bytes to
 * the callback, and Finish reports whether every write succeeded. The callback returns Next, Done
 * or Failed, and a Failed step ends the flow in both directions. Each buffer has Headroom bytes in
 * front of it that the caller may write.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mapset/document/ChunkPipe.h"

namespace {

constexpr uint32_t Chunk = 64;
constexpr uint32_t Headroom = 8;

// A reading pipe over 'total' bytes counting up from 0, which fails when it
// comes to fill buffer number 'failAt' (never when negative).
struct CountingSource
{
    uint32_t Total;
    int FailAt;
    uint32_t Next = 0;
    int Filled = 0;

    ChunkPipe::Step operator()(uint8_t* data, uint32_t& bytes)
    {
        // FailAt counts calls from 0, so FailAt 4 fails the fifth fill, after four full buffers.
        if (Filled++ == FailAt)
            return ChunkPipe::Step::Failed;
        // Example: a total of 7 × 64 + 13 takes seven calls of 64 bytes and one of 13, then ends
        // with Done on the ninth call.
        bytes = Total - Next < Chunk ? Total - Next : Chunk;
        if (bytes == 0)
            return ChunkPipe::Step::Done;
        for (uint32_t i = 0; i < bytes; ++i)
            data[i] = uint8_t(Next + i);
        Next += bytes;
        return ChunkPipe::Step::Next;
    }
};

// Everything the caller is handed, in order, until the pipe gives no more.
std::vector<uint8_t> Drain(ChunkPipe& pipe)
{
    std::vector<uint8_t> out;
    uint32_t bytes = 0;
    while (uint8_t* data = pipe.Acquire(bytes))
    {
        out.insert(out.end(), data, data + bytes);
        pipe.Release(data, 0);
    }
    return out;
}

}  // namespace

TEST(ChunkPipeTest, ReadingHandsOutEveryFilledBufferInOrder)
{
    // Whole buffers, a short last one, and nothing at all.
    for (uint32_t total : {0u, 1u, Chunk, 5 * Chunk, 7 * Chunk + 13})
    {
        ChunkPipe pipe(Chunk, Headroom, 3);
        ASSERT_TRUE(pipe.Start(true, CountingSource{total, -1}));
        const std::vector<uint8_t> got = Drain(pipe);
        ASSERT_EQ(got.size(), total);
        for (uint32_t i = 0; i < total; ++i)
            ASSERT_EQ(got[i], uint8_t(i)) << total << " " << i;
        // After the end Acquire returns null and also sets the byte count to 0, which the 1 put in
        // first shows.
        uint32_t bytes = 1;
        EXPECT_EQ(pipe.Acquire(bytes), nullptr);
        EXPECT_EQ(bytes, 0u);
    }
}

TEST(ChunkPipeTest, ReadingStopsAtAFailure)
{
    ChunkPipe pipe(Chunk, Headroom, 2);
    ASSERT_TRUE(pipe.Start(true, CountingSource{10 * Chunk, 4}));
    // Only a bound is checked: no more than the four buffers filled before the failure come out.
    EXPECT_LE(Drain(pipe).size(), 4 * Chunk);
    uint32_t bytes = 0;
    EXPECT_EQ(pipe.Acquire(bytes), nullptr);
}

TEST(ChunkPipeTest, HeadroomKeepsTheEndOfThePreviousBuffer)
{
    ChunkPipe pipe(Chunk, Headroom, 2);
    ASSERT_TRUE(pipe.Start(true, CountingSource{3 * Chunk, -1}));
    uint32_t bytes = 0;
    uint8_t* first = pipe.Acquire(bytes);
    ASSERT_NE(first, nullptr);
    uint8_t* second = pipe.Acquire(bytes);
    ASSERT_NE(second, nullptr);
    // The last bytes of the first buffer go in front of the second before
    // the first is given back.
    std::memcpy(second - Headroom, first + Chunk - Headroom, Headroom);
    pipe.Release(first, 0);
    // The check reads from 8 bytes before the second buffer: values 56 to 127, one unbroken count
    // across both fills.
    for (uint32_t i = 0; i < Headroom + Chunk; ++i)
        ASSERT_EQ(second[int(i) - int(Headroom)], uint8_t(Chunk - Headroom + i));
    pipe.Release(second, 0);
}

TEST(ChunkPipeTest, WritingDrainsEveryBufferInOrderOrReportsAFailure)
{
    // failAt: the buffer whose write fails (-1 none).
    for (int failAt : {-1, 0, 3})
    {
        std::vector<uint8_t> written;
        int drained = 0;
        ChunkPipe pipe(Chunk, Headroom, 2);
        ASSERT_TRUE(pipe.Start(false, [&](uint8_t* data, uint32_t& bytes) {
            if (drained++ == failAt)
                return ChunkPipe::Step::Failed;
            written.insert(written.end(), data, data + bytes);
            return ChunkPipe::Step::Next;
        }));
        uint32_t total = 0;
        bool refused = false;
        for (int piece = 0; piece < 9 && !refused; ++piece)
        {
            uint32_t room = 0;
            uint8_t* data = pipe.Acquire(room);
            if (!data)
            {
                refused = true;
                break;
            }
            ASSERT_EQ(room, Chunk);
            const uint32_t bytes = piece == 8 ? 5 : Chunk;
            for (uint32_t i = 0; i < bytes; ++i)
                data[i] = uint8_t(total + i);
            total += bytes;
            pipe.Release(data, bytes);
        }
        // Finish is called in every case, including after a refusal.
        const bool finished = pipe.Finish();
        if (failAt < 0)
        {
            EXPECT_TRUE(finished);
            ASSERT_EQ(written.size(), 8 * Chunk + 5);
            for (uint32_t i = 0; i < written.size(); ++i)
                ASSERT_EQ(written[i], uint8_t(i));
        }
        else
        {
            EXPECT_FALSE(finished) << failAt;
            EXPECT_TRUE(refused) << failAt;
            // A failure at buffer failAt keeps exactly the failAt buffers before it, and a later
            // Acquire returns null.
            EXPECT_EQ(written.size(), uint32_t(failAt) * Chunk);
        }
    }
}

TEST(ChunkPipeTest, DestroyingAPipeNobodyDrainsDoesNotHang)
{
    ChunkPipe reading(Chunk, Headroom, 2);
    ASSERT_TRUE(reading.Start(true, CountingSource{100 * Chunk, -1}));
    ChunkPipe writing(Chunk, Headroom, 2);
    ASSERT_TRUE(writing.Start(false, [](uint8_t*, uint32_t&) { return ChunkPipe::Step::Next; }));
    uint32_t room = 0;
    // Neither pipe is drained or finished; the test passes if both destructors return.
    writing.Release(writing.Acquire(room), Chunk);
}
