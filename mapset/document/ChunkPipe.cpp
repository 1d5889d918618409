/*
 * Implements the hand-off of a fixed set of buffers between the caller and one worker thread
 * through two queues, guarded by one mutex and woken through one condition variable. Start gives
 * every buffer to one side and launches Run. Run takes buffers from m_ToWorker, works on them
 * outside the lock, and queues them to m_ToCaller. Acquire and Release move buffers the other way.
 * When the work ends or fails, m_Ended wakes every waiter; Stop sets m_Stopping and joins the
 * thread, and Finish or the destructor calls it.
 */
#include "mapset/document/ChunkPipe.h"

#include <new>
#include <system_error>

ChunkPipe::ChunkPipe(uint32_t chunkBytes, uint32_t headroom, int count)
    : m_ChunkBytes(chunkBytes), m_Headroom(headroom), m_Count(count)
{
}

ChunkPipe::~ChunkPipe()
{
    Stop();
}

bool ChunkPipe::Start(bool reading, Work work)
{
    // A second Start while the thread runs is refused, and so is a zero or negative count.
    if (m_Thread.joinable() || m_Count <= 0)
        return false;
    try
    {
        m_Chunks.resize(std::size_t(m_Count));
        // For reading, every empty buffer goes to the worker to be filled; for writing, every
        // buffer goes to the caller to be filled first.
        for (Chunk& chunk : m_Chunks)
        {
            // Each block is headroom plus chunkBytes, and the data starts after the headroom: with
            // headroom 4 and chunkBytes 65536 the block is 65540 bytes and the data pointer is the
            // block's start plus 4.
            chunk.Storage.reset(new uint8_t[std::size_t(m_Headroom) + m_ChunkBytes]);
            (reading ? m_ToWorker : m_ToCaller).push_back(&chunk);
        }
        m_Reading = reading;
        m_Work = std::move(work);
        // The thread is started last so that Run already sees m_Reading and m_Work; a failure to
        // create it arrives as std::system_error.
        m_Thread = std::thread(&ChunkPipe::Run, this);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    catch (const std::system_error&)
    {
        return false;
    }
    return true;
}

void ChunkPipe::Run()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    for (;;)
    {
        // Stopping is tested first, so Stop ends the loop even while buffers are still queued for
        // the worker.
        m_Changed.wait(lock, [this] { return m_Stopping || !m_ToWorker.empty(); });
        if (m_Stopping)
            break;
        Chunk* chunk = m_ToWorker.front();
        m_ToWorker.pop_front();
        m_Busy = true;
        // The lock is dropped while the work runs so that Acquire and Release can go on meanwhile;
        // m_Busy tells Finish that a buffer is still in hand.
        lock.unlock();
        // A read starts from a count of 0; a write drains the count that Release stored.
        uint32_t bytes = m_Reading ? 0 : chunk->Bytes;
        const Step step = m_Work(chunk->Storage.get() + m_Headroom, bytes);
        lock.lock();
        m_Busy = false;
        chunk->Bytes = bytes;
        // Both Done and Failed end the worker, but only Failed sets m_Failed, so after Done the
        // caller still gets the buffers already filled.
        if (step == Step::Next)
        {
            m_ToCaller.push_back(chunk);
        }
        else
        {
            m_Failed = step == Step::Failed;
            m_Ended = true;
        }
        m_Changed.notify_all();
        if (m_Ended)
            break;
    }
}

uint8_t* ChunkPipe::Acquire(uint32_t& bytes)
{
    bytes = 0;
    if (!m_Thread.joinable())
        return nullptr;
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Changed.wait(lock, [this] { return m_Failed || m_Ended || !m_ToCaller.empty(); });
    // Buffers the worker filled before it ended are still handed out; after
    // a failure none are.
    if (m_Failed || m_ToCaller.empty())
        return nullptr;
    Chunk* chunk = m_ToCaller.front();
    m_ToCaller.pop_front();
    // Reading hands out the filled count; writing hands out the full capacity to fill.
    bytes = m_Reading ? chunk->Bytes : m_ChunkBytes;
    return chunk->Storage.get() + m_Headroom;
}

// The buffer is found by its data pointer with a linear search; a pointer from elsewhere gives
// null, and Release then ignores it.
ChunkPipe::Chunk* ChunkPipe::ChunkOf(uint8_t* data)
{
    for (Chunk& chunk : m_Chunks)
        if (chunk.Storage.get() + m_Headroom == data)
            return &chunk;
    return nullptr;
}

void ChunkPipe::Release(uint8_t* data, uint32_t bytes)
{
    Chunk* chunk = ChunkOf(data);
    if (!chunk)
        return;
    std::lock_guard<std::mutex> lock(m_Lock);
    // The count is capped at the capacity: 70000 with chunkBytes 65536 is stored as 65536.
    chunk->Bytes = bytes <= m_ChunkBytes ? bytes : m_ChunkBytes;
    // Once the worker has ended a buffer given back stays unused.
    if (!m_Ended)
        m_ToWorker.push_back(chunk);
    m_Changed.notify_all();
}

bool ChunkPipe::Finish()
{
    if (!m_Thread.joinable())
        return false;
    bool failed;
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        // Drained means nothing is queued for the worker and no buffer is in its hands; ending
        // early also ends the wait.
        m_Changed.wait(lock, [this] { return m_Ended || (m_ToWorker.empty() && !m_Busy); });
        failed = m_Failed;
    }
    // Stop is called after the lock is released, because it takes the lock itself and then joins
    // the thread.
    Stop();
    return !failed;
}

void ChunkPipe::Stop()
{
    if (!m_Thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // Set under the lock so that Run's wait predicate sees it when it is woken.
        m_Stopping = true;
        m_Changed.notify_all();
    }
    m_Thread.join();
}
