// The tsm container of a map set: a 120-byte header text, the 16-bit
// checksum of the stored payload, then the payload enciphered with the
// map-data key (16 rounds, whole 8-byte blocks).
//
// A payload is written and read in pieces, so a large map set is never held
// twice in memory: written as it is produced, and read, once the whole file
// has been checked against its checksum, as the reader asks for it. The
// cipher and the file work on another thread a few pieces ahead.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapset/document/PayloadStream.h"

class ChunkPipe;
class Cipher;
class File;
class FileReplacement;

constexpr uint32_t TsmHeaderTextBytes = 120;
constexpr uint32_t TsmHeadBytes = 122;

// Why a read failed.
enum TSMFileError
{
    TsmReadFailed = 0,
    TsmChecksumMismatch = 1,
    TsmShortRead = 2,
    TsmNoMemory = 3,
};

class TSMFile : public PayloadInput, public PayloadOutput
{
public:
    TSMFile();
    ~TSMFile() override;
    TSMFile(const TSMFile&) = delete;
    TSMFile& operator=(const TSMFile&) = delete;

    // access GENERIC_READ opens an existing file (never creating one), which
    // must hold its whole header. GENERIC_WRITE alone begins a new file
    // beside the target, which takes the target's place at Close once a
    // payload was written whole; the old file stays untouched until then.
    // Not shared.
    bool Open(const std::wstring& path, DWORD access);
    // Closes. A file being written replaces its target now; false when no
    // payload was written whole or the replacement failed (the target is
    // then as it was).
    bool Close();
    bool IsOpen() const { return m_Open; }

    // The whole payload, checked and deciphered: its byte count and a
    // zero-filled global memory block for the caller to free (GlobalFree).
    // 0 and null on failure, reported as BeginRead does.
    uint32_t Read(uint8_t** payload, HWND owner = nullptr);
    // Writes a whole payload (a multiple of 8 bytes); true when every byte
    // was written. False, with nothing written, when the map-data key is
    // not set.
    bool Write(const uint8_t* payload, uint32_t bytes);

    // Reading in pieces: checks the payload's size and checksum over the
    // whole file, then hands it out deciphered through the PayloadInput
    // operations. False on failure, reported on 'owner': message 14 with
    // the path for a short, unreadable or altered file, 15 for no memory,
    // 50 when the map-data key is not set.
    bool BeginRead(HWND owner = nullptr);
    uint32_t GetRemaining() const override { return m_Remaining + (m_BufferEnd - m_BufferPosition); }
    bool Peek(void* bytes, uint32_t count) override;
    bool Take(void* bytes, uint32_t count) override;

    // Writing in pieces: Append enciphers and writes whole blocks as they
    // fill; EndWrite adds the zero fill to a whole block and the header with
    // the checksum. BeginWrite fails when the map-data key is not set.
    bool BeginWrite();
    bool Append(const void* bytes, uint32_t count) override;
    bool EndWrite();

    // 16-bit sum of the little-endian words; an odd last byte counts alone.
    static uint16_t Checksum(const uint8_t* bytes, uint32_t count);
    // Reads the file at the path last opened: true for a payload that starts
    // with the compressed signature or a record magic. Without the map-data
    // key false, and nothing is shown.
    bool IsCompressed();

    const std::wstring& GetPath() const { return m_Path; }
    uint32_t GetFileSize() const { return m_FileSize; }
    uint16_t GetChecksum() const { return m_Checksum; }

private:
    // The header text and checksum at the start of a file open for reading.
    bool ReadHeader();
    bool KeyCipher();
    bool Refill();
    void Fail(HWND owner, int error);

    std::unique_ptr<File> m_Reader;
    std::unique_ptr<FileReplacement> m_Writer;
    std::unique_ptr<Cipher> m_Cipher;
    std::unique_ptr<ChunkPipe> m_Pipe;  // the worker that reads or writes ahead
    uint8_t* m_Chunk = nullptr;         // the piece held from the worker
    uint8_t* m_Data = nullptr;          // where its bytes start
    uint32_t m_BufferPosition = 0;
    uint32_t m_BufferEnd = 0;
    uint32_t m_Remaining = 0;  // payload bytes not yet taken from the worker
    uint32_t m_Sum = 0;        // checksum of what was written so far
    bool m_Writing = false;
    bool m_Written = false;
    std::wstring m_Path;
    std::wstring m_LastPath;
    bool m_Open = false;
    uint32_t m_FileSize = 0;
    uint16_t m_Checksum = 0;
    char m_HeaderText[TsmHeaderTextBytes];
};
