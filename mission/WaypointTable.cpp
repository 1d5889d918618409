// The row form of a waypoint in the "Waypoint" table.
#include <cstdio>

#include "core/Preferences.h"

#include "mission/DBArchiver.h"
#include "mission/MissionText.h"
#include "mission/TableReading.h"
#include "mission/Waypoint.h"
#include "resources/resource.h"

namespace
{

// Every waypoint position is on WGS-84.
constexpr int Wgs84Ellipsoid = 1;

// A field's column in the table is the field's own name, so every read and write below reaches the
// row through it.
const std::string& Column(const WaypointField& field)
{
    return field.GetName();
}

// Reads a YES/NO cell into a 0/1 flag; false when the cell held something
// other than a flag (an empty cell is accepted and changes nothing).
bool ReadFlag(DBUnarchiver& unarchiver, const WaypointField& field, int& flag)
{
    // The value starts at 0 so that a read that stores nothing leaves no garbage behind.
    int value = 0;
    if (unarchiver.GetBool(Column(field), &value))
    {
        // Any nonzero value the unarchiver returns is stored as 1, so the flag only ever holds 0
        // or 1.
        flag = value ? 1 : 0;
        return true;
    }
    // Whether the failure was a missing value or something else is judged from the unarchiver's
    // error state after the failed read.
    return !FailedOtherThanMissing(unarchiver);
}

// Both parts of a date and time; both reads always run.
bool ReadDateTime(DBUnarchiver& unarchiver, const WaypointField& date, const WaypointField& time,
                  ZuluDateTime& out)
{
    // Both parts write into the same out value. The time is read after the date even when the date
    // failed, so the unarchiver's error state afterwards is that of the time read. Unarchive
    // depends on this when it checks for a missing modification time.
    const int dateRead = unarchiver.GetDate(Column(date), out);
    const int timeRead = unarchiver.GetTime(Column(time), out);
    return dateRead && timeRead;
}

} // namespace

