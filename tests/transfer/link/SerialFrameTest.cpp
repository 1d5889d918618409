/*
 * Checks the serial frame format from both sides. The builders lay out a five-word header (sync,
 * id, data word count, flag word, checksum), then any data words closed by their own checksum
 * word. The tests also cover the mapping between frame kinds and flag words, and CheckFrame and
 * FindSync, which scan received bytes for a frame; CheckFrame reports how many bytes each result
 * covers. Words go on the line low byte first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "transfer/link/LinkInterface.h"

namespace {

// Writing the low byte first makes the sync word 0x81FF appear as FF 81, the pair FindSync looks
// for.
std::vector<uint8_t> Bytes(const std::vector<uint16_t>& words)
{
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) {
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    return bytes;
}

// A frame with n data words 1..n, as its bytes on the line.
std::vector<uint8_t> DataFrameBytes(uint16_t id, uint16_t n)
{
    // n+6 words covers five header words, n data words and one checksum word. The resize then
    // trims the vector to FrameWords, which drops the spare checksum place when n is 0.
    std::vector<uint16_t> frame(n + 6);
    for (uint16_t i = 0; i < n; ++i)
        frame[5 + i] = static_cast<uint16_t>(0x1111 * (i + 1));
    LinkSlot descriptor = {};
    BuildDataFrame(descriptor, id, frame.data(), n);
    frame.resize(descriptor.FrameWords);
    return Bytes(frame);
}

// A header with a chosen word count and a correct header checksum.
std::vector<uint8_t> HeaderBytes(uint16_t id, uint16_t count, uint16_t flags)
{
    std::vector<uint16_t> words = {FRAME_SYNC, id, count, flags, 0};
    // Negating the sum of the first four words makes all five sum to zero modulo 65536, which is
    // what WordSum checks.
    words[4] = static_cast<uint16_t>(-WordSum(words.data(), 4));
    return Bytes(words);
}

TEST(SerialFrame, BuildersWriteTheLayoutAndChecksums)
{
    LinkSlot control = {};
    control.Sequence = 77;
    BuildControlFrame(control, 9812, ACCEPT);
    EXPECT_EQ(control.Flags, SLOT_READY);
    // A control frame is only the five-word header, with a data word count of 0 and the flag word
    // of ACCEPT.
    EXPECT_EQ(control.FrameWords, 5);
    EXPECT_EQ(control.Kind, static_cast<uint32_t>(ACCEPT));
    EXPECT_EQ(control.Sequence, 77u);
    EXPECT_EQ(control.Frame[0], 0x81FF);
    EXPECT_EQ(control.Frame[1], 9812);
    EXPECT_EQ(control.Frame[2], 0);
    EXPECT_EQ(control.Frame[3], 0x9200);
    EXPECT_EQ(WordSum(control.Frame, 5), 0);

    // The three data words sit at 5 to 7. BuildDataFrame fills the header and the checksum at 8,
    // so FrameWords is 5+3+1 = 9.
    uint16_t frame[3 + 6] = {0, 0, 0, 0, 0, 0xFFFF, 0x1234, 0x8000};
    LinkSlot data = {};
    BuildDataFrame(data, 5110, frame, 3);
    EXPECT_EQ(data.Kind, static_cast<uint32_t>(DATA));
    EXPECT_EQ(data.FrameWords, 9);
    EXPECT_EQ(frame[3], 0x9000);
    EXPECT_EQ(WordSum(frame, 5), 0);
    EXPECT_EQ(WordSum(frame + 5, 4), 0);

    uint16_t empty[5];
    // With no data there is no checksum word, so five words are enough room.
    BuildDataFrame(data, 1, empty, 0);
    EXPECT_EQ(data.FrameWords, 5);
    EXPECT_EQ(WordSum(empty, 5), 0);
}

TEST(SerialFrame, FlagWordsOfKindsAndClassifier)
{
    // Indexed by kind, from NOTREADY at 0 to DATA at 8.
    const uint16_t built[] = {0x0000, 0x8800, 0x8400, 0x9300, 0x9200, 0x9040, 0x9010, 0x9020, 0x9000};
    for (uint32_t kind = NOTREADY; kind <= DATA; ++kind) {
        EXPECT_EQ(FlagWordOfKind(kind), built[kind]);
        EXPECT_EQ(ClassifyFlagWord(built[kind]), static_cast<FrameKind>(kind)) << kind;
    }
    // The classifier also accepts words that differ from the built ones: 0x8C00 reads as ACK and
    // 0x9001 as DATA, while 0x8000 and 0x8100 match no kind and give OTHER.
    struct {
        uint16_t flags;
        FrameKind kind;
    } cases[] = {{0x9300, REJECT}, {0x9200, ACCEPT}, {0x1800, NOTREADY}, {0x8000, OTHER},
                 {0x8C00, ACK},    {0x8500, NACK},   {0x8100, OTHER},    {0x9050, REQUEST},
                 {0x8060, CONNECT}, {0x8020, DISCONNECT}, {0x9001, DATA}};
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyFlagWord(c.flags), c.kind) << std::hex << c.flags;
}

TEST(SerialFrame, CheckFrameVectors)
{
    size_t start, bytes;
    // 9 bytes need more.
    std::vector<uint8_t> header = HeaderBytes(1, 0, 0x8800);
    // Nine bytes cannot hold the ten-byte header, so no start is reported.
    EXPECT_EQ(CheckFrame(header.data(), 9, start, bytes), FRAME_NEED_MORE);
    EXPECT_EQ(start, FRAME_NONE);
    EXPECT_EQ(CheckFrame(header.data(), 10, start, bytes), FRAME_OK);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(bytes, 10u);

    std::vector<uint8_t> noSync = header;
    // Byte 1 is the sync word's high byte; changing it from 0x81 to 0x80 leaves no sync.
    noSync[1] = 0x80;
    EXPECT_EQ(CheckFrame(noSync.data(), 10, start, bytes), FRAME_NO_SYNC);

    std::vector<uint8_t> badHeader = header;
    badHeader[8] ^= 1;
    EXPECT_EQ(CheckFrame(badHeader.data(), 10, start, bytes), FRAME_BAD_HEADER_SUM);
    // After a bad header sum, bytes reports 2 rather than the header's 10.
    EXPECT_EQ(bytes, 2u);

    // A word count of 507 is too long; 506 goes on to the data checks.
    std::vector<uint8_t> tooLong = HeaderBytes(1, 507, 0x9000);
    EXPECT_EQ(CheckFrame(tooLong.data(), tooLong.size(), start, bytes), FRAME_TOO_LONG);
    EXPECT_EQ(bytes, 10u);
    std::vector<uint8_t> longest = DataFrameBytes(1, 506);
    // 506 data words make 5+506+1 = 512 words, or 1024 bytes, the longest frame accepted.
    ASSERT_EQ(longest.size(), 1024u);
    EXPECT_EQ(CheckFrame(longest.data(), longest.size(), start, bytes), FRAME_OK);
    EXPECT_EQ(bytes, 1024u);
    // Ten bytes show a valid header whose data has not arrived yet.
    EXPECT_EQ(CheckFrame(longest.data(), 10, start, bytes), FRAME_INCOMPLETE);

    // n = 3 with 17 bytes in all is incomplete, covering the header only.
    std::vector<uint8_t> three = DataFrameBytes(2, 3);
    ASSERT_EQ(three.size(), 18u);
    EXPECT_EQ(CheckFrame(three.data(), 17, start, bytes), FRAME_INCOMPLETE);
    EXPECT_EQ(bytes, 10u);
    EXPECT_EQ(CheckFrame(three.data(), 18, start, bytes), FRAME_OK);
    EXPECT_EQ(bytes, 18u);
    // Byte 12 is the low byte of word 6, a data word, so only the data checksum fails.
    three[12] ^= 0x40;
    EXPECT_EQ(CheckFrame(three.data(), 18, start, bytes), FRAME_BAD_DATA_SUM);
    EXPECT_EQ(bytes, 18u);
}

TEST(SerialFrame, FindSync)
{
    const uint8_t pair[] = {0xFF, 0x81};
    // Two sync bytes alone are not reported; the same pair with one more byte after it is found at
    // 0.
    EXPECT_EQ(FindSync(pair, 2), FRAME_NONE);
    const uint8_t three[] = {0xFF, 0x81, 0x00};
    EXPECT_EQ(FindSync(three, 3), 0u);
    const uint8_t later[] = {0x81, 0xFF, 0xFF, 0x81, 0x00};
    // The leading 81 FF is the pair in the wrong order; the match is at offset 2.
    EXPECT_EQ(FindSync(later, 5), 2u);
    const uint8_t trailing[] = {0x00, 0x00, 0xFF};
    EXPECT_EQ(FindSync(trailing, 3), FRAME_NONE);
    EXPECT_EQ(FindSync(nullptr, 0), FRAME_NONE);
}

}  // namespace
