// Writing receiver records as little-endian 16-bit words. 32-bit values lie
// on 16-bit boundaries only, so they are written as two words, low first.
#pragma once

#include <cstdint>
#include <string>

inline uint16_t* PutU16(uint16_t* out, uint16_t value)
{
    *out = value;
    return out + 1;
}

inline uint16_t* PutU32(uint16_t* out, uint32_t value)
{
    out[0] = static_cast<uint16_t>(value & 0xFFFF);
    out[1] = static_cast<uint16_t>(value >> 16);
    return out + 2;
}

inline uint32_t GetU32(const uint16_t* in)
{
    return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 16);
}

// Words of a label field: the characters and at least one zero byte.
inline uint32_t LabelWords(std::size_t length)
{
    return static_cast<uint32_t>((length + 2) / 2);
}

// The label's characters, then zero bytes to the end of its field.
uint16_t* PutLabel(uint16_t* out, const std::string& label);

// The text without its trailing blanks.
std::string TrimTrailingBlanks(const std::string& text);
