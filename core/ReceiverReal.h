// The receiver's own real-number formats.
//
// Real32: a little-endian 32-bit word: bit 31 sign, bits 30..8 mantissa,
// bits 7..0 exponent; value (0.5 + m / 2^24) * 2^(e - 128), exponents
// below 3 read as zero.
// Real48: three little-endian 16-bit words forming a 48-bit word: bit 47
// sign, bits 46..8 mantissa, bits 7..0 exponent; value
// (0.5 + m / 2^40) * 2^(e - 128), all zero reads as zero.
//
// Every input gives a result: values too small become zero, values too
// large (and infinities, NaN) the largest value with the input's sign.
#pragma once

#include <cstdint>

void Real32ToFloat(const uint16_t in[2], float* out);
void FloatToReal32(const float* in, uint16_t out[2]);
void Real48ToDouble(const uint16_t in[3], double* out);
void DoubleToReal48(const double* in, uint16_t out[3]);
