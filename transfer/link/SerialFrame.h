#pragma once
// The serial frame: a five-word header (sync, message id, word count, flag
// word, header checksum), then, when the word count n is not 0, n data words
// and a data checksum. Words are little-endian on the line.

#include <cstddef>
#include <cstdint>

struct LinkSlot;

enum SerialFrameWord {
    FRAME_SYNC_WORD,
    FRAME_MESSAGE_ID,
    FRAME_WORD_COUNT,
    FRAME_FLAG_WORD,
    FRAME_HEADER_CHECKSUM,
    FRAME_HEADER_WORDS
};

const uint16_t FRAME_SYNC = 0x81FF;            // bytes FF 81 on the line
const uint32_t FRAME_HEADER_BYTES = 10;
const uint32_t MAX_FRAME_WORDS = 512;          // SlotPayloadWords
const uint32_t MAX_DATA_WORDS = MAX_FRAME_WORDS - 6;

// Flag word bits.
const uint16_t FLAG_VALID = 0x8000;
const uint16_t FLAG_ACK_REQUEST = 0x1000;
const uint16_t FLAG_ACK = 0x800;
const uint16_t FLAG_NACK = 0x400;
const uint16_t FLAG_REJECT = 0x300;
const uint16_t FLAG_ACCEPT = 0x200;
const uint16_t FLAG_CONNECT = 0x40;
const uint16_t FLAG_DISCONNECT = 0x20;
const uint16_t FLAG_REQUEST = 0x10;

enum FrameKind : uint32_t {
    NOTREADY = 0,
    ACK = 1,
    NACK = 2,
    REJECT = 3,
    ACCEPT = 4,
    CONNECT = 5,
    REQUEST = 6,
    DISCONNECT = 7,
    DATA = 8,
    OTHER = 9,
};

enum FrameCheck {
    FRAME_OK = 0,
    FRAME_NO_SYNC = 1,
    FRAME_NEED_MORE = 2,
    FRAME_BAD_HEADER_SUM = 3,
    FRAME_BAD_DATA_SUM = 4,
    FRAME_TOO_LONG = 5,
    FRAME_INCOMPLETE = 6,
};

const size_t FRAME_NONE = static_cast<size_t>(-1);

// The flag word a frame of this kind is built with (0 for OTHER).
uint16_t FlagWordOfKind(uint32_t kind);
uint16_t WordSum(const uint16_t* words, size_t count);
// Header-only frame into the descriptor's frame words; Sequence is kept.
void BuildControlFrame(LinkSlot& descriptor, uint16_t messageId, uint32_t kind);
// Header in frame[0..4] in front of the n data words at frame[5..], and the
// data checksum behind them; frame must hold n + 6 words (5 when n is 0).
void BuildDataFrame(LinkSlot& descriptor, uint16_t messageId, uint16_t* frame, uint16_t dataWords);
FrameKind ClassifyFlagWord(uint16_t flagWord);
// Checks the bytes at the start of a buffer against the frame layout;
// frameStart is 0 once a sync is there (FRAME_NONE before), frameBytes the
// bytes the result covers.
FrameCheck CheckFrame(const uint8_t* bytes, size_t length, size_t& frameStart, size_t& frameBytes,
                      uint32_t slotPayloadWords = MAX_FRAME_WORDS);
// Position of the first FF 81 pair that starts before the last byte, or FRAME_NONE.
size_t FindSync(const uint8_t* bytes, size_t length);
// Little-endian word at a byte position.
inline uint16_t ReadWordLE(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
