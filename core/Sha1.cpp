#include "core/Sha1.h"

#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the digest is the state words in memory order");

namespace {

inline uint32_t Rotl(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

inline uint32_t LoadBig(const unsigned char* b)
{
    uint32_t v;
    std::memcpy(&v, b, 4);
    return __builtin_bswap32(v);
}

inline void StoreBig(unsigned char* b, uint64_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        b[i] = static_cast<unsigned char>(v);
        v >>= 8;
    }
}

constexpr uint64_t MaxLength = (uint64_t(1) << 60) - 1;

}  // namespace

Sha1::Sha1() : m_Complete(0), m_State{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0} {}

// The message schedule is kept as a ring of 16 words.
#define SHA1_W(t) (w[(t) & 15] = Rotl(w[((t) + 13) & 15] ^ w[((t) + 8) & 15] ^ w[((t) + 2) & 15] ^ w[(t) & 15], 1))

#define SHA1_STEP(a, b, c, d, e, f, k, wt)           \
    do {                                             \
        e += Rotl(a, 5) + (f) + (k) + (wt);          \
        b = Rotl(b, 30);                             \
    } while (0)

#define SHA1_F1(b, c, d) (d ^ (b & (c ^ d)))
#define SHA1_F2(b, c, d) (b ^ c ^ d)
#define SHA1_F3(b, c, d) ((b & c) | (d & (b | c)))

// The word of round t: rounds 0 to 15 read the block's words, the later ones
// extend the schedule (t is a constant, so the choice costs nothing).
#define SHA1_WORD(t) ((t) < 16 ? w[(t)] : SHA1_W(t))

// Five steps with the variables rotated by name instead of by copying.
#define SHA1_FIVE(t, F, k)                                        \
    SHA1_STEP(a, b, c, d, e, F(b, c, d), k, SHA1_WORD((t) + 0));  \
    SHA1_STEP(e, a, b, c, d, F(a, b, c), k, SHA1_WORD((t) + 1));  \
    SHA1_STEP(d, e, a, b, c, F(e, a, b), k, SHA1_WORD((t) + 2));  \
    SHA1_STEP(c, d, e, a, b, F(d, e, a), k, SHA1_WORD((t) + 3));  \
    SHA1_STEP(b, c, d, e, a, F(c, d, e), k, SHA1_WORD((t) + 4))

// The twenty rounds that share one function and constant.
#define SHA1_TWENTY(t, F, k)                                      \
    SHA1_FIVE((t) + 0, F, k);                                     \
    SHA1_FIVE((t) + 5, F, k);                                     \
    SHA1_FIVE((t) + 10, F, k);                                    \
    SHA1_FIVE((t) + 15, F, k)

void Sha1::ProcessBlocks(const unsigned char* data, uint64_t blocks)
{
    uint32_t h0 = m_State[0], h1 = m_State[1], h2 = m_State[2], h3 = m_State[3], h4 = m_State[4];
    for (; blocks > 0; --blocks, data += 64) {
        uint32_t w[16];
        for (int i = 0; i < 16; ++i)
            w[i] = LoadBig(data + 4 * i);
        uint32_t a = h0, b = h1, c = h2, d = h3, e = h4;

        SHA1_TWENTY(0, SHA1_F1, 0x5A827999u);
        SHA1_TWENTY(20, SHA1_F2, 0x6ED9EBA1u);
        SHA1_TWENTY(40, SHA1_F3, 0x8F1BBCDCu);
        SHA1_TWENTY(60, SHA1_F2, 0xCA62C1D6u);

        h0 += a;
        h1 += b;
        h2 += c;
        h3 += d;
        h4 += e;
    }
    m_State[0] = h0;
    m_State[1] = h1;
    m_State[2] = h2;
    m_State[3] = h3;
    m_State[4] = h4;
}

void Sha1::Compute(const void* data, unsigned lengthLow, unsigned lengthHigh)
{
    const uint64_t length = (uint64_t(lengthHigh) << 32) | lengthLow;
    if (length > MaxLength)
        return;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const uint64_t whole = length / 64;
    ProcessBlocks(bytes, whole);

    // The rest, 0x80, zeros and the length in bits: one block, or two when
    // fewer than 9 bytes are left after the rest.
    unsigned char tail[128] = {};
    const unsigned rest = static_cast<unsigned>(length % 64);
    if (rest > 0)
        std::memcpy(tail, bytes + whole * 64, rest);
    tail[rest] = 0x80;
    const unsigned tailLength = rest < 56 ? 64 : 128;
    StoreBig(tail + tailLength - 8, length * 8, 8);
    ProcessBlocks(tail, tailLength / 64);
    m_Complete = 1;
}

const unsigned char* Sha1::GetDigest() const
{
    return reinterpret_cast<const unsigned char*>(m_State);
}