// Each write is ANDed into the result, so a single failed write makes the result 0, but the later
// columns are still written.
int Waypoint::Archive(DBArchiver& archiver) const
{
    int result = 1;
    // The name is left-justified and padded with spaces to MissionNameLength characters.
    result &= archiver.WriteString(Column(WaypointField::Name),
                                   FormatMissionText("%-*s", static_cast<int>(MissionNameLength), m_Name.c_str()));

    // Any preference other than MgrsOld or LatLon writes the new MGRS grid. The grid name written
    // here is what Unarchive reads to pick the position columns.
    const int grid = archiver.GetPreferredGrid();
    const CoordinateGrid& gridName = grid == CoordGridPreference::MgrsOld  ? CoordinateGrid::MgrsOld
                                     : grid == CoordGridPreference::LatLon ? CoordinateGrid::LatLonDeg
                                                               : CoordinateGrid::MgrsNew;
    result &= archiver.WriteString(Column(WaypointField::CoordGrid), gridName.GetName());
    if (grid == CoordGridPreference::LatLon)
    {
        const LatLon degrees = m_Position.GetLatLon();
        // The widths keep columns fixed, for example a latitude of 5.25 becomes "+05.25000" and a
        // longitude of -71.5 becomes "-071.50000".
        result &= archiver.WriteDouble(Column(WaypointField::Latitude), degrees.latitude, "%+09.5f");
        result &= archiver.WriteDouble(Column(WaypointField::Longitude), degrees.longitude, "%+010.5f");
    }
    else
    {
        // The first argument is 1 only for the old MGRS grid.
        const MgrsReference reference = m_Position.ToMgrs(grid == CoordGridPreference::MgrsOld ? 1 : 0, Wgs84Ellipsoid);
        // The zone cell has a layout that ReadPosition's sscanf parses back, for example zone 18,
        // band T, column W, row L becomes "18T WL".
        result &= archiver.WriteString(Column(WaypointField::Zone),
                                       FormatMissionText("%02u%c %c%c", static_cast<unsigned>(reference.zone),
                                                         reference.band, reference.column, reference.row));
        result &= archiver.WriteInt(Column(WaypointField::Easting), reference.easting, "%05d");
        result &= archiver.WriteInt(Column(WaypointField::Northing), reference.northing, "%05d");
    }
    // The datum is always written as WGD, whatever the position was set with.
    result &= archiver.WriteString(Column(WaypointField::Datum), DatumIdentifier::WGD.GetName());

    // For example an elevation of 152 is written as "+00152".
    result &= archiver.WriteFloat(Column(WaypointField::Elevation), m_Elevation.GetValue(), "%+06.0f");
    result &= archiver.WriteString(Column(WaypointField::ElevRef), m_Elevation.GetReference()->GetName());
    result &= archiver.WriteString(Column(WaypointField::ElevUnits), AbbreviationOf(m_Elevation.GetUnit()));
    result &= archiver.WriteString(Column(WaypointField::IFFN), m_Identity->GetAbbreviation());
    result &= archiver.WriteBool(Column(WaypointField::SAEnabled), m_SAEnabled);
    result &= archiver.WriteFloat(Column(WaypointField::AlertRadius), m_AlertRadius.GetValue(), "%6.1f");
    result &= archiver.WriteString(Column(WaypointField::AlertRadiusUnits), m_AlertRadius.GetUnit()->GetName());
    result &= archiver.WriteFloat(Column(WaypointField::Magvar), m_Magvar.GetValue(), "%+06.1f");
    result &= archiver.WriteString(Column(WaypointField::MagvarType), AbbreviationOf(m_Magvar.GetType()));
    result &= archiver.WriteString(Column(WaypointField::MagvarUnits), AbbreviationOf(m_Magvar.GetUnit()));
    result &= archiver.WriteBool(Column(WaypointField::MovingWP), m_Moving);
    // Last-fix columns are written only for moving waypoints, and Unarchive reads them back only
    // when the moving flag is set.
    if (m_Moving)
    {
        result &= archiver.WriteDate(Column(WaypointField::LastFixDate), m_LastFixTime);
        result &= archiver.WriteTime(Column(WaypointField::LastFixTime), m_LastFixTime);
    }
    result &= archiver.WriteDate(Column(WaypointField::ModDate), m_ModifiedTime);
    result &= archiver.WriteTime(Column(WaypointField::ModTime), m_ModifiedTime);
    // Speed and track are written only as a pair under the flag. Unarchive sets the flag again
    // only when both read cleanly.
    if (m_HasGroundSpeedTrack)
    {
        result &= archiver.WriteFloat(Column(WaypointField::GS), m_GroundSpeed.GetValue(), "% 3.0f");
        result &= archiver.WriteString(Column(WaypointField::GSUnits), m_GroundSpeed.GetUnit()->GetName());
        result &= archiver.WriteFloat(Column(WaypointField::Track), m_GroundTrack.GetValue(), "%05.1f");
        result &= archiver.WriteString(Column(WaypointField::TrackUnits), AbbreviationOf(m_GroundTrack.GetUnit()));
        result &= archiver.WriteString(Column(WaypointField::TrackNorthRef),
                                       m_GroundTrack.GetNorthReference()->GetName());
    }
    if (m_HasPositionError)
    {
        const float ehe = m_EHE.GetValue();
        const float epe = m_EPE.GetValue();
        // Values under 10 keep one decimal and larger ones keep none, for example 4.5 becomes
        // "4.5" and 12 becomes " 12".
        result &= archiver.WriteFloat(Column(WaypointField::EHE), ehe, ehe < 10.0f ? "%3.1f" : "%3.0f");
        result &= archiver.WriteString(Column(WaypointField::EHEUnits), m_EHE.GetUnit()->GetName());
        result &= archiver.WriteFloat(Column(WaypointField::EPE), epe, epe < 10.0f ? "%3.1f" : "%3.0f");
        result &= archiver.WriteString(Column(WaypointField::EPEUnits), m_EPE.GetUnit()->GetName());
    }
    result &= archiver.WriteString(Column(WaypointField::Remark), m_Remark);
    return result;
}

