/*
 * Reads and writes the enciphered map-set file: a header of text and a 16-bit checksum, then a
 * payload of whole cipher blocks. Reading first streams the whole stored payload to check its
 * length and checksum, then reopens the file. A ChunkPipe worker then reads and deciphers pieces
 * ahead, which Peek and Take hand out through Refill; Refill carries any unread tail into the
 * headroom of the next piece. Writing reserves the header and lets a worker encipher, sum and
 * write each piece that Append fills. EndWrite pads and flushes the last piece, then writes the
 * real header at the start.
 */
#include "mapset/document/TSMFile.h"

#include <cstring>
#include <new>

#include "core/Cipher.h"
#include "core/File.h"
#include "core/Keys.h"
#include "core/QuendelError.h"
#include "mapset/document/ChunkPipe.h"
#include "mapset/records/ObjectRecords.h"
#include "mapset/document/TessarySet.h"

namespace {

const char HeaderText[] = "This data file has been encrypted and is readable only by the Quendel software.";
static_assert(sizeof HeaderText <= TsmHeaderTextBytes, "header text");

// Both Encrypt and Decrypt are given this count; the two directions must agree for the payload to
// read back.
constexpr int FileRounds = 16;
// Pieces of the payload go between the threads in buffers of whole cipher
// blocks; each has room in front for what is left of a peek.
constexpr uint32_t ChunkBytes = 256u << 10;
// Headroom equals the peek limit, so Refill can place any leftover shorter than a peek just in
// front of the next piece.
constexpr uint32_t ChunkHeadroom = PayloadInput::PeekLimit;
constexpr int ChunkCount = 16;
static_assert(ChunkBytes % 8 == 0, "whole cipher blocks");

// SumWords loads four bytes as one integer. That load matches the sum of little-endian words only
// on a little-endian host.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the checksum reads the words in memory order");

// Sum, modulo 2^16, of the little-endian 16-bit words of an even count of
// bytes. The words are read two at a time: 'all' sums the pairs and 'low'
// their first words, so that (all - low) >> 16 is the sum of the second
// words modulo 2^16, whatever wrapped on the way.
uint32_t SumWords(const uint8_t* bytes, uint32_t count)
{
    uint32_t all = 0, low = 0, i = 0;
    // Comparing count - i avoids overflowing i + 4. An odd final byte is not summed here; callers
    // add it themselves.
    for (; count - i >= 4; i += 4)
    {
        uint32_t pair;
        std::memcpy(&pair, bytes + i, 4);
        all += pair;
        low += pair & 0xFFFF;
    }
    // Example: words 0xFFFF and 0x0001 give pair 0x0001FFFF and low 0xFFFF; (all - low) >> 16 is
    // 1, so sum is 0x10000, masked to 0, the same as adding the words modulo 2^16.
    uint32_t sum = low + ((all - low) >> 16);
    if (count - i >= 2)
        sum += uint32_t(bytes[i]) | (uint32_t(bytes[i + 1]) << 8);
    return sum & 0xFFFF;
}

// The name the file wrapper takes (the active code page). A path with a
// character the code page cannot hold is refused rather than let a
// near-fitting character name another file.
bool ToFileName(const std::wstring& path, std::string& name)
{
    if (path.empty())
        return false;
    BOOL lost = FALSE;
    // The first call only measures the converted length, and it already fails on a character that
    // cannot be held.
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), int(path.size()), nullptr, 0,
                                         nullptr, &lost);
    if (size <= 0 || lost)
        return false;
    name.assign(std::size_t(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), int(path.size()), &name[0], size, nullptr,
                        &lost);
    return !lost;
}

}  // namespace

// Starts with the text this program writes; ReadHeader later replaces it with the file's own text.
TSMFile::TSMFile() : m_HeaderText()
{
    std::memcpy(m_HeaderText, HeaderText, sizeof HeaderText);
}

TSMFile::~TSMFile()
{
    Close();
}

