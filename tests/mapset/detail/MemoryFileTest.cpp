/*
 * Checks MemoryFile, a growable byte buffer with a file-like position. Capacity grows in steps of
 * the constructor's size and zero-fills its tail, Seek, Read and Write move the position, Checksum
 * sums 16-bit words from an offset, and Encrypt and Decrypt change only the bytes after an offset.
 * SaveToFile and LoadFromFile move the whole buffer to and from disk inside a TempFolder, whose
 * listing shows what a save leaves behind.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "DetailTestSupport.h"
#include "mapset/detail/MemoryFile.h"

namespace {

// Copies from offset 0 up to the length, not the capacity, so comparisons ignore the zero-filled
// tail.
std::vector<unsigned char> Bytes(const MemoryFile& file)
{
    return std::vector<unsigned char>(file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

}  // namespace

TEST(MemoryFile, GrowsInStepsAndZeroFills)
{
    // The argument is the growth step: capacity starts at 0 and is rounded up to a multiple of
    // 1024, so 1025 bytes take 2048.
    MemoryFile file(1024);
    EXPECT_EQ(file.GetCapacity(), 0u);
    std::vector<unsigned char> data(1025, 0xAB);
    EXPECT_EQ(file.Write(data.data(), 1025), 1025u);
    EXPECT_EQ(file.GetCapacity(), 2048u);
    EXPECT_EQ(file.GetLength(), 1025u);
    // Every byte between the length and the capacity reads as zero.
    for (uint32_t i = 1025; i < 2048; ++i)
        ASSERT_EQ(file.GetBuffer()[i], 0) << i;

    // Cutting the length back pulls the position with it.
    file.SetLength(10);
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(file.GetCapacity(), 2048u);
}

TEST(MemoryFile, SeekAndRead)
{
    MemoryFile file(1024);
    const unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    file.Write(data, 8);

    // Origins 0, 1 and 2 count from the start, the position and the length; the write left the
    // position at 8, and a result below 0 keeps it there.
    EXPECT_EQ(file.Seek(-1, 0), 8u);  // below 0: the position stays
    EXPECT_EQ(file.Seek(2, 0), 2u);
    EXPECT_EQ(file.Seek(-1, 1), 1u);
    EXPECT_EQ(file.Seek(0, 2), 8u);
    EXPECT_EQ(file.Seek(3, 7), 8u);   // unknown origin
    // 8 + 5 = 13 lies past the length, so the next Read returns 0 bytes.
    EXPECT_EQ(file.Seek(5, 2), 13u);  // beyond the length is allowed
    unsigned char out[10];
    EXPECT_EQ(file.Read(out, 10), 0u);

    file.Seek(4, 0);
    // Only the 4 bytes from 4 up to the length of 8 are read, and the position ends on 8.
    EXPECT_EQ(file.Read(out, 10), 4u);
    EXPECT_EQ(0, std::memcmp(out, data + 4, 4));
    EXPECT_EQ(file.GetPosition(), 8u);
    EXPECT_EQ(file.Read(out, 10), 0u);
    // An empty write returns 0 rather than the position.
    EXPECT_EQ(file.Write(data, 0), 0u);

    // Writing past the length leaves a zero gap.
    file.Seek(10, 0);
    // The return is the offset after the written bytes, 10 + 2 = 12, which is also the new length;
    // bytes 8 and 9 form the zero gap.
    EXPECT_EQ(file.Write(data, 2), 12u);
    EXPECT_EQ(Bytes(file), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 1, 2}));
}

TEST(MemoryFile, Checksum)
{
    MemoryFile file(1024);
    const unsigned char data[5] = {1, 0, 2, 0, 3};
    file.Write(data, 5);
    // Words are little-endian from the given offset: 0x0001 + 0x0002, plus the odd last byte 3
    // taken as a low byte, give 6; from offset 1 the bytes 0, 2, 0, 3 make 0x0200 + 0x0300.
    EXPECT_EQ(file.Checksum(0), 6);
    EXPECT_EQ(file.Checksum(1), 0x0500);
    EXPECT_EQ(file.Checksum(5), 0);
    EXPECT_EQ(file.Checksum(100), 0);

    // The sum wraps at 16 bits.
    MemoryFile wide(1024);
    const unsigned char ff[4] = {0xFF, 0xFF, 0x02, 0x00};
    wide.Write(ff, 4);
    // 0xFFFF + 0x0002 = 0x10001, kept to 16 bits as 1.
    EXPECT_EQ(wide.Checksum(0), 1);
}

TEST(MemoryFile, EncryptPadsAndDecryptRestores)
{
    TestMapDataKey key;
    MemoryFile file(1024);
    const unsigned char head[5] = {9, 9, 9, 9, 9};
    const unsigned char body[13] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    file.Write(head, 5);
    file.Write(body, 13);

    // Only bytes from offset 5 change; the 13-byte body is padded to 16, so the length becomes 5 +
    // 16 = 21.
    ASSERT_EQ(file.Encrypt(5), 1);
    EXPECT_EQ(file.GetLength(), 21u);
    EXPECT_EQ(0, std::memcmp(file.GetBuffer(), head, 5));
    EXPECT_NE(0, std::memcmp(file.GetBuffer() + 5, body, 13));

    ASSERT_EQ(file.Decrypt(5), 1);
    // Decryption keeps the padded length, and the three pad bytes come back as zeros.
    EXPECT_EQ(file.GetLength(), 21u);
    EXPECT_EQ(0, std::memcmp(file.GetBuffer() + 5, body, 13));
    EXPECT_EQ(file.GetBuffer()[18], 0);
    EXPECT_EQ(file.GetBuffer()[19], 0);
    EXPECT_EQ(file.GetBuffer()[20], 0);

    // An empty body fails and changes nothing.
    EXPECT_EQ(file.Encrypt(21), 0);
    EXPECT_EQ(file.Decrypt(30), 0);
    EXPECT_EQ(file.GetLength(), 21u);
}

TEST(MemoryFile, EncryptWithoutKeyChangesNothing)
{
    TestMapDataKey key(false);
    MemoryFile file(1024);
    const unsigned char body[3] = {1, 2, 3};
    file.Write(body, 3);
    // Without the key both calls return 0 and leave the bytes as written.
    EXPECT_EQ(file.Encrypt(0), 0);
    EXPECT_EQ(file.Decrypt(0), 0);
    EXPECT_EQ(Bytes(file), (std::vector<unsigned char>{1, 2, 3}));
}

TEST(MemoryFile, SavesAndLoadsWholeFile)
{
    TempFolder folder;
    const std::string path = folder.File("data.bin");
    MemoryFile out(1024);
    std::vector<unsigned char> data(3000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 7);
    out.Write(data.data(), 3000);
    ASSERT_EQ(out.SaveToFile(path), 1);
    EXPECT_EQ(folder.List(), std::vector<std::string>{"data.bin"});  // no temporary file left

    MemoryFile in(1024);
    // The position set before loading survives the load.
    in.Seek(3, 0);
    ASSERT_EQ(in.LoadFromFile(path), 1);
    EXPECT_EQ(Bytes(in), data);
    EXPECT_EQ(in.GetPosition(), 3u);

    EXPECT_EQ(in.LoadFromFile(folder.File("missing.bin")), 0);
    EXPECT_EQ(in.SaveToFile(folder.File("no such folder\\x.bin")), 0);
}

TEST(MemoryFile, FailedSaveKeepsThePreviousFile)
{
    TempFolder folder;
    const std::string path = folder.File("kept.bin");
    WriteWholeFile(path, {1, 2, 3});

    // Another program holds the file open without sharing: the new content
    // cannot be put in its place.
    HANDLE held = CreateFileW(WidenUtf8(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    MemoryFile file(1024);
    const unsigned char other[4] = {9, 9, 9, 9};
    file.Write(other, 4);
    // The handle opened with share mode 0 makes the save return 0, with the old content kept and
    // no other file left in the folder.
    EXPECT_EQ(file.SaveToFile(path), 0);
    CloseHandle(held);

    EXPECT_EQ(ReadWholeFile(path), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(folder.List(), std::vector<std::string>{"kept.bin"});

    // Once free, the same save replaces it.
    EXPECT_EQ(file.SaveToFile(path), 1);
    EXPECT_EQ(ReadWholeFile(path), (std::vector<unsigned char>{9, 9, 9, 9}));
}
