// Builders of the record sets and bitmaps a map service delivers, for tests.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace intaketest {

constexpr double kPi = 3.14159265358979323846;
inline double Deg(double degrees)
{
    return degrees * kPi / 180;
}

// A record set: columns (name, dt:type, dt:maxLength or 0) and rows of
// attribute texts, where a null pointer leaves the attribute out.
struct Column
{
    std::string Name;
    std::string Type;
    int MaxLength;
};
struct Cell
{
    bool Present = false;
    std::string Text;
    Cell() = default;
    Cell(const char* text) : Present(text != nullptr), Text(text ? text : "") {}
    Cell(const std::string& text) : Present(true), Text(text) {}
};
using Row = std::vector<Cell>;
std::wstring RecordsetXml(const std::vector<Column>& columns, const std::vector<Row>& rows);

std::string Number(double value);
std::string Number(long long value);
std::string Hex(const void* data, std::size_t bytes);

struct MapRecord
{
    long long Version = 0x0001000000000000LL;  // 1.0
    int ObjectNumber = 1;
    int Kind = 17;
    int Scale = 50000;
    std::string Name = "TEST MAP";
    double South = Deg(10), West = Deg(20), North = Deg(11), East = Deg(21);
};
struct SourceRecord
{
    int Type = 3;
    std::string SeriesId = "V0";
    std::string EditionDate = "20070115";
    std::string MagneticVariationDate = "20070101";
    double MagneticVariation = 0.01;
    double AnnualRate = 0.001;
};
struct DatumRecord
{
    int Type = 11;
    std::string Product = "VMAP1";
    std::string Horizontal = "WGE";
    std::string Second = "WGE";
    std::string Vertical = "MSL";
};
struct Header
{
    MapRecord Map;
    std::vector<SourceRecord> Sources;
    std::vector<DatumRecord> Datums;
};
// A vector map of kind 17 with one source and one datum of product VMAP1.
Header VectorHeader();
// A raster map with one source (type 1) and one datum (type 9).
Header RasterHeader();
std::wstring HeaderXml(const Header& header);

struct Point
{
    double Lat;  // degrees
    double Lon;
    uint8_t Flags;
};
struct Feature
{
    std::string Code = "AP030";
    std::string Product = "VMAP1";
    std::string Attributes;
    std::string Names;
    std::string Text;
    int Kind = 3;
    double Lat = 10.5, Lon = 20.5;                            // degrees
    double MinLat = 10.1, MinLon = 20.1, MaxLat = 10.9, MaxLon = 20.9;
    std::vector<Point> Points;
    int PointCount = -1;  // -1: the number of points
};
std::wstring FeatureXml(const std::vector<Feature>& features);

// A bottom-up 24-bit bitmap file of a grey gradient.
std::vector<uint8_t> BitmapFile(int width, int height);

} // namespace intaketest
