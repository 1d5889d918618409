// Image and raster records: head, piece headers, pixel words, texts, the
// derived resolutions, and the cut between two banks with its join.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "RecordsTestSupport.h"
#include "mapset/records/ObjectRecords.h"

namespace {

// Radians in one degree.
const double Degree = 0.0174532925199433;

// The palette for codes 0 to 3: white, light grey, grey, black.
const std::vector<RGBQUAD> FourColours = {MakeRgbQuad(255, 255, 255), MakeRgbQuad(192, 192, 192),
                                          MakeRgbQuad(128, 128, 128), MakeRgbQuad(0, 0, 0)};

// A record block freed at the end of the test.
struct Block
{
    // Owns a serialized record and frees it once. Copying is deleted so the block is never freed
    // twice.
    explicit Block(uint16_t* words) : Words(words) {}
    ~Block() { FreeRecordBlock(Words); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    // The size of the whole allocation, which can be larger than the record's stated length by the
    // spare room.
    std::size_t Bytes() const { return GlobalSize(Words); }
    // A byte snapshot used to compare a record before a split with the same record after the join.
    std::vector<uint8_t> Copy() const
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(Words);
        return std::vector<uint8_t>(bytes, bytes + Bytes());
    }

    uint16_t* Words;
};

// An image whose 4-bit values are the codes (0 white .. 3 black) given.
template <typename Image>
void LoadCodes(Image& image, int width, int height, const std::function<int(int, int)>& code)
{
    // A failed ASSERT here returns only from this helper; the calling test carries on.
    auto picture = Make4BitPicture(width, height, FourColours, code);
    ASSERT_TRUE(picture);
    ASSERT_EQ(image.CreateFromCImage(*picture, nullptr), 1);
}

}  // namespace

TEST(ImageRecord, OnePixelIsFiftyOneWords)
{
    UIDImage image;
    LoadCodes(image, 1, 1, [](int, int) { return 3; });
    Block record(image.Serialize(KindCode));
    ASSERT_TRUE(record.Words);
    const auto& head = *reinterpret_cast<const ImageRecord*>(record.Words);
    EXPECT_EQ(head.Head.Magic, MapObjectMagic);
    EXPECT_EQ(head.Head.Type, MapObjectImage);
    // A 50-word head plus one pixel word.
    EXPECT_EQ(head.Head.Length, 51u);
    EXPECT_EQ(head.Head.KindCode, 0x808040u);
    EXPECT_EQ(head.Head.SplitOffset, 0u);
    EXPECT_EQ(head.Columns, 1u);
    EXPECT_EQ(head.Rows, 1u);
    EXPECT_EQ(head.Pieces, 1u);
    // A 10-word piece header plus one pixel word.
    EXPECT_EQ(head.FirstPiece.PieceLength, 11u);
    EXPECT_EQ(head.FirstPiece.Columns, 1u);
    EXPECT_EQ(head.FirstPiece.Rows, 1u);
    // Code 3 takes the top two bits of the first pixel word.
    EXPECT_EQ(record.Words[50], 0xC000);
    // One image piece header of spare room.
    EXPECT_GE(record.Bytes(), 51u * 2 + 20);
    // The block must still hold its words, not be discarded, for the checks above to read it.
    EXPECT_EQ(GlobalFlags(record.Words) & GMEM_DISCARDED, 0u);
}

TEST(ImageRecord, NineColumnsTakeTwoWordsPerRow)
{
    UIDImage image;
    // Row 0 (top): codes 1 2 3 1 2 3 1 2, then 3; row 1 all white.
    LoadCodes(image, 9, 2, [](int x, int y) { return y == 0 ? 1 + x % 3 : 0; });
    // At two bits a pixel, 9 columns need 2 words per row, so 2 rows take 4 words.
    EXPECT_EQ(image.GetPixelWords(), 4);
    Block record(image.Serialize(KindCode));
    ASSERT_TRUE(record.Words);
    EXPECT_EQ(reinterpret_cast<const MapObjectHeader*>(record.Words)->Length, 54u);
    // Bottom row first.
    EXPECT_EQ(record.Words[50], 0x0000);
    EXPECT_EQ(record.Words[51], 0x0000);
    EXPECT_EQ(record.Words[52], 0x6DB6);  // 01 10 11 01 10 11 01 10
    EXPECT_EQ(record.Words[53], 0xC000);  // the ninth pixel, zeros below
}

