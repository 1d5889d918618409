/*
 * Tests the Sha1 class against standard SHA-1 test vectors. The message goes in through one
 * Compute call that takes a pointer, the low 32 bits of the length and the high 32 bits of the
 * length. After that call, IsComplete reports 1 and GetDigest returns 20 bytes holding the five
 * digest words, each stored little-endian. StandardHex turns those bytes back into the usual hex
 * notation for comparison.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/Sha1.h"

namespace {

// The digest as stored here, read back in the standard's notation (each
// little-endian word printed as eight hex digits).
std::string StandardHex(const unsigned char* digest)
{
    std::string out;
    // Eight hex digits plus the terminator.
    char word[9];
    for (int w = 0; w < 5; ++w) {
        const unsigned char* b = digest + 4 * w;
        // Each word's bytes are printed from high to low, so the stored bytes 36 3E 99 A9 read as
        // a9993e36, the start of the digest of "abc".
        std::snprintf(word, sizeof word, "%02x%02x%02x%02x", b[3], b[2], b[1], b[0]);
        out += word;
    }
    return out;
}

std::string Digest(const std::string& message)
{
    Sha1 sha;
    EXPECT_EQ(sha.IsComplete(), 0);
    sha.Compute(message.data(), unsigned(message.size()), 0);
    EXPECT_EQ(sha.IsComplete(), 1);
    return StandardHex(sha.GetDigest());
}

}  // namespace

TEST(Sha1, DigestBytesAreLittleEndianWords)
{
    const struct {
        std::string message;
        std::vector<unsigned char> digest;
    } cases[] = {
        {"abc", {0x36, 0x3E, 0x99, 0xA9, 0x6A, 0x81, 0x06, 0x47, 0x71, 0x25,
                 0x3E, 0xBA, 0x6C, 0xC2, 0x50, 0x78, 0x9D, 0xD8, 0xD0, 0x9C}},
        {"", {0xEE, 0xA3, 0x39, 0xDA, 0x0D, 0x4B, 0x6B, 0x5E, 0xEF, 0xBF,
              0x55, 0x32, 0x90, 0x18, 0x60, 0x95, 0x09, 0x07, 0xD8, 0xAF}},
    };
    for (const auto& c : cases) {
        Sha1 sha;
        sha.Compute(c.message.data(), unsigned(c.message.size()), 0);
        EXPECT_EQ(std::vector<unsigned char>(sha.GetDigest(), sha.GetDigest() + Sha1::DigestLength), c.digest)
            << c.message;
    }
}

TEST(Sha1, StandardVectors)
{
    EXPECT_EQ(Digest("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Digest(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    // A million bytes span many blocks within a single call.
    EXPECT_EQ(Digest(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Sha1, LengthsAroundTheBlockBoundaries)
{
    // 55 bytes fit the padding in one block; 56 and 64 take two.
    const struct {
        size_t length;
        const char* digest;
    } cases[] = {
        {55, "c1c8bbdc22796e28c0e15163d20899b65621d65a"},  {56, "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {63, "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},  {64, "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {65, "11655326c708d70319be2610e8a57d9a5b959d3b"},  {119, "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56"},
        {120, "f34c1488385346a55709ba056ddd08280dd4c6d6"},
    };
    // Padding appends one byte plus an 8-byte length. So 55 + 9 = 64 fills one 64-byte block, 56 +
    // 9 = 65 needs two blocks, 119 + 9 = 128 is still two, and 120 needs a third.
    for (const auto& c : cases)
        EXPECT_EQ(Digest(std::string(c.length, 'a')), c.digest) << c.length;
}

TEST(Sha1, LengthBeyondTheLimitDoesNothing)
{
    Sha1 sha;
    const unsigned char before[20] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC,
                                      0xBA, 0x98, 0x76, 0x54, 0x32, 0x10, 0xF0, 0xE1, 0xD2, 0xC3};
    // 2^60 bytes: refused before the (tiny) buffer is read.
    const char tiny[1] = {0};
    // The third argument is the high word of the length, so this asks for 0x10000000 × 2^32 = 2^60
    // bytes. The expected result is that nothing happens: the object is not complete and the
    // digest is what a fresh object returns.
    sha.Compute(tiny, 0, 0x10000000u);
    EXPECT_EQ(sha.IsComplete(), 0);
    EXPECT_EQ(std::vector<unsigned char>(sha.GetDigest(), sha.GetDigest() + 20),
              std::vector<unsigned char>(before, before + 20));
}
