// Pictures in the receiver's grey levels.
//
// UIDImageBase turns a picture into receiver pixel words: any picture the
// imaging library opens (bitmap, GIF, JPEG, PNG, TIFF, EXIF, metafile), a
// bitmap file held in memory, or a 4-bit bitmap resource; it keeps a preview
// in the receiver's display colours. UIDImage writes image records, UIDRaster
// raster records with their geographic header, UIDIcon the inline icons of
// the vector records' symbol tables.
//
// Codes: 0 white (background), 1 light grey, 2 dark grey, 3 black, and for
// 3-bit icons 4 red. 2-bit codes go eight to a word from bits 15-14 down,
// 3-bit codes five to a word from bits 14-12 down; every row starts a new
// word; rows are stored from the bottom row of the picture to the top.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "mapset/records/DibImage.h"
#include "mapset/records/HeaderTexts.h"

namespace Gdiplus {
class Image;
}

class UIDImageBase
{
public:
    // Indices of the five colours in palettes: white, black, silver, grey, red.
    enum PaletteColour
    {
        White,
        Black,
        Silver,
        Grey,
        Red,
        PaletteColourCount
    };

    UIDImageBase();
    virtual ~UIDImageBase();
    UIDImageBase(const UIDImageBase&) = delete;
    UIDImageBase& operator=(const UIDImageBase&) = delete;

    // Reduces the picture (the clip region when given: left, top, right,
    // bottom, inclusive) to four grey levels by the quarters of its
    // luminance. With a progress window it receives WM_PROGRESS_RANGE and a
    // WM_PROGRESS_STEP per pixel row; a cancel flag set to non-zero stops the
    // conversion, and the result is false with the object invalid.
    virtual bool CreateFromImage(Gdiplus::Image* picture, const RECT* clip, HWND progress, const int* cancel);
    // 'bytes' is a bitmap file of 'count' bytes. Bytes that are not a bitmap
    // file within that count, or that the imaging library cannot read,
    // report message 9 (invalid map) and give false.
    virtual bool LoadFromBitmapMemory(const uint8_t* bytes, std::size_t count, const RECT* clip, HWND progress,
                                      const int* cancel);
    // False, without a message, when the file cannot be opened as a picture.
    virtual bool LoadFromFile(const std::wstring& path, const RECT* clip);
    // The bitmap resource 'id' of 'module' through CreateFromCImage; the
    // validity afterwards.
    virtual int LoadFromResource(HMODULE module, int id, const RECT* clip);
    virtual int IsValid() const { return m_Valid; }
    // 3 for 3-bit pixels, 0 for 2-bit pixels.
    virtual int GetColorDepthCode() const { return m_ThreeBit ? 3 : 0; }
    virtual int GetPixelWords() const { return m_PixelWordCount; }
    virtual uint32_t GetHeight() const { return m_Height; }
    virtual uint32_t GetWidth() const { return m_Width; }
    // Copies the pixel words when 'room' words can take them; returns the
    // pixel word count (0 and nothing copied otherwise).
    virtual int CopyPixels(uint16_t* destination, std::size_t room) const;

    // A 4-bit picture with its own colour table, without grey reduction and
    // without preview (icons): its white, black, silver, grey and red are
    // found in the colour table; values of other colours, and colours the
    // table lacks, give code 0. A picture that uses red becomes 3-bit.
    // Another depth reports message 5 (unsupported file type).
    int CreateFromCImage(const DibImage& picture, const RECT* clip);
    // Frees the pixel words and the preview; the object becomes invalid.
    void FreePixels();
    const DibImage* GetPreview() const { return m_Preview.get(); }
    const uint16_t* GetPixelData() const { return m_Pixels.get(); }
    // A 4-bit picture of 2-bit pixel words in the receiver's display colours:
    // entries 0 to 3 are (160, 160, 90), (100, 100, 56), (60, 60, 34) and
    // black for codes 0 to 3. Null when 'words' holds fewer than
    // ceil(width / 8) x height words or the picture cannot be made.
    static std::unique_ptr<DibImage> MakePreviewImage(uint32_t width, uint32_t height, const uint16_t* words,
                                                      std::size_t wordCount);

private:
    bool AllocatePixels(std::size_t words);
    void FindPaletteColours(const std::vector<RGBQUAD>& colors);
    bool UsesRedColour(const DibImage& picture, int x, int y, int width, int height) const;
    int CodeOf(int value) const;

