// A few buffers passed between the calling thread and one worker thread,
// so that the worker's part (reading and deciphering, or enciphering and
// writing) runs beside the caller's own work.
//
// Reading: the worker fills empty buffers and the caller takes them in
// order. Writing: the caller fills buffers and the worker drains them in
// order. Each buffer has 'headroom' bytes before its 'chunkBytes' of data,
// which the caller may use to keep a few bytes of the previous buffer.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ChunkPipe
{
public:
    enum class Step
    {
        Done,    // reading: nothing more to fill
        Next,    // the buffer was filled or drained
        Failed,  // the worker stops; the caller gets no more buffers
    };
    // Works on one buffer's data: fills it and sets the byte count
    // (reading), or drains the byte count given (writing).
    using Work = std::function<Step(uint8_t* data, uint32_t& bytes)>;

    ChunkPipe(uint32_t chunkBytes, uint32_t headroom, int count);
    ~ChunkPipe();
    ChunkPipe(const ChunkPipe&) = delete;
    ChunkPipe& operator=(const ChunkPipe&) = delete;

    // Starts the worker on its buffers: all empty ones for reading, none
    // for writing. False when the memory or the thread cannot be had.
    bool Start(bool reading, Work work);

    // The next buffer for the caller (its data, after the headroom) and its
    // byte count; null when the worker failed or, reading, has no more.
    uint8_t* Acquire(uint32_t& bytes);
    // Hands a buffer from Acquire back to the worker with its byte count.
    void Release(uint8_t* data, uint32_t bytes);
    // Writing: waits until the worker drained every buffer handed to it,
    // then stops it. False when any step failed.
    bool Finish();

    uint32_t GetChunkBytes() const { return m_ChunkBytes; }

private:
    struct Chunk
    {
        std::unique_ptr<uint8_t[]> Storage;  // left untouched until first used
        uint32_t Bytes = 0;
    };
    void Run();
    void Stop();
    Chunk* ChunkOf(uint8_t* data);

    const uint32_t m_ChunkBytes;
    const uint32_t m_Headroom;
    const int m_Count;
    std::vector<Chunk> m_Chunks;
    std::deque<Chunk*> m_ToWorker;
    std::deque<Chunk*> m_ToCaller;
    Work m_Work;
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::thread m_Thread;
    bool m_Reading = false;
    bool m_Busy = false;     // the worker holds a buffer
    bool m_Ended = false;    // the worker is done or failed
    bool m_Failed = false;
    bool m_Stopping = false;
};
