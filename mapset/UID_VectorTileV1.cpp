/*
 * Keeps a tile's owned features, their running size in words, and two boxes: the tile's area, used
 * only for overlap tests, and the box of the data actually added. AddFeature grows the size and
 * the data box as features arrive. Serialize then writes the 16-word head and each feature in the
 * order it was added.
 */
#include "mapset/UID_VectorTileV1.h"

#include "core/ReceiverReal.h"
#include "mapset/RecordWords.h"
#include "mapset/UID_PolyLineV1.h"

#include <memory>
#include <new>

// The size starts at the head alone, so a tile with no features still writes 16 words.
UID_VectorTileV1::UID_VectorTileV1()
    : m_Size(HeadWords), m_HasFeatures(0), m_ReservedValue(0), m_LargestDisplayValue(0)
{
}

UID_VectorTileV1::~UID_VectorTileV1()
{
    for (UID_FeatureV1* feature : m_Features)
        delete feature;
}

int UID_VectorTileV1::SetBox(double north, double south, double west, double east)
{
    try
    {
        m_Features.reserve(16);
    }
    catch (const std::bad_alloc&)
    {
        ReportMemoryFailure();
        // Swapping with an empty vector frees any storage the vector already holds.
        std::vector<UID_FeatureV1*>().swap(m_Features);
        return 0;
    }
    m_TileBox.Clear();
    // All four at 0 leave the box empty, and Intersects treats an empty box as overlapping
    // everything.
    if (north != 0 || south != 0 || west != 0 || east != 0)
        m_TileBox = BoxOfPositions(north, west, south, east);
    return 1;
}

int UID_VectorTileV1::GetBox(double* north, double* south, double* east, double* west) const
{
    return m_TileBox.Get(north, south, east, west);
}

int UID_VectorTileV1::GetDataBox(double* north, double* south, double* east, double* west) const
{
    return m_DataBox.Get(north, south, east, west);
}

int UID_VectorTileV1::Intersects(double north, double south, double east, double west) const
{
    return m_TileBox.Intersects(north, south, east, west);
}

void UID_VectorTileV1::AddFeature(UID_FeatureV1* feature, const float values[5])
{
    if (!feature)
        return;
    // The unique_ptr holds the feature until push_back succeeds, so an invalid feature, or a
    // push_back that throws, deletes it instead of leaking it.
    std::unique_ptr<UID_FeatureV1> owned(feature);
    if (!feature->IsValid())
        return;
    m_Features.push_back(feature);
    owned.release();
    m_Size += feature->GetSize();

    const int kind = feature->GetKind();
    double north = 0, south = 0, east = 0, west = 0;
    int hasBox = 0;
    if (kind == FeaturePoint || kind == FeaturePointLabel)
    {
        if (const UID_PointV1* point = dynamic_cast<const UID_PointV1*>(feature))
            m_DataBox.Add(point->GetLat(), point->GetLon());
    }
    else if (const UID_PointsV1* points = dynamic_cast<const UID_PointsV1*>(feature))
    {
        hasBox = points->GetBox(&north, &south, &east, &west);
    }
    else if (const UID_PolyLineV1* line = dynamic_cast<const UID_PolyLineV1*>(feature))
    {
        hasBox = line->GetBox(&north, &south, &east, &west);
    }
    // Adding both opposite corners makes the data box take in the feature's whole box.
    if (hasBox)
    {
        m_DataBox.Add(north, east);
        m_DataBox.Add(south, west);
    }
    for (int i = 0; i < 5; ++i)
        if (values[i] > m_LargestDisplayValue)
            m_LargestDisplayValue = values[i];
    m_HasFeatures = 1;
}

uint16_t* UID_VectorTileV1::Serialize(uint16_t* out, int room) const
{
    // A negative room, or one smaller than the whole tile, writes nothing and returns out
    // unchanged.
    if (room < 0 || m_Size > static_cast<uint32_t>(room))
        return out;
    uint16_t* p = PutU32(out, m_Size);
    FloatToReal32(&m_ReservedValue, p);
    p += 2;
    FloatToReal32(&m_LargestDisplayValue, p);
    p += 2;
    p = m_DataBox.Serialize(p);
    p = PutU32(p, static_cast<uint32_t>(m_Features.size()));
    for (const UID_FeatureV1* feature : m_Features)
        p = feature->Serialize(p, room - static_cast<int>(p - out));
    return p;
}