bool TSMFile::Open(const std::wstring& path, DWORD access)
{
    // Any earlier file is closed first, which commits or abandons a pending write.
    Close();
    std::string name;
    if (!ToFileName(path, name))
        return false;
    try
    {
        // When both access bits are set, the file is opened for reading.
        if (access & GENERIC_READ)
        {
            auto reader = std::make_unique<File>(name);
            const unsigned long long size = reader->GetSize();
            // Payload sizes are 32-bit, so a larger file is refused before it is opened.
            if (size > UINT32_MAX || !reader->OpenForRead())
                return false;
            m_Reader = std::move(reader);
            m_FileSize = uint32_t(size);
        }
        else if (access & GENERIC_WRITE)
        {
            auto writer = std::make_unique<FileReplacement>(name);
            if (!writer->Begin())
                return false;
            m_Writer = std::move(writer);
            m_FileSize = 0;
        }
        else
        {
            return false;
        }
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    m_Open = true;
    m_Path = path;
    // m_LastPath outlives Close, so IsCompressed can reopen the last file.
    m_LastPath = path;
    if (m_Reader && !ReadHeader())
    {
        Close();
        return false;
    }
    return true;
}

bool TSMFile::Close()
{
    if (!m_Open)
        return true;
    bool ok = true;
    m_Pipe.reset();  // stops the worker before its file goes
    if (m_Reader)
        m_Reader->Close();
    if (m_Writer)
    {
        // A write that never completed EndWrite is abandoned, and Close reports it as a failure.
        if (m_Written)
            ok = m_Writer->Commit();
        else
        {
            m_Writer->Abandon();
            ok = false;
        }
    }
    m_Reader.reset();
    m_Writer.reset();
    m_Cipher.reset();
    m_Data = m_Chunk = nullptr;
    m_BufferPosition = m_BufferEnd = m_Remaining = 0;
    m_Writing = m_Written = false;
    m_Path.clear();
    m_Open = false;
    return ok;
}

bool TSMFile::ReadHeader()
{
    uint8_t head[TsmHeadBytes];
    // The header is the text field followed by the 2-byte stored checksum.
    if (!m_Reader || m_Reader->Read(head, TsmHeadBytes) != TsmHeadBytes)
        return false;
    std::memcpy(m_HeaderText, head, TsmHeaderTextBytes);
    std::memcpy(&m_Checksum, head + TsmHeaderTextBytes, 2);
    return true;
}

uint16_t TSMFile::Checksum(const uint8_t* bytes, uint32_t count)
{
    uint32_t sum = SumWords(bytes, count);
    // An odd last byte is added as its own value, the same way BeginRead sums the file.
    if (count % 2 != 0)
        sum += bytes[count - 1];
    return uint16_t(sum);
}

bool TSMFile::KeyCipher()
{
    unsigned char key[KeyLength];
    // A Cipher is created even without a key. The result is true only if the key was found and the
    // cipher took it.
    const bool found = GetMapDataKey(key);
    try
    {
        m_Cipher = std::make_unique<Cipher>();
        if (found)
            m_Cipher->SetKey(key, KeyLength);
    }
    catch (const std::bad_alloc&)
    {
        m_Cipher.reset();
    }
    // The key copy is wiped on every path, including a failed allocation.
    SecureZeroMemory(key, sizeof key);
    return found && m_Cipher && m_Cipher->IsKeyed();
}

void TSMFile::Fail(HWND owner, int error)
{
    // Zeroing the counts makes any later Peek or Take fail at once.
    m_Remaining = 0;
    m_BufferPosition = m_BufferEnd = 0;
    if (error == TsmNoMemory)
        ReportError(owner, QuendelError::MemoryAllocationFailed);
    else
        ReportError(owner, QuendelError::CorruptFile, m_Path);
}

bool TSMFile::BeginRead(HWND owner)
{
    if (!m_Reader)
        return false;
    // A file no longer than its header has no payload and is refused.
    const uint32_t size = m_FileSize > TsmHeadBytes ? m_FileSize - TsmHeadBytes : 0;
    // Payloads are written in whole cipher blocks.
    if (size == 0 || size % 8 != 0)
    {
        Fail(owner, TsmShortRead);
        return false;
    }
    std::vector<uint8_t> buffer;
    try
    {
        buffer.resize(ChunkBytes);
    }
    catch (const std::bad_alloc&)
    {
        Fail(owner, TsmNoMemory);
        return false;
    }

    // The whole stored payload must be there and match its checksum before
    // any of it is handed out.
    uint32_t sum = 0;
    uint64_t total = 0;
    for (;;)
    {
        const unsigned got = m_Reader->Read(buffer.data(), ChunkBytes);
        if (got == 0)
            break;
        // Once a read returns an odd count, the loop stops, because later bytes would be summed
        // out of word alignment.
        sum += SumWords(buffer.data(), got & ~1u);
        if (got % 2 != 0)
            sum += buffer[got - 1];
        total += got;
        // Reading past the expected size also stops the loop; the length check below then rejects
        // the file.
        if (total > size || got % 2 != 0)
            break;
    }
    if (total != size)
    {
        Fail(owner, TsmShortRead);
        return false;
    }
    if (uint16_t(sum) != m_Checksum)
    {
        Fail(owner, TsmChecksumMismatch);
        return false;
    }
    if (!KeyCipher())
    {
        ReportError(owner, MissingKeyError);
        return false;
    }
    uint8_t head[TsmHeadBytes];
    // Reopening rewinds the file, and reading the header again skips it, leaving the worker at the
    // payload's first byte.
    m_Reader->Close();
    if (!m_Reader->OpenForRead() || m_Reader->Read(head, TsmHeadBytes) != TsmHeadBytes)
    {
        Fail(owner, TsmReadFailed);
        return false;
    }

    // The payload is read and deciphered ahead on another thread.
    File* reader = m_Reader.get();
    Cipher* cipher = m_Cipher.get();
    uint32_t left = size;
    // The worker keeps its own countdown in left and fills at most ChunkBytes per call, reporting
    // Done once the payload is used up. It holds raw pointers, and Close resets the pipe before
    // freeing them.
    auto work = [reader, cipher, left](uint8_t* data, uint32_t& bytes) mutable {
        bytes = left < ChunkBytes ? left : ChunkBytes;
        if (bytes == 0)
            return ChunkPipe::Step::Done;
        if (reader->Read(data, bytes) != bytes)
            return ChunkPipe::Step::Failed;  // the file changed under us
        cipher->Decrypt(data, data, bytes, FileRounds);
        left -= bytes;
        return ChunkPipe::Step::Next;
    };
    m_Pipe = std::make_unique<ChunkPipe>(ChunkBytes, ChunkHeadroom, ChunkCount);
    if (!m_Pipe->Start(true, work))
    {
        m_Pipe.reset();
        Fail(owner, TsmNoMemory);
        return false;
    }
    m_Remaining = size;
    m_Data = m_Chunk = nullptr;
    m_BufferPosition = m_BufferEnd = 0;
    return true;
}

bool TSMFile::Refill()
{
    if (m_Remaining == 0 || !m_Pipe)
        return false;
    // What is left of the current piece (fewer bytes than a peek) moves in
    // front of the next one.
    const uint32_t kept = m_BufferEnd - m_BufferPosition;
    uint32_t bytes = 0;
    // Callers refill only while fewer bytes are kept than a peek asks for, which always fits the
    // headroom.
    uint8_t* next = kept <= ChunkHeadroom ? m_Pipe->Acquire(bytes) : nullptr;
    // A piece that is empty, larger than what remains, or not whole cipher blocks ends the stream.
    if (!next || bytes == 0 || bytes > m_Remaining || bytes % 8 != 0)
    {
        if (next)
            m_Pipe->Release(next, 0);
        m_Remaining = 0;  // nothing more is handed out
        return false;
    }
    // The tail is copied before the old piece is released, because releasing hands its buffer back
    // to the worker.
    if (kept > 0)
        std::memcpy(next - kept, m_Data + m_BufferPosition, kept);
    if (m_Chunk)
        m_Pipe->Release(m_Chunk, 0);
    m_Chunk = next;
    // Example: with 5 bytes kept, m_Data starts 5 bytes before the new piece and m_BufferEnd is 5
    // + bytes.
    m_Data = next - kept;
    m_BufferPosition = 0;
    m_BufferEnd = kept + bytes;
    m_Remaining -= bytes;
    return true;
}

bool TSMFile::Peek(void* bytes, uint32_t count)
{
    // A count above PeekLimit could not be made contiguous in the headroom, so it is refused.
    if (count > PeekLimit || count > GetRemaining())
        return false;
    while (m_BufferEnd - m_BufferPosition < count)
        if (!Refill())
            return false;
    std::memcpy(bytes, m_Data + m_BufferPosition, count);
    return true;
}

bool TSMFile::Take(void* bytes, uint32_t count)
{
    if (count > GetRemaining())
        return false;
    auto* out = static_cast<uint8_t*>(bytes);
    while (count > 0)
    {
        // Take copies piece by piece across boundaries, so unlike Peek it has no size limit.
        if (m_BufferPosition == m_BufferEnd && !Refill())
            return false;
        uint32_t n = m_BufferEnd - m_BufferPosition;
        if (n > count)
            n = count;
        if (out)
        {
            std::memcpy(out, m_Data + m_BufferPosition, n);
            out += n;
        }
        m_BufferPosition += n;
        count -= n;
    }
    return true;
}

uint32_t TSMFile::Read(uint8_t** payload, HWND owner)
{
    *payload = nullptr;
    if (!BeginRead(owner))
        return 0;
    const uint32_t size = GetRemaining();
    // The caller owns the returned GlobalAlloc block. Its size is the whole payload, at least one
    // cipher block after BeginRead's checks.
    auto* block = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size));
    if (!block)
    {
        Fail(owner, TsmNoMemory);
        return 0;
    }
    if (!Take(block, size))
    {
        GlobalFree(block);
        Fail(owner, TsmReadFailed);
        return 0;
    }
    *payload = block;
    return size;
}