TEST(ImageRecord, NamesAndKindCode)
{
    UIDImage image;
    LoadCodes(image, 1, 1, [](int, int) { return 0; });
    image.SetName("ABCDEFGHIJKLMNOPQRST");
    Block record(image.Serialize(0x808123));
    ASSERT_TRUE(record.Words);
    const auto& head = *reinterpret_cast<const ImageRecord*>(record.Words);
    // An image keeps at most 16 characters of its name.
    EXPECT_EQ(GetTextField(head.Name), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(head.Head.KindCode, 0x808123u);

    UIDImage empty;
    // Without a loaded picture there is nothing to write, and Serialize returns null.
    EXPECT_EQ(empty.Serialize(KindCode), nullptr);
}

TEST(RasterRecord, NamesTextsAndFlags)
{
    UIDRaster raster;
    LoadCodes(raster, 2, 2, [](int, int) { return 0; });
    struct Case
    {
        std::string name;
        std::string stored;
    } names[] = {{"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQ"}, {"ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOPQ"}};
    for (const Case& c : names)
    {
        raster.SetName(c.name);
        Block record(raster.Serialize(KindCode));
        ASSERT_TRUE(record.Words);
        const auto& head = *reinterpret_cast<const RasterRecord*>(record.Words);
        EXPECT_EQ(GetTextField(head.Name), c.stored);
        // The byte after the stored name stays zero, so the text ends there whatever the name's
        // length.
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(record.Words)[69], 0);
    }

    raster.SetSeriesId("SERIES-0123456789ABC");  // 20 characters
    raster.SetDate("2001");
    raster.SetHorizontalDatum("WGS 84");
    raster.SetVerticalDatum("MSL");
    raster.SetMagneticVariation(0.25f, 0.001f, "1999");
    {
        Block record(raster.Serialize(KindCode));
        const auto& head = *reinterpret_cast<const RasterRecord*>(record.Words);
        EXPECT_EQ(head.Flags, 0x8000 | 0x4000 | 0x1000 | 0x0800 | 0x0400 | 0x0200);
        // The 20-character series id is cut to 16.
        EXPECT_EQ(GetTextField(head.Texts.SeriesId), "SERIES-012345678");
        EXPECT_EQ(GetTextField(head.Texts.VerticalDatum), "MSL");
        EXPECT_FLOAT_EQ(GetReal32(head.Texts.MagneticVariation), 0.25f);
        EXPECT_FLOAT_EQ(GetReal32(head.Texts.AnnualRate), 0.001f);
        EXPECT_EQ(GetTextField(head.Texts.MagneticVariationDate), "1999");
    }

    raster.SetDate("");
    raster.SetMagneticVariation(0.25f, 0.001f, "");
    Block record(raster.Serialize(KindCode));
    const auto& head = *reinterpret_cast<const RasterRecord*>(record.Words);
    // An empty date and an empty variation date drop three of the six flags. The variation values
    // are zeroed too, although 0.25 and 0.001 were passed.
    EXPECT_EQ(head.Flags, 0x8000 | 0x1000 | 0x0800);
    const std::vector<uint8_t> zeros(18, 0);
    EXPECT_EQ(std::memcmp(head.Texts.Date, zeros.data(), 18), 0);
    EXPECT_EQ(std::memcmp(head.Texts.MagneticVariationDate, zeros.data(), 18), 0);
    EXPECT_EQ(GetReal32(head.Texts.MagneticVariation), 0.0f);
    EXPECT_EQ(GetReal32(head.Texts.AnnualRate), 0.0f);
}

