/*
 * Implements the in-memory file behind the detail settings. It is a realloc-grown byte buffer with
 * a length and a position, filled and drained by Read and Write. LoadFromFile reads a whole file
 * from disk, and SaveToFile writes the buffer through a temporary file that then replaces the
 * target. Encrypt and Decrypt run the shared Cipher in place over everything after a header
 * offset, first lengthening that part to whole blocks. Checksum sums a range of the same kind.
 * Grow zeroes every byte of capacity it adds.
 */
#include "mapset/detail/MemoryFile.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "core/Cipher.h"
#include "core/Keys.h"

namespace {

constexpr int FileRounds = 16;

// Owns a Windows handle and closes it when it leaves scope, so every early return in the load and
// save paths releases the file.
class FileHandle
{
public:
    explicit FileHandle(HANDLE handle) : m_Handle(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsOpen() const { return m_Handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_Handle; }
    // Can be called early to learn whether closing succeeded. It then marks the handle closed, so
    // the destructor does nothing more.
    bool Close()
    {
        if (m_Handle == INVALID_HANDLE_VALUE)
            return true;
        const bool closed = CloseHandle(m_Handle) != FALSE;
        m_Handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_Handle;
};

// The folder part of a path ("." when it has none), for a temporary file
// beside the target.
std::wstring FolderOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return L".";
    if (slash == 0 || (slash == 2 && path[1] == L':'))
        return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

bool WriteAll(HANDLE file, const unsigned char* data, uint32_t length)
{
    while (length > 0) {
        DWORD written = 0;
        // A call that reports zero bytes written counts as a failure, so the loop cannot spin
        // forever.
        if (!WriteFile(file, data, length, &written, nullptr) || written == 0)
            return false;
        data += written;
        length -= written;
    }
    return true;
}

}  // namespace

std::wstring WidenUtf8(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    // The first call only measures the wide length, and the second converts into a buffer of that
    // size. An empty or unconvertible text gives an empty string, which LoadFromFile and
    // SaveToFile treat as failure.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
    return wide;
}

MemoryFile::MemoryFile(int growStep)
    : m_GrowStep(growStep > 0 ? growStep : 1), m_Position(0), m_Capacity(0), m_Length(0), m_Buffer(nullptr)
{
}

MemoryFile::~MemoryFile()
{
    std::free(m_Buffer);
}

bool MemoryFile::Grow(uint32_t size)
{
    if (m_Capacity >= size)
        return true;
    const uint64_t step = static_cast<uint64_t>(m_GrowStep);
    // Computed in 64 bits so that size plus step cannot wrap. With capacity 0, step 256 and size
    // 300, this gives two steps and a capacity of 512.
    const uint64_t steps = (static_cast<uint64_t>(size) - m_Capacity + step - 1) / step;
    const uint64_t capacity = m_Capacity + steps * step;
    if (capacity > UINT32_MAX)
        return false;
    void* grown = std::realloc(m_Buffer, static_cast<std::size_t>(capacity));
    if (!grown)
        return false;
    m_Buffer = static_cast<unsigned char*>(grown);
    // Only the added bytes are zeroed; the existing data stays.
    std::memset(m_Buffer + m_Capacity, 0, static_cast<std::size_t>(capacity - m_Capacity));
    m_Capacity = static_cast<uint32_t>(capacity);
    return true;
}

bool MemoryFile::SetLength(uint32_t size)
{
    if (!Grow(size))
        return false;
    m_Length = size;
    // A shorter length pulls the position back, so Read finds nothing beyond the new length.
    if (m_Position > size)
        m_Position = size;
    return true;
}

uint64_t MemoryFile::Seek(int64_t offset, int origin)
{
    int64_t base;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = m_Position; break;
    case 2: base = m_Length; break;
    default: return m_Position;
    }
    // Both operands are within 33 bits of zero or a caller's value; guard
    // the sum against overflow before forming it.
    if ((offset > 0 && base > INT64_MAX - offset))
        return m_Position;
    const int64_t target = base + offset;
    // With position 10, Seek(-20, 1) targets -10, so the position stays at 10 and 10 is returned.
    if (target >= 0 && target <= static_cast<int64_t>(UINT32_MAX))
        m_Position = static_cast<uint32_t>(target);
    return m_Position;
}

uint32_t MemoryFile::Read(void* destination, uint32_t count)
{
    // A Seek can leave the position beyond the length; nothing is read then.
    if (count == 0 || m_Position >= m_Length)
        return 0;
    const uint32_t available = m_Length - m_Position;
    const uint32_t n = count < available ? count : available;
    std::memcpy(destination, m_Buffer + m_Position, n);
    m_Position += n;
    return n;
}

uint32_t MemoryFile::Write(const void* source, uint32_t count)
{
    if (count == 0)
        return 0;
    // Refuses a write whose end would pass 32 bits.
    if (count > UINT32_MAX - m_Position)
        return 0;
    const uint32_t end = m_Position + count;
    if (!Grow(end))
        return 0;
    std::memcpy(m_Buffer + m_Position, source, count);
    m_Position = end;
    if (m_Length < end)
        m_Length = end;
    // The new position is at least count, so it is never 0 on success; WriteExact relies on that.
    return m_Position;
}

int MemoryFile::LoadFromFile(const std::string& path)
{
    const std::wstring widePath = WidenUtf8(path);
    if (widePath.empty())
        return 0;
    // The file is opened with no sharing, so it cannot change while it is read.
    FileHandle file(CreateFileW(widePath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.IsOpen())
        return 0;
    LARGE_INTEGER size;
    // Lengths are 32-bit, so files of 4 GiB or more, or a failed size query, are refused.
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 || size.QuadPart > UINT32_MAX)
        return 0;
    const uint32_t length = static_cast<uint32_t>(size.QuadPart);
    // Sizing the buffer before reading lets ReadFile fill it directly. The position is kept, or
    // pulled back when it lay beyond the new length.
    if (!SetLength(length))
        return 0;
    uint32_t done = 0;
    while (done < length) {
        DWORD got = 0;
        // ReadFile may return fewer bytes than asked. Zero bytes before the end means the file
        // shrank or the read failed, so the load fails.
        if (!ReadFile(file.Get(), m_Buffer + done, length - done, &got, nullptr) || got == 0)
            return 0;
        done += got;
    }
    return 1;
}

int MemoryFile::SaveToFile(const std::string& path)
{
    const std::wstring target = WidenUtf8(path);
    if (target.empty())
        return 0;
    wchar_t temporary[MAX_PATH + 1];
    // Creates a new empty file with a unique name in the target's folder.
    if (GetTempFileNameW(FolderOf(target).c_str(), L"tsc", 0, temporary) == 0)
        return 0;
    bool ok = false;
    {
        // CREATE_ALWAYS reopens the empty file that GetTempFileNameW just made. Write-through asks
        // Windows to put the data on disk before the writes return.
        FileHandle file(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH | FILE_FLAG_SEQUENTIAL_SCAN,
                                    nullptr));
        if (file.IsOpen()) {
            ok = WriteAll(file.Get(), m_Buffer, m_Length);
            // Flush and Close run even after a failed write, so the handle is closed before the
            // file may be deleted. ok ends false when any step failed.
            ok = FlushFileBuffers(file.Get()) != FALSE && ok;
            ok = file.Close() && ok;
        }
    }
    if (ok)
        ok = MoveFileExW(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    if (!ok)
        DeleteFileW(temporary);
    return ok ? 1 : 0;
}

int MemoryFile::Cipher(uint64_t offset, bool encrypt)
{
    // An offset at or past the length leaves no body to process.
    if (m_Length <= offset)
        return 0;
    const uint32_t start = static_cast<uint32_t>(offset);
    const uint32_t body = m_Length - start;
    const uint32_t padded = ::Cipher::GetPaddedLength(body);
    if (padded < body)  // the rounding wrapped past 32 bits
        return 0;
    // The padded end must still fit the 32-bit length.
    if (padded > UINT32_MAX - start)
        return 0;

    unsigned char key[KeyLength];
    // The key is fetched and checked before the length changes, so a missing key leaves the buffer
    // as it was.
    if (!GetMapDataKey(key))
        return 0;
    ::Cipher cipher;
    cipher.SetKey(key, KeyLength);
    // The stack copy of the key is wiped once the cipher holds it.
    SecureZeroMemory(key, sizeof key);
    if (!cipher.IsKeyed())
        return 0;
    // With offset 4 and length 17, the body is 13 bytes, padded to 16, so the length becomes 20
    // before ciphering. Encrypting an unaligned body lengthens the file.
    if (padded > body && !SetLength(start + padded))
        return 0;
    if (encrypt)
        cipher.Encrypt(m_Buffer + start, m_Buffer + start, padded, FileRounds);
    else
        cipher.Decrypt(m_Buffer + start, m_Buffer + start, padded, FileRounds);
    return 1;
}

int MemoryFile::Encrypt(uint64_t offset)
{
    return Cipher(offset, true);
}

int MemoryFile::Decrypt(uint64_t offset)
{
    return Cipher(offset, false);
}

uint16_t MemoryFile::Checksum(uint64_t offset) const
{
    if (offset >= m_Length)
        return 0;
    uint16_t sum = 0;
    uint32_t i = static_cast<uint32_t>(offset);
    // Bytes 01 02 03 give 0x0201 plus 0x03, a sum of 0x0204. Testing m_Length - i rather than i +
    // 2 keeps the index arithmetic from passing the length.
    for (; m_Length - i >= 2; i += 2)
        sum = static_cast<uint16_t>(sum + (m_Buffer[i] | (m_Buffer[i + 1] << 8)));
    if (i < m_Length)
        sum = static_cast<uint16_t>(sum + m_Buffer[i]);
    return sum;
}
