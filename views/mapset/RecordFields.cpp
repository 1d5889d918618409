/*
 * Reads and writes fields of a map-set record head in place, by byte offset. Each read copies the
 * bytes into a local value first, so a field at any offset is read without alignment or aliasing
 * trouble. Text and real fields are then converted by GetTextField, GetReal32 and GetReal48, and
 * written back through PutReal32. RecordView is for reading; the free functions change the record.
 */
#include "views/mapset/RecordFields.h"

#include "core/TextFunctions.h"

#include <algorithm>
#include <climits>
#include <cstring>

std::string RecordView::Text(std::size_t offset) const
{
    // Copies the whole field into a fixed array, so GetTextField never reads past it, even when
    // the field has no terminating zero.
    char field[TextFieldBytes];
    std::memcpy(field, m_Bytes + offset, sizeof field);
    return GetTextField(field);
}

uint16_t RecordView::U16(std::size_t offset) const
{
    uint16_t value;
    std::memcpy(&value, m_Bytes + offset, sizeof value);
    return value;
}

uint32_t RecordView::U32(std::size_t offset) const
{
    uint32_t value;
    std::memcpy(&value, m_Bytes + offset, sizeof value);
    return value;
}

float RecordView::Real32(std::size_t offset) const
{
    Real32Field field;
    std::memcpy(&field, m_Bytes + offset, sizeof field);
    return GetReal32(field);
}

double RecordView::Real48(std::size_t offset) const
{
    Real48Field field;
    std::memcpy(&field, m_Bytes + offset, sizeof field);
    return GetReal48(field);
}

void WriteTextField(uint16_t* record, std::size_t offset, const std::string& text)
{
    // The length is capped at TextFieldLimit, so the zero still lands inside the field. A
    // 25-character text keeps its first TextFieldLimit characters, and the zero goes in the
    // field's last byte.
    const std::size_t length = std::min(text.size(), TextFieldLimit);
    uint8_t* field = reinterpret_cast<uint8_t*>(record) + offset;
    std::memcpy(field, text.data(), length);
    field[length] = 0;
}

void WriteReal32(uint16_t* record, std::size_t offset, float value)
{
    Real32Field field;
    PutReal32(field, value);
    std::memcpy(reinterpret_cast<uint8_t*>(record) + offset, &field, sizeof field);
}

void SetFlags(uint16_t* record, uint16_t bits)
{
    uint8_t* bytes = reinterpret_cast<uint8_t*>(record) + FlagsByte;
    uint16_t flags;
    std::memcpy(&flags, bytes, sizeof flags);
    // Bits are only ever added here; no bit that is already set gets cleared.
    flags = static_cast<uint16_t>(flags | bits);
    std::memcpy(bytes, &flags, sizeof flags);
}

const char* ObjectTypeName(int type)
{
    switch (type) {
    case MapObjectVector:
        return "Vector Map";
    case MapObjectRaster:
        return "Raster Map";
    case MapObjectImage:
        return "Image";
    default:
        return nullptr;
    }
}

std::string ScaleText(uint32_t scale)
{
    char digits[32];
    // The clamp keeps the value within the int the formatter takes. For example, 50000 gives "1:"
    // followed by 50000 with separators.
    FormatWithThousandsSeparators(digits, sizeof digits, static_cast<int>(std::min<uint32_t>(scale, INT_MAX)));
    return std::string("1:") + digits;
}
