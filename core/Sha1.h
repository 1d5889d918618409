// SHA-1 digest of one buffer. The digest is the five chaining words, each
// stored little-endian, H0 first (the standard's digest with every word's
// bytes reversed).
#pragma once

#include <cstdint>

class Sha1 {
public:
    static constexpr int DigestLength = 20;

    Sha1();

    // Digests the whole buffer of lengthHigh * 2^32 + lengthLow bytes,
    // padding included, from the current state. Lengths above 2^60 - 1
    // do nothing.
    void Compute(const void* data, unsigned lengthLow, unsigned lengthHigh);

    const unsigned char* GetDigest() const;
    int IsComplete() const { return m_Complete; }

private:
    void ProcessBlocks(const unsigned char* data, uint64_t blocks);

    int m_Complete;
    uint32_t m_State[5];
};
