// A tile of a vector map: a rectangle of latitude and longitude that owns
// the feature pieces falling into it and writes them behind a 32-byte head:
// u32 size in words, reserved real (0), largest display value, data box
// (north, south, east, west), u32 feature count.
#pragma once

#include "mapset/UID_FeatureV1.h"
#include "mapset/UID_PosExtent.h"

#include <cstdint>
#include <vector>

class UID_VectorTileV1
{
public:
    enum { HeadWords = 16 };

    UID_VectorTileV1();
    virtual ~UID_VectorTileV1();
    UID_VectorTileV1(const UID_VectorTileV1&) = delete;
    UID_VectorTileV1& operator=(const UID_VectorTileV1&) = delete;

    // Writes nothing when the room left is smaller than the tile.
    virtual uint16_t* Serialize(uint16_t* out, int room) const;

    // The tile's area, the box of (north, west) and (south, east); all four
    // 0 leave it empty, a tile covering everything. 0 after message 15.
    int SetBox(double north, double south, double west, double east);
    uint32_t GetSize() const { return m_Size; }
    int HasFeatures() const { return m_HasFeatures; }
    int GetBox(double* north, double* south, double* east, double* west) const;
    int GetDataBox(double* north, double* south, double* east, double* west) const;
    int Intersects(double north, double south, double east, double west) const;
    // Takes the feature over. Its five display-range values (most to least
    // detailed) may raise the tile's largest display value. A feature that
    // is not valid would write nothing: it is deleted instead of kept.
    void AddFeature(UID_FeatureV1* feature, const float values[5]);

    int GetFeatureCount() const { return static_cast<int>(m_Features.size()); }
    const UID_FeatureV1* GetFeature(int index) const { return m_Features[static_cast<std::size_t>(index)]; }
    float GetLargestDisplayValue() const { return m_LargestDisplayValue; }

private:
    uint32_t m_Size;
    int32_t m_HasFeatures;
    float m_ReservedValue;
    float m_LargestDisplayValue;
    UID_PosExtent m_DataBox;
    UID_PosExtent m_TileBox;
    std::vector<UID_FeatureV1*> m_Features;
};