TEST(RasterRecord, BoundsAndResolutions)
{
    UIDRaster raster;
    LoadCodes(raster, 11, 5, [](int, int) { return 0; });
    // Across the antimeridian: 179 E to 179 W is two degrees wide.
    raster.SetBounds(40 * Degree, 179 * Degree, 44 * Degree, -179 * Degree);
    raster.SetScale(50000);
    Block record(raster.Serialize(KindCode));
    ASSERT_TRUE(record.Words);
    const auto& head = *reinterpret_cast<const RasterRecord*>(record.Words);
    EXPECT_EQ(head.Head.Type, MapObjectRaster);
    // Eleven columns take 2 words per row, so 5 rows add 10 words to the 134-word head.
    EXPECT_EQ(head.Head.Length, 2u * 5 + 134);
    EXPECT_EQ(head.Scale, 50000u);
    EXPECT_EQ(head.Columns, 11u);
    EXPECT_EQ(head.Rows, 5u);
    EXPECT_NEAR(GetReal48(head.North), 44 * Degree, 1e-12);
    EXPECT_NEAR(GetReal48(head.East), -179 * Degree, 1e-12);
    // The span is divided by the count minus one. Latitude: 4 degrees over 4 steps is 1 degree.
    // Longitude: 2 degrees over 10 steps is 0.2 degrees.
    EXPECT_NEAR(GetReal48(head.LatitudeResolution), 1 * Degree, 1e-12);
    EXPECT_NEAR(GetReal48(head.LongitudeResolution), 0.2 * Degree, 1e-12);
    // The angle times the radius 6378137 gives metres. East-west also scales by the cosine of the
    // middle latitude, 42 degrees.
    EXPECT_NEAR(GetReal48(head.NorthSouthGroundResolution), Degree * 6378137, 1e-6);
    EXPECT_NEAR(GetReal48(head.EastWestGroundResolution), 0.2 * Degree * 6378137 * std::cos(42 * Degree), 1e-6);
    EXPECT_EQ(head.FirstPiece.PieceLength, 10u + 18);
    // The first piece copies the record's four bounds: 24 bytes, at 6 bytes per value.
    EXPECT_EQ(std::memcmp(&head.FirstPiece.North, &head.North, 24), 0);
    EXPECT_EQ(head.FirstPiece.Columns, 11u);
    EXPECT_EQ(head.FirstPiece.Rows, 5u);
    // Room is left for one more 18-word raster piece header.
    EXPECT_GE(record.Bytes(), (10u + 134) * 2 + 36);
    EXPECT_NEAR(raster.GetLatitudeResolution(), Degree, 1e-15);

    // A single row or column takes the whole span.
    UIDRaster line;
    LoadCodes(line, 1, 1, [](int, int) { return 0; });
    line.SetBounds(0, 0, 2 * Degree, 3 * Degree);
    Block single(line.Serialize(KindCode));
    const auto& one = *reinterpret_cast<const RasterRecord*>(single.Words);
    EXPECT_NEAR(GetReal48(one.LatitudeResolution), 2 * Degree, 1e-12);
    EXPECT_NEAR(GetReal48(one.LongitudeResolution), 3 * Degree, 1e-12);
}

TEST(SplitRecords, ImageCutAndJoinAreExact)
{
    UIDImage image;
    LoadCodes(image, 20, 7, [](int x, int y) { return (x + 2 * y) % 4; });
    Block record(image.Serialize(KindCode));
    ASSERT_TRUE(record.Words);
    const std::vector<uint8_t> before = record.Copy();
    // Twenty columns round up to 3 words per row, and there are 7 rows.
    const std::size_t pixelWords = 3 * 7;

    ASSERT_TRUE(SplitImageRecord(record.Words, record.Bytes(), 4));
    const auto& head = *reinterpret_cast<const ImageRecord*>(record.Words);
    EXPECT_EQ(head.Head.Length, 50 + pixelWords + 10);
    // The first 4 rows take 12 words, so the second 10-word piece header starts at word 62. It is
    // followed by the last 3 rows of 3 words.
    EXPECT_EQ(head.Head.SplitOffset, 50u + 12);
    EXPECT_EQ(head.Pieces, 2u);
    EXPECT_EQ(head.FirstPiece.PieceLength, 10u + 12);
    EXPECT_EQ(head.FirstPiece.Rows, 4u);
    const auto& second = *reinterpret_cast<const ImagePieceHeader*>(record.Words + 62);
    EXPECT_EQ(second.PieceLength, 10u + 9);
    EXPECT_EQ(second.Columns, 20u);
    EXPECT_EQ(second.Rows, 3u);
    EXPECT_EQ(second.Reserved, 0u);
    EXPECT_EQ(second.FirstRow, 4u);
    // The rows after the cut follow the second header unchanged.
    EXPECT_EQ(std::memcmp(record.Words + 72, before.data() + 2 * 62, 2 * 9), 0);

    ASSERT_TRUE(JoinImageRecord(record.Words, record.Bytes()));
    // The join removes the second header and gives back every byte, spare room included.
    EXPECT_EQ(record.Copy(), before);
}

