/*
 * Wraps one Win32 file handle that is opened without sharing, for reading or for writing, and
 * saves files by replacement. Reads go through a lazily allocated 64 KiB buffer that Fill refills,
 * and the m_ReadPosition/m_ReadEnd pair is shared by Read, ReadChar, ReadLine and IsEof, so these
 * can be mixed freely. Writes loop until every byte is written. FileReplacement checks the target
 * in Begin, writes into a temporary file in the target's folder and, in Commit, flushes, closes
 * and moves it over the target; any failure, and the destructor, goes through Abandon.
 */
#include "core/File.h"

#include <algorithm>
#include <cstring>

namespace
{

// Size of the read buffer, and also the threshold above which Read bypasses the buffer.
constexpr unsigned ReadBufferSize = 64 * 1024;

} // namespace

// Names are refused by throwing C string literals, so callers must catch const char*.
const char* File::CheckName(const char* name)
{
    if (!name)
        throw "Filename can not be NULL";
    if (!*name)
        throw "Filename can not be empty";
    return name;
}

const std::string& File::CheckName(const std::string& name)
{
    if (name.empty())
        throw "Filename can not be empty";
    return name;
}

// The handle stays invalid and the mode Closed until Open succeeds; the read buffer is only
// allocated at the first Fill.
File::File(const char* name)
    : m_Handle(INVALID_HANDLE_VALUE), m_Name(CheckName(name)), m_Mode(Closed), m_ReadPosition(0), m_ReadEnd(0)
{
}

File::File(const std::string& name)
    : m_Handle(INVALID_HANDLE_VALUE), m_Name(CheckName(name)), m_Mode(Closed), m_ReadPosition(0), m_ReadEnd(0)
{
}

File::~File()
{
    // A failure to close is not reported from the destructor.
    Close();
}

bool File::Open(DWORD access, DWORD disposition, Mode mode)
{
    // An open file must be closed before it can be opened again, in either mode.
    if (IsOpen())
        return false;
    // Share mode 0 makes the open exclusive: no other open of the same file succeeds while this
    // handle is held.
    m_Handle = CreateFileA(m_Name.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_Handle == INVALID_HANDLE_VALUE)
    {
        m_Mode = Closed;
        return false;
    }
    m_Mode = mode;
    // The buffer indices are reset so that bytes from an earlier open are never returned.
    m_ReadPosition = m_ReadEnd = 0;
    return true;
}

bool File::OpenForRead()
{
    return Open(GENERIC_READ, OPEN_EXISTING, OpenRead);
}

bool File::OpenForWrite(bool truncate)
{
    // OPEN_ALWAYS does not seek, so without truncate the writes overwrite the file from offset 0.
    return Open(GENERIC_WRITE, truncate ? CREATE_ALWAYS : OPEN_ALWAYS, OpenWrite);
}

bool File::Close()
{
    bool closed = true;
    if (m_Handle != INVALID_HANDLE_VALUE)
        closed = CloseHandle(m_Handle) != 0;
    m_Handle = INVALID_HANDLE_VALUE;
    m_Mode = Closed;
    m_ReadPosition = m_ReadEnd = 0;
    return closed;
}

bool File::Flush()
{
    // A file open for reading is never flushed and reports false.
    return IsOpenForWrite() && FlushFileBuffers(m_Handle) != 0;
}

unsigned long long File::GetSize()
{
    // Any open file is closed first, which loses the read position and buffered bytes, and it
    // stays closed afterwards; a missing, empty or unsizable file all give 0.
    Close();
    if (!OpenForRead())
        return 0;
    LARGE_INTEGER size;
    const bool sized = GetFileSizeEx(m_Handle, &size) != 0;
    Close();
    return sized && size.QuadPart > 0 ? static_cast<unsigned long long>(size.QuadPart) : 0;
}

int File::Fill()
{
    if (m_ReadPosition < m_ReadEnd)
        return 1;
    if (!m_ReadBuffer)
        m_ReadBuffer.reset(new char[ReadBufferSize]);
    // The indices are reset before reading, so a failed read leaves the buffer empty, not stale.
    m_ReadPosition = m_ReadEnd = 0;
    DWORD got = 0;
    if (!ReadFile(m_Handle, m_ReadBuffer.get(), ReadBufferSize, &got, nullptr))
        return -1;
    m_ReadEnd = got;
    // A successful read of zero bytes is the end of the file.
    return got > 0 ? 1 : 0;
}

bool File::IsEof()
{
    // Fill may read a block ahead but does not move m_ReadPosition, so the next byte is kept.
    return IsOpenForRead() && Fill() == 0;
}

