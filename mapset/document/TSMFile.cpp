#include "mapset/document/TSMFile.h"

#include <cstring>

#include "core/Cipher.h"
#include "core/File.h"
#include "core/Keys.h"
#include "core/QuendelError.h"
#include "mapset/records/ObjectRecords.h"
#include "mapset/document/TessarySet.h"

namespace {

const char HeaderText[] = "This data file has been encrypted and is readable only by the Quendel software.";
static_assert(sizeof HeaderText <= TsmHeaderTextBytes, "header text");

constexpr int FileRounds = 16;

// A cipher keyed with the map-data key; false when the key is not set.
bool KeyMapDataCipher(Cipher& cipher)
{
    unsigned char key[KeyLength];
    const bool found = GetMapDataKey(key);
    if (found)
        cipher.SetKey(key, KeyLength);
    SecureZeroMemory(key, sizeof key);
    return found && cipher.IsKeyed();
}

// The name the file wrapper takes (the active code page). A path with a
// character the code page cannot hold is refused rather than let a
// near-fitting character name another file.
bool ToFileName(const std::wstring& path, std::string& name)
{
    if (path.empty())
        return false;
    BOOL lost = FALSE;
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

TSMFile::TSMFile() : m_Written(false), m_Open(false), m_FileSize(0), m_Checksum(0), m_HeaderText()
{
    std::memcpy(m_HeaderText, HeaderText, sizeof HeaderText);
}

TSMFile::~TSMFile()
{
    Close();
}

bool TSMFile::Open(const std::wstring& path, DWORD access)
{
    Close();
    std::string name;
    if (!ToFileName(path, name))
        return false;
    try
    {
        if (access & GENERIC_READ)
        {
            auto reader = std::make_unique<File>(name);
            const unsigned long long size = reader->GetSize();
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
    m_Written = false;
    m_Path = path;
    m_LastPath = path;
    if (m_Reader && ReadHeader() == 0)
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
    if (m_Reader)
        m_Reader->Close();
    if (m_Writer)
        ok = m_Written ? m_Writer->Commit() : (m_Writer->Abandon(), false);
    m_Reader.reset();
    m_Writer.reset();
    m_Written = false;
    m_Path.clear();
    m_Open = false;
    return ok;
}

uint32_t TSMFile::ReadHeader()
{
    uint8_t head[TsmHeadBytes];
    if (!m_Reader || m_Reader->Read(head, TsmHeadBytes) != TsmHeadBytes)
        return 0;
    std::memcpy(m_HeaderText, head, TsmHeaderTextBytes);
    std::memcpy(&m_Checksum, head + TsmHeaderTextBytes, 2);
    return TsmHeadBytes;
}

uint16_t TSMFile::Checksum(const uint8_t* bytes, uint32_t count)
{
    uint32_t sum = 0;
    uint32_t i = 0;
    for (; i + 1 < count; i += 2)
        sum += uint32_t(bytes[i]) | (uint32_t(bytes[i + 1]) << 8);
    if (i < count)
        sum += bytes[i];
    return uint16_t(sum);
}

uint32_t TSMFile::Read(uint8_t** payload, HWND owner)
{
    *payload = nullptr;
    if (!m_Reader)
        return 0;
    int error = -1;
    uint8_t* block = nullptr;
    const uint32_t size = m_FileSize > TsmHeadBytes ? m_FileSize - TsmHeadBytes : 0;
    do
    {
        // Payloads are written in whole cipher blocks.
        if (size == 0 || size % 8 != 0)
        {
            error = TsmShortRead;
            break;
        }
        block = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size));
        if (!block)
        {
            error = TsmNoMemory;
            break;
        }
        const unsigned got = m_Reader->Read(block, size);
        if (got == 0)
        {
            error = TsmReadFailed;
            break;
        }
        // Whatever follows the stated size makes the file another one.
        uint8_t extra;
        if (got != size || m_Reader->Read(&extra, 1) != 0)
        {
            error = TsmShortRead;
            break;
        }
        if (Checksum(block, size) != m_Checksum)
        {
            error = TsmChecksumMismatch;
            break;
        }
        Cipher cipher;
        if (!KeyMapDataCipher(cipher))
        {
            GlobalFree(block);
            ReportError(owner, MissingKeyError);
            return 0;
        }
        cipher.Decrypt(block, block, size, FileRounds);
    } while (false);

    if (error >= 0)
    {
        if (block)
            GlobalFree(block);
        if (error == TsmNoMemory)
            ReportError(owner, QuendelError::MemoryAllocationFailed);
        else
            ReportError(owner, QuendelError::CorruptFile, m_Path);
        return 0;
    }
    *payload = block;
    return size;
}

bool TSMFile::Write(uint8_t* payload, uint32_t bytes)
{
    if (!m_Writer || m_Written || !payload || bytes == 0 || bytes % 8 != 0)
        return false;
    Cipher cipher;
    if (!KeyMapDataCipher(cipher))
        return false;
    cipher.Encrypt(payload, payload, bytes, FileRounds);
    m_Checksum = Checksum(payload, bytes);
    uint8_t head[TsmHeadBytes] = {};
    std::memcpy(head, HeaderText, sizeof HeaderText);
    std::memcpy(head + TsmHeaderTextBytes, &m_Checksum, 2);
    File* file = m_Writer->GetFile();
    m_Written = file->Write(head, TsmHeadBytes) && file->Write(payload, bytes);
    if (!m_Written)
        m_Writer->Abandon();
    return m_Written;
}

bool TSMFile::IsCompressed()
{
    const std::wstring path = m_Open ? m_Path : m_LastPath;
    if (!Open(path, GENERIC_READ))
        return false;
    uint8_t* payload = nullptr;
    const uint32_t bytes = Read(&payload);
    Close();
    if (!payload)
        return false;
    bool compressed = false;
    if (bytes >= 8)
    {
        MapSetSignature signature;
        std::memcpy(&signature, payload, sizeof signature);
        uint32_t magic = 0;
        std::memcpy(&magic, payload, sizeof magic);
        compressed = magic == MapObjectMagic ||
                     std::memcmp(&signature, &CompressedSignature, sizeof signature) == 0;
    }
    GlobalFree(payload);
    return compressed;
}
