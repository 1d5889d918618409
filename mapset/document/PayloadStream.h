// A tsm payload taken in or given out piece by piece, from memory or
// straight from and to the file, so that a large map set never needs the
// whole payload in one block besides its records.
#pragma once

#include <cstdint>

class PayloadInput
{
public:
    virtual ~PayloadInput() = default;
    virtual uint32_t GetRemaining() const = 0;
    // Copies the next 'count' bytes (at most PeekLimit) without taking them;
    // false when fewer remain.
    virtual bool Peek(void* bytes, uint32_t count) = 0;
    // Takes the next 'count' bytes into 'bytes' (null: skips them); false
    // when fewer remain or they cannot be read.
    virtual bool Take(void* bytes, uint32_t count) = 0;

    static constexpr uint32_t PeekLimit = 64;
};

class PayloadOutput
{
public:
    virtual ~PayloadOutput() = default;
    // False when the bytes cannot be taken; later appends fail as well.
    virtual bool Append(const void* bytes, uint32_t count) = 0;
};

class MemoryInput : public PayloadInput
{
public:
    MemoryInput(const uint8_t* data, uint32_t bytes) : m_Data(data), m_Bytes(bytes) {}
    uint32_t GetRemaining() const override { return m_Bytes - m_Position; }
    bool Peek(void* bytes, uint32_t count) override;
    bool Take(void* bytes, uint32_t count) override;

private:
    const uint8_t* m_Data;
    uint32_t m_Bytes;
    uint32_t m_Position = 0;
};

class MemoryOutput : public PayloadOutput
{
public:
    MemoryOutput(uint8_t* data, uint32_t capacity) : m_Data(data), m_Capacity(capacity) {}
    bool Append(const void* bytes, uint32_t count) override;
    uint32_t GetSize() const { return m_Position; }

private:
    uint8_t* m_Data;
    uint32_t m_Capacity;
    uint32_t m_Position = 0;
};
