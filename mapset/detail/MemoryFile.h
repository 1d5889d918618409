// A growable in-memory file: the whole detail-settings file is assembled and
// taken apart in one buffer, enciphered, deciphered and checksummed in place
// and moved to and from disk in one piece.
#pragma once

#include <cstdint>
#include <string>

class MemoryFile
{
public:
    explicit MemoryFile(int growStep);
    ~MemoryFile();

    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Raises the capacity in whole grow steps to at least size; new bytes
    // are zero. False (nothing changed) when the memory cannot be had.
    bool Grow(uint32_t size);
    // Sets the length (growing when needed) and pulls the position back to
    // it when it lay beyond. False (nothing changed) when growing failed.
    bool SetLength(uint32_t size);

    uint64_t GetLength() const { return m_Length; }
    uint64_t GetPosition() const { return m_Position; }
    // Bytes from the position to the length; 0 when the position lies beyond.
    uint32_t GetRemaining() const { return m_Position < m_Length ? m_Length - m_Position : 0; }
    uint32_t GetCapacity() const { return m_Capacity; }
    // The data (length bytes); null before the first growth.
    const unsigned char* GetBuffer() const { return m_Buffer; }

    // origin 0: from the start, 1: from the position, 2: from the length.
    // A result below 0 (or beyond 32 bits) and any other origin leave the
    // position. Returns the position.
    uint64_t Seek(int64_t offset, int origin);

    // Copies up to count bytes from the position; returns how many.
    uint32_t Read(void* destination, uint32_t count);
    // True when all count bytes were there to read (0 bytes always are).
    bool ReadExact(void* destination, uint32_t count) { return count == 0 || Read(destination, count) == count; }
    // Writes count bytes at the position, growing as needed; returns the new
    // position, or 0 when count is 0 or the memory cannot be had.
    uint32_t Write(const void* source, uint32_t count);
    // True when all count bytes were written (0 bytes always are).
    bool WriteExact(const void* source, uint32_t count) { return count == 0 || Write(source, count) != 0; }

    // Paths are UTF-8. LoadFromFile reads the whole file and leaves the
    // position; 1 only when every byte was read.
    int LoadFromFile(const std::string& path);
    // Writes the whole length to a temporary file in the same folder and
    // puts it in place of path only when every write and the close
    // succeeded; the previous file is never lost. 1 on success; on failure
    // the temporary file is deleted.
    int SaveToFile(const std::string& path);

    // Encipher / decipher everything from offset to the length in place with
    // the map-data key, 16 rounds, after zero-padding the body to whole
    // 8-byte blocks. 0 (nothing changed) when the body is empty, the key is
    // not configured or memory for the padding cannot be had.
    int Encrypt(uint64_t offset);
    int Decrypt(uint64_t offset);

    // 16-bit wrapping sum of the little-endian words from offset to the
    // length; a last odd byte is added as it is.
    uint16_t Checksum(uint64_t offset) const;

private:
    int Cipher(uint64_t offset, bool encrypt);

    int32_t m_GrowStep;
    uint32_t m_Position;
    uint32_t m_Capacity;
    uint32_t m_Length;
    unsigned char* m_Buffer;
};

// The wide form of a UTF-8 text (paths of the detail settings).
std::wstring WidenUtf8(const std::string& text);
