// The row form of a waypoint in the "Waypoint" table.
#include <cstdio>

#include "core/Preferences.h"

#include "mission/DBArchiver.h"
#include "mission/MissionText.h"
#include "mission/TableReading.h"
#include "mission/Waypoint.h"

namespace
{

// Every waypoint position is on WGS-84.
constexpr int Wgs84Ellipsoid = 1;

const std::string& Column(const WaypointField& field)
{
    return field.GetName();
}

// Reads a YES/NO cell into a 0/1 flag; false when the cell held something
// other than a flag (an empty cell is accepted and changes nothing).
bool ReadFlag(DBUnarchiver& unarchiver, const WaypointField& field, int& flag)
{
    int value = 0;
    if (unarchiver.GetBool(Column(field), &value))
    {
        flag = value ? 1 : 0;
        return true;
    }
    return !FailedOtherThanMissing(unarchiver);
}

// Both parts of a date and time; both reads always run.
bool ReadDateTime(DBUnarchiver& unarchiver, const WaypointField& date, const WaypointField& time,
                  ZuluDateTime& out)
{
    const int dateRead = unarchiver.GetDate(Column(date), out);
    const int timeRead = unarchiver.GetTime(Column(time), out);
    return dateRead && timeRead;
}

} // namespace

int Waypoint::Archive(DBArchiver& archiver) const
{
    int result = 1;
    result &= archiver.WriteString(Column(WaypointField::Name),
                                   FormatMissionText("%-*s", static_cast<int>(MissionNameLength), m_Name.c_str()));

    const int grid = archiver.GetPreferredGrid();
    const CoordinateGrid& gridName = grid == CoordGridPreference::MgrsOld  ? CoordinateGrid::MgrsOld
                                     : grid == CoordGridPreference::LatLon ? CoordinateGrid::LatLonDeg
                                                               : CoordinateGrid::MgrsNew;
    result &= archiver.WriteString(Column(WaypointField::CoordGrid), gridName.GetName());
    if (grid == CoordGridPreference::LatLon)
    {
        const LatLon degrees = m_Position.GetLatLon();
        result &= archiver.WriteDouble(Column(WaypointField::Latitude), degrees.latitude, "%+09.5f");
        result &= archiver.WriteDouble(Column(WaypointField::Longitude), degrees.longitude, "%+010.5f");
    }
    else
    {
        const MgrsReference reference = m_Position.ToMgrs(grid == CoordGridPreference::MgrsOld ? 1 : 0, Wgs84Ellipsoid);
        result &= archiver.WriteString(Column(WaypointField::Zone),
                                       FormatMissionText("%02u%c %c%c", static_cast<unsigned>(reference.zone),
                                                         reference.band, reference.column, reference.row));
        result &= archiver.WriteInt(Column(WaypointField::Easting), reference.easting, "%05d");
        result &= archiver.WriteInt(Column(WaypointField::Northing), reference.northing, "%05d");
    }
    result &= archiver.WriteString(Column(WaypointField::Datum), DatumIdentifier::WGD.GetName());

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
    if (m_Moving)
    {
        result &= archiver.WriteDate(Column(WaypointField::LastFixDate), m_LastFixTime);
        result &= archiver.WriteTime(Column(WaypointField::LastFixTime), m_LastFixTime);
    }
    result &= archiver.WriteDate(Column(WaypointField::ModDate), m_ModifiedTime);
    result &= archiver.WriteTime(Column(WaypointField::ModTime), m_ModifiedTime);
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
        result &= archiver.WriteFloat(Column(WaypointField::EHE), ehe, ehe < 10.0f ? "%3.1f" : "%3.0f");
        result &= archiver.WriteString(Column(WaypointField::EHEUnits), m_EHE.GetUnit()->GetName());
        result &= archiver.WriteFloat(Column(WaypointField::EPE), epe, epe < 10.0f ? "%3.1f" : "%3.0f");
        result &= archiver.WriteString(Column(WaypointField::EPEUnits), m_EPE.GetUnit()->GetName());
    }
    result &= archiver.WriteString(Column(WaypointField::Remark), m_Remark);
    return result;
}

int Waypoint::ReadMeasurement(Measurement& measurement, const std::string& valueColumn,
                              const std::string& unitsColumn, DBUnarchiver& unarchiver,
                              const Enumeration* unitAnchor, const Measurement& defaultMeasurement)
{
    float value = 0.0f;
    if (!unarchiver.GetFloat(valueColumn, &value))
    {
        measurement.Set(defaultMeasurement.GetUnit(), defaultMeasurement.GetValue());
        return 1;
    }
    std::string units;
    if (!unarchiver.GetString(unitsColumn, units))
        return 2;
    const Enumeration* unit = FindMissionConstant(unitAnchor, units);
    if (!unit)
        return 2;
    return measurement.Set(unit, value) ? 0 : 3;
}