bool TSMFile::BeginWrite()
{
    if (!m_Writer || m_Writing || m_Written || !KeyCipher())
        return false;
    // The header takes its place now and its checksum at the end.
    const uint8_t placeholder[TsmHeadBytes] = {};
    if (!m_Writer->GetFile()->Write(placeholder, TsmHeadBytes))
        return false;
    // Pieces are enciphered, summed and written on another thread.
    File* file = m_Writer->GetFile();
    Cipher* cipher = m_Cipher.get();
    m_Sum = 0;
    // The worker adds to m_Sum through this pointer. EndWrite reads the sum only after Finish.
    uint32_t* sum = &m_Sum;
    auto work = [file, cipher, sum](uint8_t* data, uint32_t& bytes) {
        // An empty released piece is passed over without being written.
        if (bytes == 0)
            return ChunkPipe::Step::Next;
        cipher->Encrypt(data, data, bytes, FileRounds);
        *sum += SumWords(data, bytes);
        return file->Write(data, bytes) ? ChunkPipe::Step::Next : ChunkPipe::Step::Failed;
    };
    m_Pipe = std::make_unique<ChunkPipe>(ChunkBytes, ChunkHeadroom, ChunkCount);
    if (!m_Pipe->Start(false, work))
    {
        m_Pipe.reset();
        return false;
    }
    m_Data = nullptr;
    m_BufferEnd = 0;
    m_Writing = true;
    return true;
}

