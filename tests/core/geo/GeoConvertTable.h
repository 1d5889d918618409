// Reference grid coordinates that GeoConvert computed for points all over
// the earth (see make_geoconvert_table.py), and a text form of a reference.
#pragma once

#include "core/CoordinateConversions.h"

#include <cstdio>
#include <string>

struct GeoConvertRow
{
    double lat, lon; // degrees
    int zone;        // 0 for the polar areas
    char hemisphere; // 'n' or 's'
    double easting, northing; // full grid metres
    const char* mgrs;         // at millimetre precision
};

static const GeoConvertRow GeoConvertTable[] = {
#include "geoconvert_table.inc"
};

inline std::string MgrsText(const MgrsReference& r)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d%c %c%c %05d %05d", r.zone, r.band, r.column, r.row,
                  r.easting, r.northing);
    return buffer;
}