unsigned File::Read(void* buffer, unsigned count)
{
    if (!IsOpenForRead() || !buffer || count == 0)
        return 0;
    char* out = static_cast<char*>(buffer);
    unsigned done = 0;
    while (done < count)
    {
        if (m_ReadPosition < m_ReadEnd)
        {
            // Buffered bytes are used first. With 100 bytes left and a count of 70000, 100 are
            // copied, then 69900 remain, which is at least 65536, so they are read directly.
            const unsigned take = std::min(count - done, m_ReadEnd - m_ReadPosition);
            std::memcpy(out + done, m_ReadBuffer.get() + m_ReadPosition, take);
            m_ReadPosition += take;
            done += take;
            continue;
        }
        if (count - done >= ReadBufferSize)
        {
            // Large reads go straight into the caller's buffer.
            DWORD got = 0;
            // A failed system read returns 0 for the whole call, even when bytes were already
            // copied into buffer.
            if (!ReadFile(m_Handle, out + done, count - done, &got, nullptr))
                return 0;
            if (got == 0)
                break;
            done += got;
            continue;
        }
        // Smaller remainders refill the buffer and go round the loop again to copy from it.
        const int filled = Fill();
        if (filled < 0)
            return 0;
        if (filled == 0)
            break;
    }
    return done;
}

bool File::ReadChar(char& out)
{
    if (!IsOpenForRead() || Fill() <= 0)
        return false;
    // Fill returning 1 guarantees m_ReadPosition is below m_ReadEnd here.
    out = m_ReadBuffer[m_ReadPosition++];
    return true;
}

bool File::ReadLine(std::string& out)
{
    if (!IsOpenForRead() || IsEof())
        return false;
    bool any = false;
    char c = 0;
    while (ReadChar(c))
    {
        // out is cleared only once a byte has arrived, so on false it keeps its earlier content.
        // The terminator is kept, and "a\r\n" gives two lines: "a\r" and then "\n".
        if (!any)
            out.clear();
        any = true;
        out += c;
        if (c == '\r' || c == '\n')
            break;
    }
    return any;
}

bool File::WriteString(const char* text)
{
    // A null or empty text reports false rather than an empty successful write.
    if (!text || !*text)
        return false;
    return Write(text, static_cast<unsigned>(std::strlen(text)));
}

bool File::Write(const void* buffer, unsigned count)
{
    if (!IsOpenForWrite() || !buffer || count == 0)
        return false;
    const char* bytes = static_cast<const char*>(buffer);
    unsigned done = 0;
    while (done < count)
    {
        DWORD wrote = 0;
        // A write that reports zero bytes counts as failure, which keeps the loop from spinning.
        if (!WriteFile(m_Handle, bytes + done, count - done, &wrote, nullptr) || wrote == 0)
            return false;
        done += wrote;
    }
    return true;
}

FileReplacement::FileReplacement(const char* target) : m_Target(File::CheckName(target))
{
}

FileReplacement::FileReplacement(const std::string& target) : m_Target(File::CheckName(target))
{
}

FileReplacement::~FileReplacement()
{
    Abandon();
}

bool FileReplacement::Begin()
{
    // A save already begun must be committed or abandoned first.
    if (m_File)
        return false;

    // A missing target is accepted: the save will create it.
    const DWORD attributes = GetFileAttributesA(m_Target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
    {
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
            return false;
        // The old file must be ours to replace: not in use, not locked.
        HANDLE probe = CreateFileA(m_Target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(probe);
    }

    const std::string::size_type slash = m_Target.find_last_of("\\/");
    // The temporary file goes in the target's folder (with its trailing separator), or "." when
    // the name has no separator, so the final move stays within one folder.
    const std::string folder = slash == std::string::npos ? std::string(".") : m_Target.substr(0, slash + 1);
    char temporary[MAX_PATH + 1] = {};
    // With a unique number of 0 the call creates an empty file under a new unique name with the
    // prefix "qnd"; on failure there is nothing to delete.
    if (!GetTempFileNameA(folder.c_str(), "qnd", 0, temporary))
        return false;
    m_Temporary = temporary;
    m_File.reset(new File(m_Temporary));
    if (!m_File->OpenForWrite(true))
    {
        // Deletes the empty temporary file that was already created.
        Abandon();
        return false;
    }
    return true;
}

bool FileReplacement::Commit()
{
    // Commit without a successful Begin, or after the file was closed, also abandons.
    if (!m_File || !m_File->IsOpenForWrite())
    {
        Abandon();
        return false;
    }
    const bool flushed = m_File->Flush();
    const bool closed = m_File->Close();
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has reached the disk; the
    // target is replaced only when the flush and the close both succeeded.
    if (!flushed || !closed ||
        !MoveFileExA(m_Temporary.c_str(), m_Target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        Abandon();
        return false;
    }
    m_File.reset();
    // Clearing the name leaves nothing for the destructor's Abandon to delete.
    m_Temporary.clear();
    return true;
}

void FileReplacement::Abandon()
{
    // Each step does nothing when its part is already gone, so repeated calls and the destructor's
    // call do nothing more.
    if (m_File)
    {
        m_File->Close();
        m_File.reset();
    }
    if (!m_Temporary.empty())
    {
        DeleteFileA(m_Temporary.c_str());
        m_Temporary.clear();
    }
}