TEST(SplitRecords, RasterCutMovesTheBoundary)
{
    UIDRaster raster;
    LoadCodes(raster, 9, 6, [](int x, int y) { return (x * y) % 4; });
    raster.SetBounds(10 * Degree, 20 * Degree, 15 * Degree, 21 * Degree);
    Block record(raster.Serialize(KindCode));
    ASSERT_TRUE(record.Words);
    const std::vector<uint8_t> before = record.Copy();

    ASSERT_TRUE(SplitRasterRecord(record.Words, record.Bytes(), 2));
    const auto& head = *reinterpret_cast<const RasterRecord*>(record.Words);
    // Five degrees over 6 rows is 1 degree a row, so the cut after 2 rows lies at 12 degrees.
    const double boundary = 10 * Degree + 2 * Degree;  // south + 2 rows of 1 degree
    EXPECT_EQ(head.Head.Length, 134u + 12 + 18);
    // Nine columns take 2 words per row, so the first 2 rows end 4 words after the 134-word head.
    EXPECT_EQ(head.Head.SplitOffset, 134u + 4);
    EXPECT_EQ(head.FirstPiece.PieceLength, 18u + 4);
    EXPECT_EQ(head.FirstPiece.Rows, 2u);
    EXPECT_NEAR(GetReal48(head.FirstPiece.North), boundary, 1e-12);
    const auto& second = *reinterpret_cast<const RasterPieceHeader*>(record.Words + 138);
    EXPECT_EQ(second.PieceLength, 18u + 8);
    EXPECT_NEAR(GetReal48(second.North), 15 * Degree, 1e-12);
    // The second piece starts where the first now ends, with the same 6-byte value.
    EXPECT_EQ(std::memcmp(&second.South, &head.FirstPiece.North, 6), 0);
    EXPECT_EQ(std::memcmp(&second.West, &head.West, 12), 0);
    EXPECT_EQ(second.Columns, 9u);
    EXPECT_EQ(second.Rows, 4u);

    ASSERT_TRUE(JoinRasterRecord(record.Words, record.Bytes()));
    EXPECT_EQ(record.Copy(), before);
}

TEST(SplitRecords, BadRecordsAreLeftAlone)
{
    UIDImage image;
    LoadCodes(image, 16, 4, [](int x, int) { return x % 4; });
    Block record(image.Serialize(KindCode));
    ASSERT_TRUE(record.Words);
    const std::vector<uint8_t> before = record.Copy();
    auto& head = *reinterpret_cast<ImageRecord*>(record.Words);

    // A cut at 0 rows or at all 4 rows leaves one piece empty, so it is refused.
    EXPECT_FALSE(SplitImageRecord(record.Words, record.Bytes(), 0));
    EXPECT_FALSE(SplitImageRecord(record.Words, record.Bytes(), 4));
    EXPECT_FALSE(SplitRasterRecord(record.Words, record.Bytes(), 2));  // not a raster
    // The buffer is exactly the record, 50 words plus 2 words for each of 4 rows, with no room for
    // a second header.
    EXPECT_FALSE(SplitImageRecord(record.Words, 2 * (50 + 8), 2));    // no spare room
    EXPECT_EQ(record.Copy(), before);

    // Stated rows that the length does not hold.
    head.Rows = 400;
    // The stated rows no longer fit the record's length, so the split is refused.
    EXPECT_FALSE(SplitImageRecord(record.Words, record.Bytes(), 2));
    head.Rows = 4;

    // A second piece that disagrees with the first is not joined.
    ASSERT_TRUE(SplitImageRecord(record.Words, record.Bytes(), 1));
    const std::vector<uint8_t> split = record.Copy();
    // After a 1-row split the second piece should hold 3 rows.
    auto& second = *reinterpret_cast<ImagePieceHeader*>(record.Words + head.Head.SplitOffset);
    second.Rows = 2;
    EXPECT_FALSE(JoinImageRecord(record.Words, record.Bytes()));
    second.Rows = 3;
    head.Head.SplitOffset += 2;
    EXPECT_FALSE(JoinImageRecord(record.Words, record.Bytes()));
    head.Head.SplitOffset -= 2;
    // Refused joins leave the split record as it was.
    EXPECT_EQ(record.Copy(), split);
    ASSERT_TRUE(JoinImageRecord(record.Words, record.Bytes()));
    EXPECT_EQ(record.Copy(), before);

    // A one-piece record only loses its split offset.
    head.Head.SplitOffset = head.Head.Length;
    // The record was written with a split offset of 0, so joining gives back the exact original
    // bytes.
    ASSERT_TRUE(JoinImageRecord(record.Words, record.Bytes()));
    EXPECT_EQ(record.Copy(), before);
}