// Result codes are 0 when value and unit were stored, 1 when the value cell could not be read and
// the default was installed, 2 when the units cell is unreadable or not a known unit, and 3 when
// the measurement refused the value. On 2 and 3 the measurement keeps what it held before.
int Waypoint::ReadMeasurement(Measurement& measurement, const std::string& valueColumn,
                              const std::string& unitsColumn, DBUnarchiver& unarchiver,
                              const Enumeration* unitAnchor, const Measurement& defaultMeasurement)
{
    float value = 0.0f;
    if (!unarchiver.GetFloat(valueColumn, &value))
    {
        // The outcome of installing the default is not checked.
        measurement.Set(defaultMeasurement.GetUnit(), defaultMeasurement.GetValue());
        return 1;
    }
    std::string units;
    if (!unarchiver.GetString(unitsColumn, units))
        return 2;
    // The unit is looked up among the constants anchored at unitAnchor, so units of the wrong kind
    // are not found.
    const Enumeration* unit = FindMissionConstant(unitAnchor, units);
    if (!unit)
        return 2;
    return measurement.Set(unit, value) ? 0 : 3;
}

ValidationResponse Waypoint::Unarchive(DBUnarchiver& unarchiver)
{
    // The response starts valid, and every problem is merged into it while reading goes on. One
    // call therefore reports all the bad cells of a row, not just the first.
    ValidationResponse response(1, "");
    auto add = [&response](unsigned textId) { response.Merge(InvalidResponse(textId)); };
    // The messages for a ReadMeasurement result of 3 and of 2.
    auto judge = [&add](int result, unsigned invalidValue, unsigned invalidUnits) {
        // A result of 1 adds no message, because an absent value simply leaves the default in
        // place.
        if (result == 3)
            add(invalidValue);
        else if (result == 2)
            add(invalidUnits);
        return result;
    };

    judge(ReadMeasurement(m_AlertRadius, Column(WaypointField::AlertRadius),
                          Column(WaypointField::AlertRadiusUnits), unarchiver, &DistanceUnit::Meters,
                          DefaultAlertRadius),
          IDS_MISSION_INVALID_ALERT_RADIUS, IDS_MISSION_INVALID_ALERT_RADIUS_UNITS);

    const int ehe = judge(ReadMeasurement(m_EHE, Column(WaypointField::EHE), Column(WaypointField::EHEUnits),
                                          unarchiver, &DistanceUnit::Meters, DefaultEHE),
                          IDS_WP_INVALID_EHE, IDS_WP_INVALID_EHE_UNITS);
    const int epe = judge(ReadMeasurement(m_EPE, Column(WaypointField::EPE), Column(WaypointField::EPEUnits),
                                          unarchiver, &DistanceUnit::Meters, DefaultEPE),
                          IDS_WP_INVALID_EPE, IDS_WP_INVALID_EPE_UNITS);
    // The position-error flag needs both values read cleanly. With EHE at 0 and EPE at 1, the flag
    // is 0 and the pair message is added. When both are absent, the flag is 0 and no message is
    // added.
    m_HasPositionError = ehe == 0 && epe == 0 ? 1 : 0;
    if ((ehe == 0) != (epe == 0))
        add(IDS_WP_EPE_EHE_PAIR);

    const int elevation =
        judge(ReadMeasurement(m_Elevation, Column(WaypointField::Elevation), Column(WaypointField::ElevUnits),
                              unarchiver, &ElevationUnit::Meters, DefaultElevation),
              IDS_WP_INVALID_ELEVATION, IDS_WP_INVALID_ELEVATION_UNITS);
    // The reference is read only for a cleanly read elevation, so a defaulted elevation keeps its
    // existing reference.
    if (elevation == 0)
    {
        const Enumeration* reference =
            ReadMissionConstant(unarchiver, Column(WaypointField::ElevRef), &ElevationReference::MSL);
        if (!reference)
            add(IDS_WP_INVALID_ELEVATION_REFERENCE);
        else if (!m_Elevation.SetReference(reference))
            response.Merge(m_Elevation.CheckReference(reference));
    }

    const bool speedRead =
        judge(ReadMeasurement(m_GroundSpeed, Column(WaypointField::GS), Column(WaypointField::GSUnits), unarchiver,
                              &SpeedUnit::Kph, DefaultGroundSpeed),
              IDS_WP_INVALID_GROUND_SPEED, IDS_WP_INVALID_GROUND_SPEED_UNITS) == 0;
    bool trackRead =
        judge(ReadMeasurement(m_GroundTrack, Column(WaypointField::Track), Column(WaypointField::TrackUnits),
                              unarchiver, &AngleUnit::Degrees, DefaultGroundTrack),
              IDS_WP_INVALID_GROUND_TRACK, IDS_WP_INVALID_GROUND_TRACK_UNITS) == 0;
    // A north reference that is unreadable or refused counts as a failed track, so the pair flag
    // stays 0 and the pair message below can fire.
    if (trackRead)
    {
        const Enumeration* north =
            ReadMissionConstant(unarchiver, Column(WaypointField::TrackNorthRef), &NorthReference::TrueNorth);
        if (!north)
        {
            add(IDS_WP_INVALID_TRACK_NORTH_REFERENCE);
            trackRead = false;
        }
        else if (!m_GroundTrack.SetNorthReference(north))
        {
            response.Merge(m_GroundTrack.CheckNorthReference(north));
            trackRead = false;
        }
    }
    m_HasGroundSpeedTrack = speedRead && trackRead ? 1 : 0;
    // The pair message fires only when exactly one of the two read; when both fail, only their own
    // messages appear.
    if (speedRead != trackRead)
        add(IDS_WP_SPEED_TRACK_PAIR);

    {
        std::string text;
        if (unarchiver.GetString(Column(WaypointField::IFFN), text))
        {
            // The cast keeps only constants that really are identities. A missing cell leaves the
            // current identity untouched.
            const auto* identity =
                dynamic_cast<const WaypointIdentity*>(FindMissionConstant(&WaypointIdentity::Unknown, text));
            if (identity)
                m_Identity = identity;
            else
                add(IDS_WP_INVALID_IDENTITY);
        }
        else if (FailedOtherThanMissing(unarchiver))
            add(IDS_WP_INVALID_IDENTITY);
    }

    // The moving flag must be read before the last-fix check below, which depends on it.
    if (!ReadFlag(unarchiver, WaypointField::MovingWP, m_Moving))
        add(IDS_WP_INVALID_MOVING_FLAG);
    if (!ReadFlag(unarchiver, WaypointField::SAEnabled, m_SAEnabled))
        add(IDS_WP_INVALID_SA_FLAG);

    if (m_Moving &&
        !ReadDateTime(unarchiver, WaypointField::LastFixDate, WaypointField::LastFixTime, m_LastFixTime))
        add(IDS_WP_INVALID_LAST_FIX);

    // A missing modification time is replaced by the current time, while any other failure is
    // reported.
    if (!ReadDateTime(unarchiver, WaypointField::ModDate, WaypointField::ModTime, m_ModifiedTime))
    {
        // The error state is still that of the "ModTime" read.
        if (unarchiver.GetErrorCode() == DBUnarchiver::ErrorValueMissing)
            StampModifiedTime();
        else
            add(IDS_WP_INVALID_MODIFICATION_TIME);
    }

    {
        std::string text;
        // The magvar type must be stored before the value, so the value columns are read only
        // after SetType succeeds.
        if (unarchiver.GetString(Column(WaypointField::MagvarType), text))
        {
            const Enumeration* type = FindMissionConstant(&MagvarType::None, text);
            if (!type || !m_Magvar.SetType(type))
                add(IDS_WP_INVALID_MAGVAR_TYPE);
            else
            {
                const int read = ReadMeasurement(m_Magvar, Column(WaypointField::Magvar),
                                                 Column(WaypointField::MagvarUnits), unarchiver,
                                                 &MagvarUnit::Degrees, DefaultMagvar);
                // A calculated magvar accepts an absent value (result 1) but rejects bad cells. A
                // local magvar needs its value read cleanly.
                if ((type == &MagvarType::Calculated && (read == 2 || read == 3)) ||
                    (type == &MagvarType::Local && read != 0))
                    add(IDS_WP_INVALID_MAGVAR_VALUE);
            }
        }
        else if (FailedOtherThanMissing(unarchiver))
            add(IDS_WP_INVALID_MAGVAR_TYPE);
    }

    {
        std::string name;
        // The name is required, so even a missing cell is reported. A refused name is explained by
        // ValidateName.
        if (!unarchiver.GetString(Column(WaypointField::Name), name))
            add(IDS_MISSION_INVALID_NAME);
        else if (!SetName(name))
            response.Merge(ValidateName(name));
    }

    {
        std::string remark;
        // The remark is optional, and only failures other than a missing cell are reported.
        if (unarchiver.GetString(Column(WaypointField::Remark), remark))
        {
            if (!SetRemark(remark))
                response.Merge(ValidateRemark(remark));
        }
        else if (FailedOtherThanMissing(unarchiver))
            add(IDS_WP_INVALID_REMARK);
    }

    // Grid and datum are looked up with their default constants as anchors.
    const Enumeration* grid =
        ReadMissionConstant(unarchiver, Column(WaypointField::CoordGrid), &CoordinateGrid::MgrsNew);
    if (!grid)
        add(IDS_WP_INVALID_GRID);
    const Enumeration* datum = ReadMissionConstant(unarchiver, Column(WaypointField::Datum), &DatumIdentifier::WGD);
    if (!datum)
        add(IDS_WP_INVALID_DATUM);
    // Without a known grid there is no way to tell which position columns apply, so the position
    // is skipped. A null datum is still passed on so the column reads get checked.
    if (grid)
        response.Merge(ReadPosition(unarchiver, grid, datum));
    return response;
}

