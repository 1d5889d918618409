/*
 * Checks the Cipher class: block encryption of two 32-bit halves with a chosen round count, the
 * buffer interface that reads each 8-byte block as two little-endian halves and zero-pads the last
 * one, the padded-length rule, and refusal to work without a key or with unusable round counts.
 * Tests built on KeyedCipher share a cipher keyed with TestKey in SetUp; the others key their own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/Cipher.h"

namespace {

std::vector<unsigned char> FromHex(const std::string& hex)
{
    std::vector<unsigned char> out;
    // Two hex digits make one byte: "F0E1" gives {0xF0, 0xE1}; a trailing odd digit is dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

uint32_t BigEndianWord(const unsigned char* b)
{
    // {0x01, 0x23, 0x45, 0x67} gives 0x01234567.
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

// A standard block B0..B7 is the block B3 B2 B1 B0 B7 B6 B5 B4 here.
std::vector<unsigned char> ReverseHalves(std::vector<unsigned char> block)
{
    // Reversing each half lets the little-endian buffer interface see the standard's big-endian
    // words: bytes 01 23 45 67 become 67 45 23 01, read back as 0x01234567.
    std::swap(block[0], block[3]);
    std::swap(block[1], block[2]);
    std::swap(block[4], block[7]);
    std::swap(block[5], block[6]);
    return block;
}

const unsigned char TestKey[56] = {
    0x5a, 0x11, 0xc3, 0x07, 0x9e, 0x42, 0xd8, 0x6b, 0x13, 0xf0, 0x2c, 0x88, 0x71, 0x0d, 0xb4, 0x39,
    0xe6, 0x5f, 0x20, 0x97, 0x3a, 0xcc, 0x01, 0x74, 0x8d, 0x66, 0xfa, 0x15, 0x4e, 0xb2, 0x09, 0xd3,
    0x27, 0x80, 0x6e, 0xc1, 0x38, 0x9b, 0x54, 0xef, 0x02, 0x7d, 0xa6, 0x1c, 0xe9, 0x45, 0xbb, 0x30,
    0x92, 0x0f, 0x68, 0xd5, 0x21, 0x8a, 0xf7, 0x4c};

class KeyedCipher : public ::testing::Test {
protected:
    void SetUp() override { m_Cipher.SetKey(TestKey, sizeof TestKey); }
    Cipher m_Cipher;
};

}  // namespace

// Published standard Blowfish vectors (key, plain text, cipher text, with
// the halves read big-endian as the standard does).
TEST(Cipher, SixteenRoundsMatchStandardVectors)
{
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } vectors[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
        {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
        // Keys of other lengths: the key bytes are used cyclically.
        {"F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
        {"F0E1D2C3B4A5968778695A4B3C2D1E0F", "FEDCBA9876543210", "93142887EE3BE15C"},
        {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080"},
    };
    for (const auto& v : vectors) {
        const std::vector<unsigned char> key = FromHex(v.key);
        const std::vector<unsigned char> plain = FromHex(v.plain);
        const std::vector<unsigned char> expected = FromHex(v.cipher);
        // A fresh cipher for each vector, so no key carries over.
        Cipher cipher;
        cipher.SetKey(key.data(), int(key.size()));

        // One block through EncryptBlock, halves as the standard reads them.
        uint32_t left = BigEndianWord(plain.data()), right = BigEndianWord(plain.data() + 4);
        cipher.EncryptBlock(left, right, 16);
        EXPECT_EQ(left, BigEndianWord(expected.data())) << v.key;
        EXPECT_EQ(right, BigEndianWord(expected.data() + 4)) << v.key;
        cipher.DecryptBlock(left, right, 16);
        EXPECT_EQ(left, BigEndianWord(plain.data())) << v.key;

        // The same block through the buffer interface, which reads the
        // halves little-endian.
        std::vector<unsigned char> buffer = ReverseHalves(plain);
        // Encrypt returns the bytes written, one block here.
        EXPECT_EQ(cipher.Encrypt(buffer.data(), buffer.data(), 8, 16), 8u);
        EXPECT_EQ(buffer, ReverseHalves(expected)) << v.key;
        cipher.Decrypt(buffer.data(), buffer.data(), 8, 16);
        EXPECT_EQ(buffer, ReverseHalves(plain)) << v.key;
    }
}

TEST(Cipher, PaddedLength)
{
    // Lengths round up to a multiple of 8: 1 to 8, 9 to 16; 0 stays 0, and 0xFFFFFFF8, already a
    // multiple, does not overflow.
    const unsigned cases[][2] = {{0, 0}, {1, 8}, {7, 8}, {8, 8}, {9, 16}, {4096, 4096}, {0xFFFFFFF8u, 0xFFFFFFF8u}};
    for (const auto& c : cases)
        EXPECT_EQ(Cipher::GetPaddedLength(c[0]), c[1]) << c[0];
}

TEST_F(KeyedCipher, EncryptPadsTheLastBlockWithZeros)
{
    unsigned char source[13];
    for (int i = 0; i < 13; ++i)
        source[i] = static_cast<unsigned char>(i * 37 + 1);
    unsigned char out[24];
    // 0xEE marks the bytes the call must not write.
    std::memset(out, 0xEE, sizeof out);
    // 13 bytes make two blocks, so 16 bytes are written.
    EXPECT_EQ(m_Cipher.Encrypt(source, out, 13, 16), 16u);
    // Nothing beyond the padded length is touched.
    for (int i = 16; i < 24; ++i)
        EXPECT_EQ(out[i], 0xEE);

    // The second block is bytes 8..12 followed by three zeros, enciphered.
    unsigned char expected[16] = {};
    // The expected text enciphers a zero-padded copy with the same key, so the padding is checked
    // without a fixed cipher text.
    std::memcpy(expected, source, 13);
    m_Cipher.Encrypt(expected, expected, 16, 16);
    EXPECT_EQ(0, std::memcmp(out, expected, 16));

    m_Cipher.Decrypt(out, out, 16, 16);
    EXPECT_EQ(0, std::memcmp(out, source, 13));
    // Deciphering also gives back the three zero pad bytes.
    EXPECT_EQ(out[13] | out[14] | out[15], 0);
}

TEST_F(KeyedCipher, RoundTripsForBothRoundCountsAndTheyDiffer)
{
    // 1000 bytes is 125 whole blocks, so no padding is added and the return equals the input
    // length.
    std::vector<unsigned char> plain(1000);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<unsigned char>(i * 7 + (i >> 8));

    std::vector<unsigned char> with16(1000), with8(1000);
    ASSERT_EQ(m_Cipher.Encrypt(plain.data(), with16.data(), 1000, 16), 1000u);
    ASSERT_EQ(m_Cipher.Encrypt(plain.data(), with8.data(), 1000, 8), 1000u);
    EXPECT_NE(with16, plain);
    EXPECT_NE(with8, plain);
    EXPECT_NE(with8, with16);

    // The 8-round buffer path agrees with the block operation.
    uint32_t l = plain[0] | plain[1] << 8 | plain[2] << 16 | uint32_t(plain[3]) << 24;
    uint32_t r = plain[4] | plain[5] << 8 | plain[6] << 16 | uint32_t(plain[7]) << 24;
    m_Cipher.EncryptBlock(l, r, 8);
    EXPECT_EQ(l, with8[0] | with8[1] << 8 | with8[2] << 16 | uint32_t(with8[3]) << 24);
    EXPECT_EQ(r, with8[4] | with8[5] << 8 | with8[6] << 16 | uint32_t(with8[7]) << 24);

    std::vector<unsigned char> back(1000);
    m_Cipher.Decrypt(with8.data(), back.data(), 1000, 8);
    EXPECT_EQ(back, plain);
    m_Cipher.Decrypt(with16.data(), back.data(), 1000, 16);
    EXPECT_EQ(back, plain);

    // Deciphering with 16 rounds what 8 rounds enciphered does not give it back.
    m_Cipher.Decrypt(with8.data(), back.data(), 1000, 16);
    EXPECT_NE(back, plain);

    // Odd round counts also invert.
    std::vector<unsigned char> odd(plain);
    m_Cipher.Encrypt(odd.data(), odd.data(), 1000, 5);
    EXPECT_NE(odd, plain);
    m_Cipher.Decrypt(odd.data(), odd.data(), 1000, 5);
    EXPECT_EQ(odd, plain);
}

TEST_F(KeyedCipher, DecryptLeavesATrailingPartialBlockAlone)
{
    // 12 bytes of a 16-byte buffer: only the first block is deciphered and
    // nothing past byte 12 is read or written.
    unsigned char buffer[16];
    for (int i = 0; i < 16; ++i)
        buffer[i] = static_cast<unsigned char>(0x40 + i);
    unsigned char copy[16];
    std::memcpy(copy, buffer, 16);
    m_Cipher.Decrypt(buffer, buffer, 12, 16);
    // The first block changed and the last 8 bytes did not.
    EXPECT_NE(0, std::memcmp(buffer, copy, 8));
    EXPECT_EQ(0, std::memcmp(buffer + 8, copy + 8, 8));
}

TEST_F(KeyedCipher, DifferentKeysGiveDifferentText)
{
    unsigned char otherKey[56];
    std::memcpy(otherKey, TestKey, 56);
    // Flipping the lowest bit of the last key byte shows that the final byte of a 56-byte key
    // affects the output.
    otherKey[55] ^= 1;
    Cipher other;
    other.SetKey(otherKey, 56);
    unsigned char a[8] = {1, 2, 3, 4, 5, 6, 7, 8}, b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    m_Cipher.Encrypt(a, a, 8, 16);
    other.Encrypt(b, b, 8, 16);
    EXPECT_NE(0, std::memcmp(a, b, 8));
}

TEST(Cipher, WithoutKeyNothingIsTouched)
{
    Cipher none;
    Cipher badKey;
    // Three unkeyed ciphers: no key set, a null key pointer and a zero-length key.
    badKey.SetKey(nullptr, 56);
    Cipher emptyKey;
    const unsigned char key[1] = {0};
    emptyKey.SetKey(key, 0);
    Cipher keyed;
    keyed.SetKey(TestKey, sizeof TestKey);

    for (Cipher* c : {&none, &badKey, &emptyKey}) {
        EXPECT_FALSE(c->IsKeyed());
        unsigned char buffer[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        unsigned char out[16] = {};
        // Encrypt returns 0 and writes nothing; out stays zero after Decrypt too, and the block
        // calls leave the halves as they were.
        EXPECT_EQ(c->Encrypt(buffer, out, 13, 16), 0u);
        c->Decrypt(buffer, out, 16, 16);
        for (unsigned char b : out)
            EXPECT_EQ(b, 0);
        uint32_t l = 1, r = 2;
        c->EncryptBlock(l, r, 16);
        c->DecryptBlock(l, r, 8);
        EXPECT_EQ(l, 1u);
        EXPECT_EQ(r, 2u);
    }
    // Round counts the P-array cannot serve are refused too.
    unsigned char buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The tests elsewhere use 5, 8 and 16 rounds; these counts leave the buffer as it was.
    for (int rounds : {0, -1, 17, 100}) {
        EXPECT_EQ(keyed.Encrypt(buffer, buffer, 8, rounds), 0u);
        keyed.Decrypt(buffer, buffer, 8, rounds);
        EXPECT_EQ(buffer[0], 1);
        EXPECT_EQ(buffer[7], 8);
    }
}

TEST(Cipher, RekeyingReplacesTheKey)
{
    const unsigned char zero[8] = {};
    Cipher fresh, rekeyed;
    fresh.SetKey(TestKey, 56);
    // Keying with another key and then with TestKey must match a cipher keyed only with TestKey,
    // so SetKey starts from scratch.
    rekeyed.SetKey(zero, 8);
    rekeyed.SetKey(TestKey, 56);
    unsigned char a[8] = {9, 8, 7, 6, 5, 4, 3, 2}, b[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    fresh.Encrypt(a, a, 8, 16);
    rekeyed.Encrypt(b, b, 8, 16);
    EXPECT_EQ(0, std::memcmp(a, b, 8));
    // A failed re-key leaves no key at all rather than the old one.
    rekeyed.SetKey(nullptr, 0);
    EXPECT_FALSE(rekeyed.IsKeyed());
}