ValidationResponse Waypoint::Unarchive(DBUnarchiver& unarchiver)
{
    ValidationResponse response(1, "");
    auto add = [&response](const char* message) { response.Merge(InvalidResponse(message)); };
    // The messages for a ReadMeasurement result of 3 and of 2.
    auto judge = [&add](int result, const char* invalidValue, const char* invalidUnits) {
        if (result == 3)
            add(invalidValue);
        else if (result == 2)
            add(invalidUnits);
        return result;
    };

    judge(ReadMeasurement(m_AlertRadius, Column(WaypointField::AlertRadius),
                          Column(WaypointField::AlertRadiusUnits), unarchiver, &DistanceUnit::Meters,
                          DefaultAlertRadius),
          "Invalid alert radius.", "Invalid alert radius units.");

    const int ehe = judge(ReadMeasurement(m_EHE, Column(WaypointField::EHE), Column(WaypointField::EHEUnits),
                                          unarchiver, &DistanceUnit::Meters, DefaultEHE),
                          "Invalid EHE.", "Invalid EHE units.");
    const int epe = judge(ReadMeasurement(m_EPE, Column(WaypointField::EPE), Column(WaypointField::EPEUnits),
                                          unarchiver, &DistanceUnit::Meters, DefaultEPE),
                          "Invalid EPE.", "Invalid EPE units.");
    m_HasPositionError = ehe == 0 && epe == 0 ? 1 : 0;
    if ((ehe == 0) != (epe == 0))
        add("Must provide both EPE and EHE or neither.");

    const int elevation =
        judge(ReadMeasurement(m_Elevation, Column(WaypointField::Elevation), Column(WaypointField::ElevUnits),
                              unarchiver, &ElevationUnit::Meters, DefaultElevation),
              "Invalid elevation.", "Invalid elevation units.");
    if (elevation == 0)
    {
        std::string text;
        const Enumeration* reference = nullptr;
        if (unarchiver.GetString(Column(WaypointField::ElevRef), text))
            reference = FindMissionConstant(&ElevationReference::MSL, text);
        if (!reference)
            add("Invalid elevation reference.");
        else if (!m_Elevation.SetReference(reference))
            response.Merge(m_Elevation.CheckReference(reference));
    }

    const bool speedRead =
        judge(ReadMeasurement(m_GroundSpeed, Column(WaypointField::GS), Column(WaypointField::GSUnits), unarchiver,
                              &SpeedUnit::Kph, DefaultGroundSpeed),
              "Invalid ground speed.", "Invalid ground speed units.") == 0;
    bool trackRead =
        judge(ReadMeasurement(m_GroundTrack, Column(WaypointField::Track), Column(WaypointField::TrackUnits),
                              unarchiver, &AngleUnit::Degrees, DefaultGroundTrack),
              "Invalid ground track.", "Invalid ground track units.") == 0;
    if (trackRead)
    {
        std::string text;
        const Enumeration* north = nullptr;
        if (unarchiver.GetString(Column(WaypointField::TrackNorthRef), text))
            north = FindMissionConstant(&NorthReference::TrueNorth, text);
        if (!north)
        {
            add("Invalid track north reference.");
            trackRead = false;
        }
        else if (!m_GroundTrack.SetNorthReference(north))
        {
            response.Merge(m_GroundTrack.CheckNorthReference(north));
            trackRead = false;
        }
    }
    m_HasGroundSpeedTrack = speedRead && trackRead ? 1 : 0;
    if (speedRead != trackRead)
        add("Must provide both ground speed and track or neither.");

    {
        std::string text;
        if (unarchiver.GetString(Column(WaypointField::IFFN), text))
        {
            const auto* identity =
                dynamic_cast<const WaypointIdentity*>(FindMissionConstant(&WaypointIdentity::Unknown, text));
            if (identity)
                m_Identity = identity;
            else
                add("Invalid WP identity.");
        }
        else if (FailedOtherThanMissing(unarchiver))
            add("Invalid WP identity.");
    }

    if (!ReadFlag(unarchiver, WaypointField::MovingWP, m_Moving))
        add("Invalid MWP value (must be YES or NO).");
    if (!ReadFlag(unarchiver, WaypointField::SAEnabled, m_SAEnabled))
        add("Invalid SA value (must be YES or NO).");

    if (m_Moving &&
        !ReadDateTime(unarchiver, WaypointField::LastFixDate, WaypointField::LastFixTime, m_LastFixTime))
        add("Invalid last fix date/time for moving WP.");

    if (!ReadDateTime(unarchiver, WaypointField::ModDate, WaypointField::ModTime, m_ModifiedTime))
    {
        // The error state is still that of the "ModTime" read.
        if (unarchiver.GetErrorCode() == DBUnarchiver::ErrorValueMissing)
            StampModifiedTime();
        else
            add("Invalid modification time.");
    }

    {
        std::string text;
        if (unarchiver.GetString(Column(WaypointField::MagvarType), text))
        {
            const Enumeration* type = FindMissionConstant(&MagvarType::None, text);
            if (!type || !m_Magvar.SetType(type))
                add("Invalid MAGVAR type.");
            else
            {
                const int read = ReadMeasurement(m_Magvar, Column(WaypointField::Magvar),
                                                 Column(WaypointField::MagvarUnits), unarchiver,
                                                 &MagvarUnit::Degrees, DefaultMagvar);
                if ((type == &MagvarType::Calculated && (read == 2 || read == 3)) ||
                    (type == &MagvarType::Local && read != 0))
                    add("Invalid MAGVAR value.");
            }
        }
        else if (FailedOtherThanMissing(unarchiver))
            add("Invalid MAGVAR type.");
    }

    {
        std::string name;
        if (!unarchiver.GetString(Column(WaypointField::Name), name))
            add("Invalid name.");
        else if (!SetName(name))
            response.Merge(ValidateName(name));
    }

    {
        std::string remark;
        if (unarchiver.GetString(Column(WaypointField::Remark), remark))
        {
            if (!SetRemark(remark))
                response.Merge(ValidateRemark(remark));
        }
        else if (FailedOtherThanMissing(unarchiver))
            add("Invalid remark.");
    }

    const Enumeration* grid = nullptr;
    {
        std::string text;
        if (unarchiver.GetString(Column(WaypointField::CoordGrid), text))
            grid = FindMissionConstant(&CoordinateGrid::MgrsNew, text);
        if (!grid)
            add("Invalid coordinate/grid reference.");
    }
    const Enumeration* datum = nullptr;
    {
        std::string text;
        if (unarchiver.GetString(Column(WaypointField::Datum), text))
            datum = FindMissionConstant(&DatumIdentifier::WGD, text);
        if (!datum)
            add("Invalid datum.");
    }
    if (grid)
        response.Merge(ReadPosition(unarchiver, grid, datum));
    return response;
}

