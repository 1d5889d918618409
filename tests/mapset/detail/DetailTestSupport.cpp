/*
 * Provides the support behind the detail tests. TestMapDataKey redirects HKEY_LOCAL_MACHINE to a
 * per-process key under HKEY_CURRENT_USER and can store the map-data key there. TempFolder makes a
 * numbered per-process folder and removes its files when it goes away. Files are read and written
 * through MemoryFile, which MakeTscFile and OpenTscBody also use to wrap and unwrap a tsc body.
 * The Put functions append little-endian values for hand-built bodies.
 */
#include "DetailTestSupport.h"

#include <cstring>

#include "core/Keys.h"
#include "mapset/detail/DetailSettings.h"
#include "mapset/detail/MemoryFile.h"

TestMapDataKey::TestMapDataKey(bool setKey)
{
    // The process id in the name keeps test processes running at the same time from sharing keys.
    m_Root = L"Software\\QuendelTest\\DetailKeys-" + std::to_wstring(GetCurrentProcessId());
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, m_Root.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_Machine,
                              nullptr),
              ERROR_SUCCESS);
    // From here until the destructor, every use of HKEY_LOCAL_MACHINE in this process reaches
    // m_Machine, so code that reads KeysRegistryPath finds the test value.
    EXPECT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_Machine), ERROR_SUCCESS);
    // With setKey false, the redirect stays in place but no key value is stored.
    if (!setKey)
        return;
    unsigned char key[KeyLength];
    for (int i = 0; i < KeyLength; ++i)
        key[i] = static_cast<unsigned char>(0x5A ^ (i * 29));
    HKEY keys = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeysRegistryPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &keys,
                              nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(keys, MapDataKeyValueName, 0, REG_BINARY, key, KeyLength), ERROR_SUCCESS);
    RegCloseKey(keys);
}

// The redirect is undone before the private tree is closed and deleted.
TestMapDataKey::~TestMapDataKey()
{
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    if (m_Machine)
        RegCloseKey(m_Machine);
    RegDeleteTreeW(HKEY_CURRENT_USER, m_Root.c_str());
}

// Deletes only the value. If the key cannot be opened, nothing happens.
void TestMapDataKey::Remove()
{
    HKEY keys = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, KeysRegistryPath, 0, KEY_SET_VALUE, &keys) == ERROR_SUCCESS) {
        RegDeleteValueW(keys, MapDataKeyValueName);
        RegCloseKey(keys);
    }
}

namespace {

// Passing -1 makes the reported size include the terminating zero, hence size - 1. A failed
// conversion reports 0 and yields an empty string.
std::string Narrow(const std::wstring& wide)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &text[0], size, nullptr, nullptr);
    return text;
}

}  // namespace

TempFolder::TempFolder()
{
    // Numbering folders within one process keeps two fixtures apart.
    static int counter = 0;
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH, base);
    const std::wstring path = std::wstring(base) + L"qdetail-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++counter);
    CreateDirectoryW(path.c_str(), nullptr);
    m_Path = Narrow(path);
}

// Only files are deleted. RemoveDirectoryW then succeeds only if nothing else is left in the
// folder.
TempFolder::~TempFolder()
{
    for (const std::string& name : List())
        DeleteFileW(WidenUtf8(File(name)).c_str());
    RemoveDirectoryW(WidenUtf8(m_Path).c_str());
}

std::string TempFolder::File(const std::string& name) const
{
    // Joined with a backslash as given, so a name may contain a subfolder.
    return m_Path + "\\" + name;
}

std::vector<std::string> TempFolder::List() const
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((WidenUtf8(m_Path) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        // Folders, including . and .., are left out of the list.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(Narrow(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::vector<unsigned char> ReadWholeFile(const std::string& path)
{
    MemoryFile file(1024);
    // An unreadable file returns an empty vector, the same result as an empty file.
    if (!file.LoadFromFile(path))
        return {};
    return std::vector<unsigned char>(file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

void WriteWholeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    MemoryFile file(1024);
    file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_EQ(file.SaveToFile(path), 1);
}

// Writes the sentence, a zero placeholder for the checksum, and the body. It then enciphers from
// the body offset, computes the checksum after enciphering, and writes that checksum over the
// placeholder.
std::vector<unsigned char> MakeTscFile(const std::vector<unsigned char>& body)
{
    MemoryFile file(1024);
    const uint32_t zero = 0;
    file.Write(DetailFileSentence, DetailFileSentenceLength);
    file.Write(&zero, 4);
    // An empty body writes nothing after the checksum, as in the 83-byte case.
    if (!body.empty())
        file.Write(body.data(), static_cast<uint32_t>(body.size()));
    EXPECT_EQ(file.Encrypt(DetailFileBodyOffset), 1);
    const uint32_t checksum = file.Checksum(DetailFileBodyOffset);
    file.Seek(DetailFileSentenceLength, 0);
    file.Write(&checksum, 4);
    return std::vector<unsigned char>(file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

// Deciphers from the body offset without checking the checksum, and returns only the bytes after
// the offset.
std::vector<unsigned char> OpenTscBody(const std::vector<unsigned char>& bytes)
{
    MemoryFile file(1024);
    file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(file.Decrypt(DetailFileBodyOffset), 1);
    return std::vector<unsigned char>(file.GetBuffer() + DetailFileBodyOffset, file.GetBuffer() + file.GetLength());
}

void PutU16(std::vector<unsigned char>& bytes, uint16_t value)
{
    // The low byte comes first.
    bytes.push_back(static_cast<unsigned char>(value));
    bytes.push_back(static_cast<unsigned char>(value >> 8));
}

void PutU32(std::vector<unsigned char>& bytes, uint32_t value)
{
    PutU16(bytes, static_cast<uint16_t>(value));
    // The low half comes first, so the word is little-endian.
    PutU16(bytes, static_cast<uint16_t>(value >> 16));
}

void PutFloat(std::vector<unsigned char>& bytes, float value)
{
    uint32_t word;
    // Copies the float's bit pattern unchanged.
    std::memcpy(&word, &value, 4);
    PutU32(bytes, word);
}

void PutText(std::vector<unsigned char>& bytes, const std::string& text)
{
    // A 32-bit length comes first, followed by the raw bytes with no terminator.
    PutU32(bytes, static_cast<uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}
