// The tsm container of a map set: a 120-byte header text, the 16-bit
// checksum of the stored payload, then the payload enciphered with the
// map-data key (16 rounds, whole 8-byte blocks).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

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

class TSMFile
{
public:
    TSMFile();
    virtual ~TSMFile();
    TSMFile(const TSMFile&) = delete;
    TSMFile& operator=(const TSMFile&) = delete;

    // access GENERIC_READ opens an existing file (never creating one), which
    // must hold its whole header. GENERIC_WRITE alone begins a new file
    // beside the target, which takes the target's place at Close once Write
    // succeeded; the old file stays untouched until then. Not shared.
    bool Open(const std::wstring& path, DWORD access);
    // Closes. A file being written replaces its target now; false when
    // nothing was written or the replacement failed (the target is then as
    // it was).
    bool Close();
    bool IsOpen() const { return m_Open; }

    // Reads, checks and deciphers the payload: its byte count and a
    // zero-filled global memory block for the caller to free (GlobalFree).
    // 0 and null on failure, reported on 'owner': message 14 with the path
    // for a short, unreadable or altered file, 15 for no memory, 50 when the
    // map-data key is not set.
    uint32_t Read(uint8_t** payload, HWND owner = nullptr);
    // Enciphers the block in place (a multiple of 8 bytes) and writes the
    // header with its checksum and the block; true when every byte was
    // written. False, with nothing written, when the map-data key is not set.
    bool Write(uint8_t* payload, uint32_t bytes);

    // 16-bit sum of the little-endian words; an odd last byte counts alone.
    static uint16_t Checksum(const uint8_t* bytes, uint32_t count);
    // Reads the file at the path last opened: true for a payload that starts
    // with the compressed signature or a record magic.
    bool IsCompressed();

    const std::wstring& GetPath() const { return m_Path; }
    uint32_t GetFileSize() const { return m_FileSize; }
    uint16_t GetChecksum() const { return m_Checksum; }

private:
    // The header text and checksum at the start of a file open for reading.
    uint32_t ReadHeader();

    std::unique_ptr<File> m_Reader;
    std::unique_ptr<FileReplacement> m_Writer;
    bool m_Written;
    std::wstring m_Path;
    std::wstring m_LastPath;
    bool m_Open;
    uint32_t m_FileSize;
    uint16_t m_Checksum;
    char m_HeaderText[TsmHeaderTextBytes];
};
