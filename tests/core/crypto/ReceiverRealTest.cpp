/*
 * Tests the conversions between IEEE float and double and the 4-byte Real32 and 6-byte Real48
 * formats. Values go through FloatToReal32 or DoubleToReal48 into 16-bit words, ToBytes lays the
 * words out as stored bytes, and Hex turns them into text that is compared with the expected
 * encoding. FromBytes and the Decode helpers run the reverse path. Beside fixed encodings, the
 * tests cover zero, underflow, overflow, infinity and NaN, and check that round trips are exact
 * for Real32 and truncate towards zero for Real48.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/ReceiverReal.h"

namespace {

// Real32 and Real48 values are handled here as their stored bytes, in file
// order: the words written little-endian.
template <int Words>
std::vector<unsigned char> ToBytes(const uint16_t (&words)[Words])
{
    std::vector<unsigned char> bytes;
    for (uint16_t w : words) {
        // Low byte first, so the word 0x4880 is stored as 80 48.
        bytes.push_back(uint8_t(w));
        bytes.push_back(uint8_t(w >> 8));
    }
    return bytes;
}

template <int Words>
void FromBytes(const std::vector<unsigned char>& bytes, uint16_t (&words)[Words])
{
    // at() throws std::out_of_range if fewer than 2 * Words bytes are given.
    for (int i = 0; i < Words; ++i)
        words[i] = uint16_t(bytes.at(2 * i) | bytes.at(2 * i + 1) << 8);
}

std::vector<unsigned char> EncodeFloat(float value)
{
    uint16_t words[2];
    FloatToReal32(&value, words);
    return ToBytes(words);
}

float DecodeFloat(const std::vector<unsigned char>& bytes)
{
    uint16_t words[2];
    FromBytes(bytes, words);
    // Preset to -1 so that a decoder which leaves the output unwritten shows up as a wrong value.
    float out = -1.0f;
    Real32ToFloat(words, &out);
    return out;
}

std::vector<unsigned char> EncodeDouble(double value)
{
    uint16_t words[3];
    DoubleToReal48(&value, words);
    return ToBytes(words);
}

double DecodeDouble(const std::vector<unsigned char>& bytes)
{
    uint16_t words[3];
    FromBytes(bytes, words);
    double out = -1.0;
    Real48ToDouble(words, &out);
    return out;
}

std::string Hex(const std::vector<unsigned char>& b)
{
    std::string s;
    // Room for " %02X": a space, two digits and the terminator.
    char part[4];
    for (size_t i = 0; i < b.size(); ++i) {
        std::snprintf(part, sizeof part, i ? " %02X" : "%02X", b[i]);
        s += part;
    }
    return s;
}

}  // namespace

TEST(Real32, KnownEncodings)
{
    const struct {
        float value;
        const char* bytes;
    } cases[] = {
        {1.0f, "81 00 00 00"},     {-1.0f, "81 00 00 80"},      {0.5f, "80 00 00 00"},
        {3.0f, "82 00 00 40"},     {100.25f, "87 00 80 48"},    {6371200.0f, "97 00 6F 42"},
        {0.0f, "00 00 00 00"},     {-0.0f, "00 00 00 00"},      {1e-38f, "00 00 00 00"},
        {3.4e38f, "FF FF FF 7F"},  {-3.4e38f, "FF FF FF FF"},
        {std::numeric_limits<float>::infinity(), "FF FF FF 7F"},
        {-std::numeric_limits<float>::infinity(), "FF FF FF FF"},
        {std::numeric_limits<float>::denorm_min(), "00 00 00 00"},
    };
    // From the table, 0.5, 1.0 and 3.0 have first bytes 80, 81 and 82, one step per doubling. -1.0
    // differs from 1.0 only in bit 0x80 of the last byte, and -0.0 loses its sign. Values too
    // small become all zeros, and values too large or infinite saturate to the largest magnitude
    // of their sign.
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(EncodeFloat(c.value)), c.bytes) << "value " << c.value;
    }
    // NaN keeps its sign and becomes the largest value.
    EXPECT_EQ(Hex(EncodeFloat(std::numeric_limits<float>::quiet_NaN())), "FF FF FF 7F");
}

TEST(Real32, Decoding)
{
    EXPECT_EQ(DecodeFloat({0x87, 0x00, 0x80, 0x48}), 100.25f);
    EXPECT_EQ(DecodeFloat({0x81, 0x00, 0x00, 0x80}), -1.0f);
    // The largest stored value decodes to about 1.7e38, roughly half of the largest float, which
    // is why 3.4e38 saturates when encoded.
    EXPECT_EQ(double(DecodeFloat({0xFF, 0xFF, 0xFF, 0x7F})), 1.7014117331926443e38);
    // Exponent bytes 0 to 2 read as +0 whatever the mantissa and sign.
    for (unsigned char e : {0, 1, 2}) {
        const float f = DecodeFloat({e, 0xFF, 0xFF, 0xFF});
        EXPECT_EQ(f, 0.0f);
        EXPECT_FALSE(std::signbit(f));
    }
    // With a zero mantissa, exponent byte 3 already gives a value above zero.
    EXPECT_GT(DecodeFloat({3, 0, 0, 0}), 0.0f);
}

TEST(Real32, RoundTripIsExactForEveryExponentFrom2To253)
{
    // e is the IEEE biased exponent in bits 23 to 30. With five fraction patterns and two signs,
    // the loop checks 252 × 5 × 2 = 2520 bit patterns and stops at the first mismatch.
    for (uint32_t e = 2; e <= 253; ++e) {
        for (uint32_t fraction : {0u, 1u, 0x400000u, 0x7FFFFFu, 0x123457u}) {
            for (uint32_t sign : {0u, 1u}) {
                const uint32_t bits = (sign << 31) | (e << 23) | fraction;
                float value;
                std::memcpy(&value, &bits, 4);
                float back = DecodeFloat(EncodeFloat(value));
                uint32_t backBits;
                std::memcpy(&backBits, &back, 4);
                ASSERT_EQ(backBits, bits) << "exponent " << e;
            }
        }
    }
}

TEST(Real48, KnownEncodings)
{
    const struct {
        double value;
        const char* bytes;
    } cases[] = {
        {1.0, "81 00 00 00 00 00"},   {-1.0, "81 00 00 00 00 80"}, {3.0, "82 00 00 00 00 40"},
        {1.0 / 3.0, "7F AA AA AA AA 2A"}, {0.0, "00 00 00 00 00 00"}, {-0.0, "00 00 00 00 00 00"},
        {1e-40, "00 00 00 00 00 00"}, {1e40, "FF FF FF FF FF 7F"},  {-1e40, "FF FF FF FF FF FF"},
        {std::ldexp(1.0, 127), "FF FF FF FF FF 7F"},
        {std::ldexp(1.0, -128), "01 00 00 00 00 00"},
        {std::numeric_limits<double>::infinity(), "FF FF FF FF FF 7F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(EncodeDouble(c.value)), c.bytes) << "value " << c.value;
    }
}

TEST(Real48, DecodingAndRoundTrip)
{
    // 1/3 comes back as 0.33333333333303017, slightly below the true value, because the encoding
    // drops the extra bits rather than rounding them.
    EXPECT_EQ(DecodeDouble({0x7F, 0xAA, 0xAA, 0xAA, 0xAA, 0x2A}), 0.33333333333303017);
    EXPECT_EQ(DecodeDouble({0, 0, 0, 0, 0, 0}), 0.0);
    // Exponent 0 with a mantissa: a tiny number near 2^-129, not zero.
    const double tiny = DecodeDouble({0x00, 0x01, 0, 0, 0, 0});
    EXPECT_GT(tiny, std::ldexp(1.0, -130));
    EXPECT_LT(tiny, std::ldexp(1.0, -128));

    // Values that fit in 39 mantissa bits survive exactly; others lose the
    // low 13 bits towards zero.
    for (double v : {1.0, -2.5, 6371200.0, 1e-30, -1e30, 0.1 + 0.2}) {
        // Three checks follow: truncation never grows the magnitude, the error stays within 2^-39
        // of it, and encoding an already decoded value again changes nothing.
        const double back = DecodeDouble(EncodeDouble(v));
        EXPECT_LE(std::fabs(back), std::fabs(v));
        EXPECT_LE(std::fabs(back - v), std::fabs(v) * std::ldexp(1.0, -39)) << v;
        EXPECT_EQ(back, DecodeDouble(EncodeDouble(back))) << v;
    }
    EXPECT_EQ(DecodeDouble(EncodeDouble(-2.5)), -2.5);
}