ValidationResponse Waypoint::ReadPosition(DBUnarchiver& unarchiver, const Enumeration* grid, const Enumeration* datum)
{
    ValidationResponse response(1, "");
    auto add = [&response](const char* message) { response.Merge(InvalidResponse(message)); };

    if (grid == &CoordinateGrid::LatLonDeg)
    {
        double latitude = 0.0;
        double longitude = 0.0;
        const bool latitudeRead = unarchiver.GetDouble(Column(WaypointField::Latitude), &latitude) != 0;
        if (!latitudeRead)
            add("Invalid latitude.");
        const bool longitudeRead = unarchiver.GetDouble(Column(WaypointField::Longitude), &longitude) != 0;
        if (!longitudeRead)
            add("Invalid longitude.");
        if (latitudeRead && longitudeRead && datum)
        {
            const LatLon degrees{latitude, longitude};
            if (!m_Position.SetLatLon(degrees, datum))
                response.Merge(m_Position.CheckLatLon(degrees));
        }
        return response;
    }

    int easting = 0;
    int northing = 0;
    const bool eastingRead = unarchiver.GetInt(Column(WaypointField::Easting), &easting) != 0;
    if (!eastingRead)
        add("Invalid easting.");
    const bool northingRead = unarchiver.GetInt(Column(WaypointField::Northing), &northing) != 0;
    if (!northingRead)
        add("Invalid northing.");
    bool zoneRead = false;
    unsigned zone = 0;
    char band = 0;
    char column = 0;
    char row = 0;
    std::string text;
    if (!unarchiver.GetString(Column(WaypointField::Zone), text))
        add("Invalid grid zone.");
    else if (std::sscanf(text.c_str(), "%2u%c %c%c", &zone, &band, &column, &row) != 4)
        add("Invalid grid zone.");
    else
        zoneRead = true;
    if (eastingRead && northingRead && zoneRead && datum)
    {
        MgrsReference reference{static_cast<int>(zone), band, column, row, easting, northing};
        if (!m_Position.SetGrid(reference, grid, datum))
            response.Merge(m_Position.CheckGrid(reference, grid, datum));
    }
    return response;
}
