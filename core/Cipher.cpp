#include "core/Cipher.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "core/BlowfishTables.h"
#include "core/QuendelError.h"

namespace {

constexpr int PWords = 18;
constexpr int SWords = 4 * 256;

inline uint32_t Feistel(const uint32_t* s, uint32_t x)
{
    return ((s[x >> 24] + s[256 + ((x >> 16) & 0xFF)]) ^ s[512 + ((x >> 8) & 0xFF)]) + s[768 + (x & 0xFF)];
}

// Deciphering is enciphering with the P-array walked backwards: round i
// uses P[i] forwards and P[rounds + 1 - i] backwards, and the two final
// words are P[rounds + 1], P[rounds] forwards and P[0], P[1] backwards.
inline int PIndex(bool forward, int rounds, int i)
{
    return forward ? i : rounds + 1 - i;
}

// Two rounds per step without the swaps: after an even number of rounds
// the halves are where the swaps would have left them.
template <int Rounds, bool Forward>
inline void RunFixed(const uint32_t* p, const uint32_t* s, uint32_t& left, uint32_t& right)
{
    static_assert(Rounds % 2 == 0, "even round counts only");
    uint32_t l = left, r = right;
#pragma GCC unroll 16
    for (int i = 0; i < Rounds; i += 2) {
        l ^= p[PIndex(Forward, Rounds, i)];
        r ^= Feistel(s, l);
        r ^= p[PIndex(Forward, Rounds, i + 1)];
        l ^= Feistel(s, r);
    }
    left = r ^ p[PIndex(Forward, Rounds, Rounds + 1)];
    right = l ^ p[PIndex(Forward, Rounds, Rounds)];
}

void RunAny(const uint32_t* p, const uint32_t* s, uint32_t& left, uint32_t& right, int rounds,
            bool forward)
{
    uint32_t l = left, r = right;
    for (int i = 0; i < rounds; ++i) {
        l ^= p[PIndex(forward, rounds, i)];
        r ^= Feistel(s, l);
        const uint32_t t = l;
        l = r;
        r = t;
    }
    left = r ^ p[PIndex(forward, rounds, rounds + 1)];
    right = l ^ p[PIndex(forward, rounds, rounds)];
}

inline uint32_t LoadLittle(const unsigned char* b)
{
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

inline void StoreLittle(unsigned char* b, uint32_t v)
{
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
    b[2] = static_cast<unsigned char>(v >> 16);
    b[3] = static_cast<unsigned char>(v >> 24);
}

// Runs the block function over every whole block of the buffer in place.
template <typename BlockFunction>
void ForEachBlock(unsigned char* data, unsigned length, BlockFunction block)
{
    const unsigned end = length & ~7u;
    for (unsigned offset = 0; offset < end; offset += 8) {
        uint32_t l = LoadLittle(data + offset);
        uint32_t r = LoadLittle(data + offset + 4);
        block(l, r);
        StoreLittle(data + offset, l);
        StoreLittle(data + offset + 4, r);
    }
}

// Enciphers or deciphers every whole block in place, with the unrolled
// forms for the round counts the system uses.
template <bool Encipher>
void RunBlocks(const uint32_t* p, const uint32_t* s, unsigned char* data, unsigned length, int rounds)
{
    if (rounds == 16)
        ForEachBlock(data, length, [p, s](uint32_t& l, uint32_t& r) { RunFixed<16, Encipher>(p, s, l, r); });
    else if (rounds == 8)
        ForEachBlock(data, length, [p, s](uint32_t& l, uint32_t& r) { RunFixed<8, Encipher>(p, s, l, r); });
    else
        ForEachBlock(data, length,
                     [p, s, rounds](uint32_t& l, uint32_t& r) { RunAny(p, s, l, r, rounds, Encipher); });
}

}  // namespace

Cipher::Cipher() : m_P(nullptr), m_S(nullptr) {}

Cipher::~Cipher()
{
    FreeTables();
}

void Cipher::FreeTables()
{
    // The tables are derived from the key: wipe them before release.
    if (m_P) {
        SecureZeroMemory(m_P, PWords * sizeof(uint32_t));
        delete[] m_P;
        m_P = nullptr;
    }
    if (m_S) {
        SecureZeroMemory(m_S, SWords * sizeof(uint32_t));
        delete[] m_S;
        m_S = nullptr;
    }
}

bool Cipher::CanRun(int rounds) const
{
    return m_P != nullptr && m_S != nullptr && rounds >= 1 && rounds <= MaxRounds;
}

void Cipher::SetKey(const unsigned char* key, int keyLength)
{
    FreeTables();
    if (key == nullptr || keyLength < 1)
        return;

    uint32_t* p = new (std::nothrow) uint32_t[PWords];
    uint32_t* s = new (std::nothrow) uint32_t[SWords];
    if (p == nullptr || s == nullptr) {
        delete[] p;
        delete[] s;
        ReportError(nullptr, QuendelError::MemoryAllocationFailed);
        return;
    }
    std::memcpy(p, BlowfishTables::InitialP, sizeof BlowfishTables::InitialP);
    std::memcpy(s, BlowfishTables::InitialS, sizeof BlowfishTables::InitialS);

    // Key bytes taken cyclically, big-endian.
    int j = 0;
    for (int i = 0; i < PWords; ++i) {
        uint32_t word = 0;
        for (int k = 0; k < 4; ++k) {
            word = (word << 8) | key[j];
            j = (j + 1) % keyLength;
        }
        p[i] ^= word;
    }

    uint32_t l = 0, r = 0;
    for (int i = 0; i < PWords; i += 2) {
        RunFixed<16, true>(p, s, l, r);
        p[i] = l;
        p[i + 1] = r;
    }
    for (int i = 0; i < SWords; i += 2) {
        RunFixed<16, true>(p, s, l, r);
        s[i] = l;
        s[i + 1] = r;
    }
    m_P = p;
    m_S = s;
}

unsigned Cipher::GetPaddedLength(unsigned length)
{
    return (length + 7u) & ~7u;
}

unsigned Cipher::Encrypt(const void* source, void* destination, unsigned length, int rounds)
{
    // A length whose padded form does not fit an unsigned is refused too.
    if (!CanRun(rounds) || length > 0xFFFFFFF8u)
        return 0;
    const unsigned padded = GetPaddedLength(length);
    unsigned char* data = static_cast<unsigned char*>(destination);
    if (source != destination)
        std::memmove(data, source, length);
    std::memset(data + length, 0, padded - length);
    RunBlocks<true>(m_P, m_S, data, padded, rounds);
    return padded;
}

void Cipher::Decrypt(const void* source, void* destination, unsigned length, int rounds)
{
    if (!CanRun(rounds))
        return;
    unsigned char* data = static_cast<unsigned char*>(destination);
    if (source != destination)
        std::memmove(data, source, length);
    RunBlocks<false>(m_P, m_S, data, length, rounds);
}

void Cipher::EncryptBlock(uint32_t& left, uint32_t& right, int rounds) const
{
    if (CanRun(rounds))
        RunAny(m_P, m_S, left, right, rounds, true);
}

void Cipher::DecryptBlock(uint32_t& left, uint32_t& right, int rounds) const
{
    if (CanRun(rounds))
        RunAny(m_P, m_S, left, right, rounds, false);
}
