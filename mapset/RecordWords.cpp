/*
 * Packs label text into 16-bit record words and trims trailing blanks from text.
 */
#include "mapset/RecordWords.h"

uint16_t* PutLabel(uint16_t* out, const std::string& label)
{
    const uint32_t words = LabelWords(label.size());
    for (uint32_t i = 0; i < words; ++i)
    {
        const std::size_t at = 2 * static_cast<std::size_t>(i);
        const uint8_t low = at < label.size() ? static_cast<uint8_t>(label[at]) : 0;
        const uint8_t high = at + 1 < label.size() ? static_cast<uint8_t>(label[at + 1]) : 0;
        // Even byte low, odd byte high: "abc" gives 'a' | 'b' << 8, then 'c' | 0, and the zero
        // ends the label.
        out[i] = static_cast<uint16_t>(low | (high << 8));
    }
    return out + words;
}

std::string TrimTrailingBlanks(const std::string& text)
{
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}
