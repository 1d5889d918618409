/*
 * Builds and checks the serial frames the link carries. The two Build functions write a header
 * through WriteHeader and fill a LinkSlot descriptor ready for posting. FindSync and CheckFrame
 * locate and validate a frame in received bytes, and ClassifyFlagWord maps a header's flag word to
 * a FrameKind. Each checksum is chosen so that the words it covers sum to 0 modulo 65536.
 */
#include "transfer/link/SerialFrame.h"

#include <cstring>

#include "transfer/link/LinkInterface.h"

uint16_t FlagWordOfKind(uint32_t kind)
{
    // Indexed by FrameKind value; any kind past the table, such as OTHER (9), gets 0.
    static const uint16_t flagWords[] = {0x0000, 0x8800, 0x8400, 0x9300, 0x9200,
                                         0x9040, 0x9010, 0x9020, 0x9000};
    return kind < sizeof(flagWords) / sizeof(flagWords[0]) ? flagWords[kind] : 0;
}

uint16_t WordSum(const uint16_t* words, size_t count)
{
    uint16_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum = static_cast<uint16_t>(sum + words[i]);
    return sum;
}

static void WriteHeader(uint16_t* frame, uint16_t messageId, uint16_t wordCount, uint16_t flagWord)
{
    frame[FRAME_SYNC_WORD] = FRAME_SYNC;
    frame[FRAME_MESSAGE_ID] = messageId;
    frame[FRAME_WORD_COUNT] = wordCount;
    frame[FRAME_FLAG_WORD] = flagWord;
    // The negated sum of the first four words makes all five sum to 0: if they sum to 0x1234 the
    // checksum is 0xEDCC, and 0x1234 + 0xEDCC wraps to 0.
    frame[FRAME_HEADER_CHECKSUM] = static_cast<uint16_t>(-WordSum(frame, 4));
}

void BuildControlFrame(LinkSlot& descriptor, uint16_t messageId, uint32_t kind)
{
    descriptor.Flags = SLOT_READY;
    descriptor.FrameWords = FRAME_HEADER_WORDS;
    descriptor.Kind = kind;
    WriteHeader(descriptor.Frame, messageId, 0, FlagWordOfKind(kind));
}

void BuildDataFrame(LinkSlot& descriptor, uint16_t messageId, uint16_t* frame, uint16_t dataWords)
{
    descriptor.Kind = DATA;
    descriptor.Flags = SLOT_READY;
    // Five header words, n data words and one data checksum, so n = 3 gives 9 words; with no data
    // the frame is the bare header.
    descriptor.FrameWords = static_cast<uint16_t>(dataWords == 0 ? FRAME_HEADER_WORDS : dataWords + 6);
    WriteHeader(frame, messageId, dataWords, FlagWordOfKind(DATA));
    if (dataWords != 0)
        frame[FRAME_HEADER_WORDS + dataWords] =
            static_cast<uint16_t>(-WordSum(frame + FRAME_HEADER_WORDS, dataWords));
    // The descriptor carries the frame's first words too, so that a
    // header-only frame can be posted from it alone.
    size_t copied = descriptor.FrameWords < DESCRIPTOR_FRAME_WORDS ? descriptor.FrameWords : DESCRIPTOR_FRAME_WORDS;
    // Only eight words fit: n = 2 (8 words) is copied whole, n = 3 copies 8 of 9; skipped when
    // frame is the descriptor's own array, where source and target coincide.
    if (frame != descriptor.Frame)
        std::memcpy(descriptor.Frame, frame, copied * sizeof(uint16_t));
}

FrameKind ClassifyFlagWord(uint16_t flagWord)
{
    if (!(flagWord & FLAG_VALID))
        return NOTREADY;
    if (flagWord & FLAG_ACK)
        return ACK;
    if (flagWord & FLAG_NACK)
        return NACK;
    // REJECT needs both bits of 0x300 and must be tested before ACCEPT, whose 0x200 bit it
    // contains: 0x8300 gives REJECT, 0x8200 ACCEPT.
    if ((flagWord & FLAG_REJECT) == FLAG_REJECT)
        return REJECT;
    if (flagWord & FLAG_ACCEPT)
        return ACCEPT;
    if (flagWord & FLAG_REQUEST)
        return REQUEST;
    if (flagWord & FLAG_CONNECT)
        return CONNECT;
    if (flagWord & FLAG_DISCONNECT)
        return DISCONNECT;
    if (flagWord & FLAG_ACK_REQUEST)
        return DATA;
    return OTHER;
}

static uint16_t ByteWordSum(const uint8_t* bytes, size_t words)
{
    uint16_t sum = 0;
    // Each word is read byte by byte as little-endian, so the sum does not depend on host byte
    // order or alignment.
    for (size_t i = 0; i < words; ++i)
        sum = static_cast<uint16_t>(sum + ReadWordLE(bytes + 2 * i));
    return sum;
}

FrameCheck CheckFrame(const uint8_t* bytes, size_t length, size_t& frameStart, size_t& frameBytes,
                      uint32_t slotPayloadWords)
{
    frameStart = FRAME_NONE;
    frameBytes = 0;
    if (length < FRAME_HEADER_BYTES)
        return FRAME_NEED_MORE;
    if (bytes[0] != 0xFF || bytes[1] != 0x81)
        return FRAME_NO_SYNC;
    frameStart = 0;
    // With a bad header sum the result covers only the two sync bytes.
    if (ByteWordSum(bytes, FRAME_HEADER_WORDS) != 0) {
        frameBytes = 2;
        return FRAME_BAD_HEADER_SUM;
    }
    frameBytes = FRAME_HEADER_BYTES;
    size_t n = ReadWordLE(bytes + 2 * FRAME_WORD_COUNT);
    // The first test keeps slotPayloadWords - 6 from wrapping; with 512 the largest count allowed
    // is 506.
    if (slotPayloadWords < 6 || n > slotPayloadWords - 6)
        return FRAME_TOO_LONG;
    if (n == 0)
        return FRAME_OK;
    // A data frame is 10 header bytes, 2n data bytes and a 2-byte checksum, so n = 3 needs 18
    // bytes; until then frameBytes stays at 10.
    if (length < 2 * n + 12)
        return FRAME_INCOMPLETE;
    frameBytes = 2 * n + 12;
    // The n data words and their checksum together must sum to 0.
    if (ByteWordSum(bytes + FRAME_HEADER_BYTES, n + 1) != 0)
        return FRAME_BAD_DATA_SUM;
    return FRAME_OK;
}

size_t FindSync(const uint8_t* bytes, size_t length)
{
    if (length <= 2)
        return FRAME_NONE;
    for (size_t i = 0; i + 1 < length; ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0x81)
            return i;
    return FRAME_NONE;
}