bool TSMFile::Append(const void* bytes, uint32_t count)
{
    const auto* in = static_cast<const uint8_t*>(bytes);
    while (m_Writing && count > 0)
    {
        // A piece is acquired only when bytes arrive, so an append of nothing takes nothing from
        // the pipe.
        if (!m_Data)
        {
            uint32_t room = 0;
            m_Data = m_Pipe->Acquire(room);
            m_BufferEnd = 0;
            if (!m_Data)
            {
                m_Writing = false;  // a piece could not be written
                break;
            }
        }
        uint32_t n = ChunkBytes - m_BufferEnd;
        if (n > count)
            n = count;
        std::memcpy(m_Data + m_BufferEnd, in, n);
        m_BufferEnd += n;
        in += n;
        count -= n;
        // Only full pieces are released here; EndWrite releases the partial last one.
        if (m_BufferEnd == ChunkBytes)
        {
            m_Pipe->Release(m_Data, m_BufferEnd);
            m_Data = nullptr;
        }
    }
    // False once an acquisition has failed, and every later Append then fails as well.
    return m_Writing;
}

bool TSMFile::EndWrite()
{
    if (!m_Writing)
        return false;
    m_Writing = false;
    if (m_Data)
    {
        // Zero fill to a whole cipher block (pieces hold whole blocks).
        const uint32_t fill = (8 - m_BufferEnd % 8) % 8;
        std::memset(m_Data + m_BufferEnd, 0, fill);
        m_Pipe->Release(m_Data, m_BufferEnd + fill);
        m_Data = nullptr;
    }
    // Finish lets the worker handle the last piece; only after that is m_Sum read.
    const bool flushed = m_Pipe->Finish();
    m_Pipe.reset();
    if (!flushed)
        return false;
    // The checksum covers the enciphered bytes, which is what BeginRead sums from the file.
    m_Checksum = uint16_t(m_Sum);

    uint8_t head[TsmHeadBytes] = {};
    std::memcpy(head, HeaderText, sizeof HeaderText);
    std::memcpy(head + TsmHeaderTextBytes, &m_Checksum, 2);
    // Reopened without truncation, the file takes the header at its start.
    File* file = m_Writer->GetFile();
    // m_Written decides whether Close commits the replacement or abandons it.
    m_Written = file->Close() && file->OpenForWrite(false) && file->Write(head, TsmHeadBytes);
    return m_Written;
}

bool TSMFile::Write(const uint8_t* payload, uint32_t bytes)
{
    // The one-shot path takes only whole cipher blocks, so EndWrite adds no padding to it.
    if (!payload || bytes == 0 || bytes % 8 != 0)
        return false;
    return BeginWrite() && Append(payload, bytes) && EndWrite();
}

bool TSMFile::IsCompressed()
{
    // Without the key nothing can be read; the command that needs the key
    // reports it.
    if (!HasMapDataKey())
        return false;
    // Copied first, because Open closes the file and clears m_Path.
    const std::wstring path = m_Open ? m_Path : m_LastPath;
    // BeginRead runs the full length and checksum pass, so a damaged file also gives false.
    if (!Open(path, GENERIC_READ) || !BeginRead())
    {
        Close();
        return false;
    }
    uint8_t start[8];
    const bool read = Peek(start, sizeof start);
    Close();
    if (!read)
        return false;
    uint32_t magic;
    std::memcpy(&magic, start, sizeof magic);
    // True for a payload that begins with a record's magic or with the eight-byte compressed
    // signature.
    return magic == MapObjectMagic || std::memcmp(start, &CompressedSignature, sizeof start) == 0;
}
