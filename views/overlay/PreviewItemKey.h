// The key of one drawn item, kept in the per-pixel hit map: a map feature
// (kind 0: the preview's three feature words) or a mission item (kind 1:
// type 1 waypoint, 2 alert, 3 route, its number, and a route leg or area
// segment, 0 for the whole item).
#pragma once

#include <cstdint>

struct PreviewItemKey
{
    int32_t kind = 0;
    int32_t type = 0;
    int32_t number = 0;
    int32_t segment = 0;

    enum Kind : int32_t
    {
        MapFeature = 0,
        MissionItem = 1
    };
    enum Type : int32_t
    {
        Waypoint = 1,
        Alert = 2,
        Route = 3
    };

    void Clear() { kind = type = number = segment = 0; }
    void Set(int32_t k, int32_t a, int32_t b, int32_t c)
    {
        if (k != MapFeature && k != MissionItem)
            return;
        kind = k;
        type = a;
        number = b;
        segment = c;
    }
    bool IsEmpty() const { return IsValidKind() && type == 0 && number == 0 && segment == 0; }
    bool SameItem(const PreviewItemKey& other) const
    {
        if (kind != other.kind)
            return false;
        if (kind == MissionItem)
            return type == other.type && number == other.number;
        if (kind == MapFeature)
            return type == other.type && number == other.number && segment == other.segment;
        return false;
    }
    bool operator==(const PreviewItemKey& other) const
    {
        return kind == other.kind && IsValidKind() && type == other.type && number == other.number &&
               segment == other.segment;
    }
    bool operator!=(const PreviewItemKey& other) const
    {
        if (kind == other.kind && !IsValidKind())
            return false;
        return !(*this == other);
    }

private:
    bool IsValidKind() const { return kind == MapFeature || kind == MissionItem; }
};

static_assert(sizeof(PreviewItemKey) == 16, "four 32-bit words");