    std::unique_ptr<uint16_t[]> m_Pixels;
    std::unique_ptr<DibImage> m_Preview;
    int m_PixelWordCount;
    uint32_t m_Width;
    uint32_t m_Height;
    int m_Valid;
    int m_ThreeBit;
    uint16_t m_PaletteIndex[PaletteColourCount];
    bool m_HasColour[PaletteColourCount];
};

// An icon of a vector record's symbol table: depth code with 0x80, width,
// height, then the pixel words.
class UIDIcon : public UIDImageBase
{
public:
    int GetPixelWords() const override;
    // Writes the icon when 'room' words can take it and returns the position
    // behind it; otherwise writes nothing and returns 'out'.
    virtual uint16_t* Serialize(uint16_t* out, std::size_t room) const;
};

class UIDImage : public UIDImageBase
{
public:
    virtual void SetName(const std::string& name) { m_Name = name; }
    virtual void GetName(std::string& name) const { name = m_Name; }
    // A zero-filled record block (one image piece header larger than the
    // record) holding the image record: name of at most 16 characters, one
    // piece. Null when the object is not valid, or after message 15 when the
    // block cannot be allocated. The caller owns the block (FreeRecordBlock).
    virtual uint16_t* Serialize(uint32_t kindCode) const;

protected:
    std::string m_Name;
};

class UIDRaster : public UIDImage
{
public:
    UIDRaster();

    // Pixel words + 109 once loaded through the raster's own
    // LoadFromBitmapMemory, 0 before.
    int GetPixelWords() const override;
    // A raster record (one raster piece header larger than the record),
    // with the resolutions derived from the bounds and the size. Null as for
    // the image.
    uint16_t* Serialize(uint32_t kindCode) const override;

    // The whole bitmap, without clip.
    bool LoadFromBitmapMemory(const uint8_t* bytes, std::size_t count, HWND progress, const int* cancel);
    using UIDImage::LoadFromBitmapMemory;

    // Radians.
    void SetBounds(double south, double west, double north, double east);
    void SetScale(uint32_t denominator) { m_Scale = denominator; }
    // At most 16 characters are kept; an empty text clears the flag bit.
    void SetSeriesId(const std::string& text);
    void SetDate(const std::string& text);
    void SetHorizontalDatum(const std::string& text);
    void SetVerticalDatum(const std::string& text);
    // A non-empty date keeps the angle, the rate (radians per year) and the
    // date; an empty one clears all three.
    void SetMagneticVariation(float angle, float annualRate, const std::string& date);

    uint16_t GetFlags() const { return m_Texts.GetFlags(); }
    // Resolutions of the last Serialize: radians per row and column, metres
    // per row and column.
    double GetLatitudeResolution() const { return m_LatitudeResolution; }
    double GetLongitudeResolution() const { return m_LongitudeResolution; }
    double GetNorthSouthGroundResolution() const { return m_NorthSouthGroundResolution; }
    double GetEastWestGroundResolution() const { return m_EastWestGroundResolution; }

private:
    double m_South;
    double m_West;
    double m_North;
    double m_East;
    mutable double m_LatitudeResolution;
    mutable double m_LongitudeResolution;
    mutable double m_NorthSouthGroundResolution;
    mutable double m_EastWestGroundResolution;
    uint32_t m_Scale;
    HeaderTexts m_Texts;  // with the flags word
    // Record words ahead of the record's last 25 words.
    int m_RecordWords;
};
