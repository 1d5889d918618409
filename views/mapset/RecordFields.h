// The fields of a map-set record head that the object list and the
// information pane show and edit, read and written in place.
#pragma once

#include "mapset/records/ObjectRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Byte offsets from the start of the record.
constexpr std::size_t FlagsByte = offsetof(RasterRecord, Flags);
constexpr std::size_t MapNameByte = offsetof(RasterRecord, Name);
constexpr std::size_t ImageNameByte = offsetof(ImageRecord, Name);
constexpr std::size_t SeriesIdByte = offsetof(RasterRecord, Texts.SeriesId);
constexpr std::size_t DateByte = offsetof(RasterRecord, Texts.Date);
constexpr std::size_t HorizontalDatumByte = offsetof(RasterRecord, Texts.HorizontalDatum);
constexpr std::size_t VerticalDatumByte = offsetof(RasterRecord, Texts.VerticalDatum);
constexpr std::size_t MagVarByte = offsetof(RasterRecord, Texts.MagneticVariation);
constexpr std::size_t MagVarDateByte = offsetof(RasterRecord, Texts.MagneticVariationDate);
constexpr std::size_t AnnualRateByte = offsetof(RasterRecord, Texts.AnnualRate);
constexpr std::size_t VectorBoxByte = offsetof(VectorRecordHead, DataBox);  // north, south, east, west
constexpr std::size_t RasterNorthByte = offsetof(RasterRecord, North);
constexpr std::size_t RasterSouthByte = offsetof(RasterRecord, South);
constexpr std::size_t RasterWestByte = offsetof(RasterRecord, West);
constexpr std::size_t RasterEastByte = offsetof(RasterRecord, East);
constexpr std::size_t LatitudeScaleByte = offsetof(RasterRecord, LatitudeResolution);
constexpr std::size_t LongitudeScaleByte = offsetof(RasterRecord, LongitudeResolution);
constexpr std::size_t RasterScaleByte = offsetof(RasterRecord, Scale);
constexpr std::size_t ImageWidthByte = offsetof(ImageRecord, Columns);
constexpr std::size_t ImageHeightByte = offsetof(ImageRecord, Rows);

static_assert(FlagsByte == 50 && MapNameByte == 52 && ImageNameByte == 50 && SeriesIdByte == 94 &&
                  DateByte == 112 && HorizontalDatumByte == 130 && VerticalDatumByte == 148 && MagVarByte == 166 &&
                  MagVarDateByte == 170 && AnnualRateByte == 188 && VectorBoxByte == 78 && RasterNorthByte == 70 &&
                  RasterSouthByte == 76 && RasterWestByte == 82 && RasterEastByte == 88 &&
                  LatitudeScaleByte == 192 && LongitudeScaleByte == 198 && RasterScaleByte == 216 &&
                  ImageWidthByte == 68 && ImageHeightByte == 72,
              "record head fields");

// Longest text a field takes, before its terminating zero.
constexpr std::size_t TextFieldLimit = TextFieldBytes - 1;

// Reads the head fields of a record held by the map set (whose head the
// set has checked). Texts are read as at most their 18 bytes, terminated
// or not, so a full field never runs into the next one.
class RecordView
{
public:
    explicit RecordView(const uint16_t* record) : m_Bytes(reinterpret_cast<const uint8_t*>(record)) {}

    uint16_t Type() const { return reinterpret_cast<const MapObjectHeader*>(m_Bytes)->Type; }
    uint16_t Flags() const { return U16(FlagsByte); }
    std::string Name() const { return Text(Type() == MapObjectImage ? ImageNameByte : MapNameByte); }
    std::string Text(std::size_t offset) const;
    uint16_t U16(std::size_t offset) const;
    uint32_t U32(std::size_t offset) const;
    float Real32(std::size_t offset) const;
    double Real48(std::size_t offset) const;

private:
    const uint8_t* m_Bytes;
};

// Writes at most 17 characters and the terminating zero at the start of an
// 18-byte field; the bytes after the zero keep their contents.
void WriteTextField(uint16_t* record, std::size_t offset, const std::string& text);
void WriteReal32(uint16_t* record, std::size_t offset, float value);
void SetFlags(uint16_t* record, uint16_t bits);

// "Vector Map", "Raster Map", "Image"; null for another type.
const char* ObjectTypeName(int type);
// "1:" and the denominator with thousands separators.
std::string ScaleText(uint32_t scale);
