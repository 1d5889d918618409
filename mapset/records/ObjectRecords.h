// The receiver's object records: the common 50-byte head, the raster and
// image records with their piece headers, the head of the vector record, and
// the cut of a raster or image record between two memory banks.
//
// A record is a block of little-endian 16-bit words. Lengths and offsets
// stored in a record count 16-bit words from the start of the record. The
// structs below are the byte layout itself (packed, fixed-width fields only),
// so they are the same in 32-bit and 64-bit builds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint32_t MapObjectMagic = 0x13579BDF;
// What the builders write; a record is accepted when the code with its low
// 14 bits cleared equals KindCodeFamily.
constexpr uint32_t KindCode = 0x808040;
constexpr uint32_t KindCodeFamily = 0x808000;

enum MapObjectType : uint16_t
{
    MapObjectVector = 1,
    MapObjectRaster = 2,
    MapObjectImage = 3,
};

// Bits of the flags word of raster and vector records: which header texts
// are present. A text whose bit is clear is all zero.
enum HeaderTextFlags : uint16_t
{
    FlagSeriesId = 0x8000,
    FlagDate = 0x4000,
    FlagHorizontalDatum = 0x1000,
    FlagVerticalDatum = 0x0800,
    FlagMagneticVariation = 0x0400,  // the angle and its date
    FlagAnnualRate = 0x0200,         // set and cleared with FlagMagneticVariation
};

// Width of every text field; at most 17 characters and a terminating zero.
constexpr std::size_t TextFieldBytes = 18;

#pragma pack(push, 1)

// Receiver reals are kept as raw words: fields lie on 16-bit boundaries only.
struct Real32Field
{
    uint16_t Words[2];
};

struct Real48Field
{
    uint16_t Words[3];
};

struct MapObjectHeader
{
    uint32_t Magic;
    uint16_t Type;
    uint32_t Length;       // words, head included
    uint32_t KindCode;
    uint32_t SplitOffset;  // 0 when the record lies in one bank
    uint8_t Reserved[32];
};

struct RasterPieceHeader
{
    uint32_t PieceLength;  // words of the piece, header included
    Real48Field North;
    Real48Field South;
    Real48Field West;
    Real48Field East;
    uint32_t Columns;
    uint32_t Rows;  // pixel rows of this piece
};

struct ImagePieceHeader
{
    uint32_t PieceLength;
    uint32_t Columns;
    uint32_t Rows;
    uint32_t Reserved;
    uint32_t FirstRow;  // index of the piece's first stored row in the image
};

// The header texts shared by raster and vector records (bytes 94 to 191).
struct MapHeaderTexts
{
    char SeriesId[TextFieldBytes];
    char Date[TextFieldBytes];
    char HorizontalDatum[TextFieldBytes];
    char VerticalDatum[TextFieldBytes];
    Real32Field MagneticVariation;
    char MagneticVariationDate[TextFieldBytes];
    Real32Field AnnualRate;
};

struct RasterRecord
{
    MapObjectHeader Head;
    uint16_t Flags;
    char Name[TextFieldBytes];
    Real48Field North;
    Real48Field South;
    Real48Field West;
    Real48Field East;
    MapHeaderTexts Texts;
    Real48Field LatitudeResolution;
    Real48Field LongitudeResolution;
    Real48Field NorthSouthGroundResolution;
    Real48Field EastWestGroundResolution;
    uint32_t Scale;
    uint32_t Columns;
    uint32_t Rows;
    uint32_t Pieces;
    RasterPieceHeader FirstPiece;
    // The first piece's pixel words follow.
};

struct ImageRecord
{
    MapObjectHeader Head;
    char Name[TextFieldBytes];
    uint32_t Columns;
    uint32_t Rows;
    uint32_t Pieces;
    ImagePieceHeader FirstPiece;
    // The first piece's pixel words follow.
};

// Offsets and count of one symbol table of a vector record.
struct VectorSymbolTable3
{
    uint32_t Names;
    uint32_t Icons;
    uint32_t Icons2;
    uint32_t Values;
    uint16_t Count;
};

struct VectorSymbolTable
{
    uint32_t Names;
    uint32_t Icons;
    uint32_t Values;
    uint16_t Count;
};

struct VectorRecordHead
{
    MapObjectHeader Head;
    uint16_t Flags;
    char Name[TextFieldBytes];
    Real32Field SmallestDisplayValue;
    Real32Field LargestDisplayValue;
    Real32Field DataBox[4];  // north, south, east, west
    MapHeaderTexts Texts;
    Real32Field LevelResolutions[7];
    VectorSymbolTable3 PointSymbols;
    VectorSymbolTable LineSymbols;
    VectorSymbolTable AreaSymbols;
    uint32_t TileCount;
    uint32_t FirstTile;  // word offset of the first tile
    // Symbol sections, then the tiles.
};

#pragma pack(pop)

static_assert(sizeof(Real32Field) == 4 && sizeof(Real48Field) == 6, "receiver reals");
static_assert(sizeof(MapObjectHeader) == 50, "record head");
static_assert(offsetof(MapObjectHeader, Length) == 6 && offsetof(MapObjectHeader, KindCode) == 10 &&
                  offsetof(MapObjectHeader, SplitOffset) == 14 && offsetof(MapObjectHeader, Reserved) == 18,
              "record head fields");
