/*
 * Reads walk a position through a fixed byte range and refuse any request larger than what
 * remains; writes fill a buffer of fixed capacity.
 */
#include "mapset/document/PayloadStream.h"

#include <cstring>

bool MemoryInput::Peek(void* bytes, uint32_t count)
{
    if (count > GetRemaining())
        return false;
    std::memcpy(bytes, m_Data + m_Position, count);
    return true;
}

bool MemoryInput::Take(void* bytes, uint32_t count)
{
    if (count > GetRemaining())
        return false;
    if (bytes)
        std::memcpy(bytes, m_Data + m_Position, count);
    m_Position += count;
    return true;
}

bool MemoryOutput::Append(const void* bytes, uint32_t count)
{
    if (count > m_Capacity - m_Position)
    {
        // Pinning the position at capacity leaves no room, so every later append fails as well.
        m_Position = m_Capacity;
        return false;
    }
    std::memcpy(m_Data + m_Position, bytes, count);
    m_Position += count;
    return true;
}
