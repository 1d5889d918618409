/*
 * Converts between IEEE float/double and the receiver's Real32/Real48 words by moving the sign,
 * mantissa and exponent fields to new bit positions and offsetting the exponent by a constant.
 * Real32 and float both have 23 mantissa bits; Real48 keeps the top 39 of the double's 52 fraction
 * bits.
 */
#include "core/ReceiverReal.h"

#include <cstring>

namespace {

// The IEEE exponent bias differs from the receiver's by these amounts.
constexpr uint32_t Real32ExponentShift = 2;    // receiver e = IEEE E + 2
// E = e + 894 because (1 + f/2^52)·2^(E-1023) equals (0.5 + m/2^40)·2^(e-128) when f = m << 13.
constexpr uint64_t Real48ExponentShift = 894;  // receiver e = IEEE E - 894

uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

uint64_t DoubleBits(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

}  // namespace

void Real32ToFloat(const uint16_t in[2], float* out)
{
    const uint32_t v = uint32_t(in[0]) | (uint32_t(in[1]) << 16);
    const uint32_t sign = v >> 31;
    const uint32_t mantissa = (v >> 8) & 0x7FFFFF;
    const uint32_t exponent = v & 0xFF;
    if (exponent < 3) {
        *out = 0.0f;
        return;
    }
    const uint32_t bits = (sign << 31) | ((exponent - Real32ExponentShift) << 23) | mantissa;
    std::memcpy(out, &bits, sizeof bits);
}

void FloatToReal32(const float* in, uint16_t out[2])
{
    const uint32_t bits = FloatBits(*in);
    const uint32_t sign = bits >> 31;
    const uint32_t exponent = (bits >> 23) & 0xFF;
    const uint32_t fraction = bits & 0x7FFFFF;
    uint32_t v;
    // IEEE exponent 0 or 1 stores as zero; 254 and up, including infinities and NaN, store as the
    // largest magnitude, since e = E + 2 must fit eight bits (253 gives 255).
    if (exponent <= 1)
        v = 0;
    else if (exponent >= 254)
        v = (sign << 31) | 0x7FFFFFFFu;
    else
        v = (sign << 31) | (fraction << 8) | (exponent + Real32ExponentShift);
    out[0] = uint16_t(v);
    out[1] = uint16_t(v >> 16);
}

void Real48ToDouble(const uint16_t in[3], double* out)
{
    const uint64_t v = uint64_t(in[0]) | (uint64_t(in[1]) << 16) | (uint64_t(in[2]) << 32);
    if (v == 0) {
        *out = 0.0;
        return;
    }
    const uint64_t sign = v >> 47;
    const uint64_t mantissa = (v >> 8) & 0x7FFFFFFFFFull;
    const uint64_t exponent = v & 0xFF;
    const uint64_t bits = (sign << 63) | ((exponent + Real48ExponentShift) << 52) | (mantissa << 13);
    std::memcpy(out, &bits, sizeof bits);
}

void DoubleToReal48(const double* in, uint16_t out[3])
{
    const uint64_t bits = DoubleBits(*in);
    const uint64_t sign = bits >> 63;
    const uint64_t exponent = (bits >> 52) & 0x7FF;
    const uint64_t fraction = bits & 0xFFFFFFFFFFFFFull;
    uint64_t v;
    // The low 13 fraction bits are dropped without rounding; E of 894 or less would give e ≤ 0 and
    // stores as zero, E of 1150 (e = 256) or more stores as the largest magnitude.
    if (exponent <= Real48ExponentShift)
        v = 0;
    else if (exponent >= 1150)
        v = (sign << 47) | 0x7FFFFFFFFFFFull;
    else
        v = (sign << 47) | ((fraction >> 13) << 8) | (exponent - Real48ExponentShift);
    out[0] = uint16_t(v);
    out[1] = uint16_t(v >> 16);
    out[2] = uint16_t(v >> 32);
}