static_assert(sizeof(RasterPieceHeader) == 36 && offsetof(RasterPieceHeader, Columns) == 28, "raster piece");
static_assert(sizeof(ImagePieceHeader) == 20 && offsetof(ImagePieceHeader, FirstRow) == 16, "image piece");
static_assert(sizeof(MapHeaderTexts) == 98, "header texts");
static_assert(offsetof(RasterRecord, Name) == 52 && offsetof(RasterRecord, North) == 70 &&
                  offsetof(RasterRecord, East) == 88 && offsetof(RasterRecord, Texts) == 94 &&
                  offsetof(RasterRecord, Texts.MagneticVariation) == 166 &&
                  offsetof(RasterRecord, Texts.MagneticVariationDate) == 170 &&
                  offsetof(RasterRecord, Texts.AnnualRate) == 188 &&
                  offsetof(RasterRecord, LatitudeResolution) == 192 &&
                  offsetof(RasterRecord, EastWestGroundResolution) == 210 && offsetof(RasterRecord, Scale) == 216 &&
                  offsetof(RasterRecord, Pieces) == 228 && offsetof(RasterRecord, FirstPiece) == 232,
              "raster record fields");
static_assert(sizeof(RasterRecord) == 268, "raster record head");
static_assert(offsetof(ImageRecord, Name) == 50 && offsetof(ImageRecord, Columns) == 68 &&
                  offsetof(ImageRecord, FirstPiece) == 80 && sizeof(ImageRecord) == 100,
              "image record head");
static_assert(offsetof(VectorRecordHead, SmallestDisplayValue) == 70 && offsetof(VectorRecordHead, DataBox) == 78 &&
                  offsetof(VectorRecordHead, Texts) == 94 && offsetof(VectorRecordHead, LevelResolutions) == 192 &&
                  offsetof(VectorRecordHead, PointSymbols) == 220 && offsetof(VectorRecordHead, LineSymbols) == 238 &&
                  offsetof(VectorRecordHead, AreaSymbols) == 252 && offsetof(VectorRecordHead, TileCount) == 266 &&
                  offsetof(VectorRecordHead, FirstTile) == 270 && sizeof(VectorRecordHead) == 274,
              "vector record head");

// Head sizes in words, and the words a split inserts.
constexpr uint32_t RasterRecordFixedWords = sizeof(RasterRecord) / 2;                          // 134
constexpr uint32_t RasterPieceWords = sizeof(RasterPieceHeader) / 2;                           // 18
constexpr uint32_t ImageRecordFixedWords = sizeof(ImageRecord) / 2;                            // 50
constexpr uint32_t ImagePieceWords = sizeof(ImagePieceHeader) / 2;                             // 10
constexpr uint32_t VectorHeadWords = sizeof(VectorRecordHead) / 2;                             // 137

// Pixel words of a 2-bit picture: rows start on a new word.
inline uint32_t RowWords(uint32_t columns) { return (columns + 7) / 8; }

// Record blocks: zero-filled, fixed global memory (the pointer is the
// handle). Raster and image records are held in blocks one piece header
// larger than their length, so that a split can insert it in place.
// Null when the block cannot be allocated (nothing reported).
uint16_t* AllocateRecordBlock(std::size_t bytes);
// The same block for a caller that writes its first 'filled' bytes at once:
// only the bytes after them are zeroed.
uint16_t* AllocateRecordBlock(std::size_t bytes, std::size_t filled);
void FreeRecordBlock(void* block);

// The head of a new record: magic, type, length, kind code; split offset and
// reserved bytes zero.
void PutRecordHead(MapObjectHeader& head, uint16_t type, uint32_t length, uint32_t kindCode);

// Texts of a record: the field is zeroed, then receives at most 'limit'
// characters (never more than 17).
void PutTextField(char (&field)[TextFieldBytes], const std::string& text, std::size_t limit);
// The characters before the first zero (at most 18).
std::string GetTextField(const char (&field)[TextFieldBytes]);

void PutReal48(Real48Field& field, double value);
double GetReal48(const Real48Field& field);
void PutReal32(Real32Field& field, float value);
float GetReal32(const Real32Field& field);

// Whether the kind code belongs to the family the receivers accept.
inline bool IsKindCodeAccepted(uint32_t code) { return (code & ~0x3FFFu) == KindCodeFamily; }

// Cut of a raster or image record between two memory banks, after
// 'rowsBefore' pixel rows (counted in stored order, from the bottom row):
// the rest of the pixel words move up by one piece header, which is written
// at the cut; pieces becomes 2, the length grows by the header and the split
// offset is the cut. A raster's first piece then ends north at
// south + rowsBefore x latitude resolution, where the second begins.
// 'blockBytes' is the size of the block holding the record. False, with the
// record unchanged, when it is not a one-piece record of that type whose
// stated sizes agree with its columns and rows, when the block has no room
// for the header, or when the cut is not strictly inside the pixel rows.
bool SplitImageRecord(uint16_t* record, std::size_t blockBytes, uint32_t rowsBefore);
bool SplitRasterRecord(uint16_t* record, std::size_t blockBytes, uint32_t rowsBefore);

// Undoes a cut exactly: the pixels move back over the second header, the
// freed words at the end are zeroed, pieces 1, the length shrinks by the
// header and the split offset becomes 0. A one-piece record only has its
// split offset cleared. False, with the record unchanged, when the two
// pieces do not describe the record (sizes, rows or the cut disagree).
bool JoinImageRecord(uint16_t* record, std::size_t blockBytes);
bool JoinRasterRecord(uint16_t* record, std::size_t blockBytes);