// Any grid other than LatLonDeg is read as MGRS columns.
ValidationResponse Waypoint::ReadPosition(DBUnarchiver& unarchiver, const Enumeration* grid, const Enumeration* datum)
{
    ValidationResponse response(1, "");
    auto add = [&response](unsigned textId) { response.Merge(InvalidResponse(textId)); };
    // The outcome of a read that must succeed; a failed one gives the text.
    auto required = [&add](int read, unsigned textId) {
        if (!read)
            add(textId);
        // The text is added on failure, and the read's success is returned so the caller can
        // decide whether to store.
        return read != 0;
    };

    if (grid == &CoordinateGrid::LatLonDeg)
    {
        double latitude = 0.0;
        double longitude = 0.0;
        // Both reads run even when the first fails, so each bad column gets its own message.
        const bool latitudeRead =
            required(unarchiver.GetDouble(Column(WaypointField::Latitude), &latitude), IDS_WP_INVALID_LATITUDE);
        const bool longitudeRead =
            required(unarchiver.GetDouble(Column(WaypointField::Longitude), &longitude), IDS_WP_INVALID_LONGITUDE);
        // A null datum skips the store without a message here, since the caller has already
        // reported it.
        if (latitudeRead && longitudeRead && datum)
        {
            const LatLon degrees{latitude, longitude};
            // When the position refuses the coordinates, CheckLatLon supplies the reason.
            if (!m_Position.SetLatLon(degrees, datum))
                response.Merge(m_Position.CheckLatLon(degrees));
        }
        return response;
    }

    int easting = 0;
    int northing = 0;
    const bool eastingRead =
        required(unarchiver.GetInt(Column(WaypointField::Easting), &easting), IDS_WP_INVALID_EASTING);
    const bool northingRead =
        required(unarchiver.GetInt(Column(WaypointField::Northing), &northing), IDS_WP_INVALID_NORTHING);
    unsigned zone = 0;
    char band = 0;
    char column = 0;
    char row = 0;
    std::string text;
    // The zone cell must yield all four conversions, for example "18T WL" gives 18, T, W and L.
    // The space in the format also matches any run of whitespace.
    const bool zoneRead =
        required(unarchiver.GetString(Column(WaypointField::Zone), text) &&
                     std::sscanf(text.c_str(), "%2u%c %c%c", &zone, &band, &column, &row) == 4,
                 IDS_WP_INVALID_GRID_ZONE);
    if (eastingRead && northingRead && zoneRead && datum)
    {
        // The fields follow MgrsReference's order: zone, band, column, row, easting, northing.
        MgrsReference reference{static_cast<int>(zone), band, column, row, easting, northing};
        if (!m_Position.SetGrid(reference, grid, datum))
            response.Merge(m_Position.CheckGrid(reference, grid, datum));
    }
    return response;
}
