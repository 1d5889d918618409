/*
 * Implements two segment editors for one geographic position. GridEditor keeps an MGRS reference
 * in six field objects: zone, band, column, row, easting and northing. LatLonEditor keeps latitude
 * and longitude magnitudes plus two hemisphere letter lists. Each constructor builds its fields,
 * clears them with ClearSegment(-1) and hands BuildSegmentTexts to SetSegments; later changes end
 * in Redisplay, which rebuilds the same texts for UpdateSegmentTexts. SetPosition converts a
 * degree position into the fields and GetPosition reads it back. In the grid editor, moving onto a
 * letter segment rebuilds that segment's letters from the zone and band already entered.
 */
#include "shell/controls/PositionEditor.h"

#include "core/QuendelError.h"
#include "core/ResourceString.h"
#include "core/TextFunctions.h"
#include "resources/resource.h"
#include "shell/controls/ControlBeep.h"

namespace {

// Grid editor segments.
enum : int {
    // Indexes into the list BuildSegmentTexts returns; 2, 5 and 7 are the single-space separators,
    // which is why the numbering skips them.
    kZone = 0, kBand = 1, kColumn = 3, kRow = 4, kEasting = 6, kNorthing = 8
};

bool IsGridLetter(int segment)
{
    return segment == kBand || segment == kColumn || segment == kRow;
}

// A list with no current letter (GetCurrentChar returns 0) shows a space, so the segment keeps its
// one-character width.
std::wstring LetterText(const ListField* list)
{
    const wchar_t c = list->GetCurrentChar();
    return std::wstring(1, c ? c : L' ');
}

} // namespace

// LatLonEditor::Construct reads letters 0 to 3 without a check, so a resource string shorter than
// four characters is replaced by the built-in letters.
std::wstring CompassLetters()
{
    std::wstring letters = LoadResourceString(IDS_COMPASS_LETTERS);
    if (letters.size() < 4)
        letters = L"NESW";
    return letters;
}

// ---- PositionEditor

PositionEditor::PositionEditor(HWND parent)
    : FieldEditor(parent, FieldEditorNoRect, FieldEditorEditStyle, FieldEditorEditExStyle, 0)
{
}

// A null pointer fails too; the bounds are inclusive, so 90 and -180 are accepted, and a NaN
// coordinate fails every comparison and is rejected.
bool PositionEditor::IsValidPosition(const LatLon* position)
{
    return position && position->latitude >= -90 && position->latitude <= 90 &&
           position->longitude >= -180 && position->longitude <= 180;
}

// ---- GridEditor

GridEditor::GridEditor(int lettering) : m_Lettering(lettering)
{
    Construct();
}

GridEditor::GridEditor(HWND parent, int lettering) : PositionEditor(parent), m_Lettering(lettering)
{
    Construct();
}

void GridEditor::Construct()
{
    // RebuildLetterList treats zone 0 as the polar case, which is why the range starts at 0 rather
    // than 1.
    m_Zone = new NumericField(0, 60, 0, 0, 1);
    m_Band = new ListField;
    m_Column = new ListField;
    m_Row = new ListField;
    m_Easting = new NumericField(0, 99999, 0, 0, 1);
    m_Northing = new NumericField(0, 99999, 0, 0, 1);
    // -1 reaches the default branch of ClearSegment and clears all six fields before the first
    // segment texts are built from them.
    ClearSegment(-1);
    SetSegments(BuildSegmentTexts());
}

// The editor owns the six fields made in Construct.
GridEditor::~GridEditor()
{
    delete m_Zone;
    delete m_Band;
    delete m_Column;
    delete m_Row;
    delete m_Easting;
    delete m_Northing;
}

ListField* GridEditor::LetterList(int segment) const
{
    switch (segment) {
    case kBand: return m_Band;
    case kColumn: return m_Column;
    case kRow: return m_Row;
    default: return nullptr;
    }
}

NumericField* GridEditor::NumberField(int segment) const
{
    switch (segment) {
    case kZone: return m_Zone;
    case kEasting: return m_Easting;
    case kNorthing: return m_Northing;
    default: return nullptr;
    }
}

FieldEditor::SegmentValue GridEditor::ValueOf(int segment) const
{
    // For a number segment only the first member is set, for a letter segment only the second, and
    // both are null for a separator.
    return SegmentValue{NumberField(segment), LetterList(segment)};
}

MgrsReference GridEditor::GetMgrsReference() const
{
    MgrsReference reference;
    // Adding 0.5 before truncating rounds the non-negative stored value to the nearest integer,
    // e.g. 12.6 becomes 13.
    reference.zone = static_cast<int>(m_Zone->GetValue() + 0.5);
    reference.band = static_cast<char>(m_Band->GetCurrentChar());
    reference.column = static_cast<char>(m_Column->GetCurrentChar());
    reference.row = static_cast<char>(m_Row->GetCurrentChar());
    reference.easting = static_cast<int>(m_Easting->GetValue() + 0.5);
    reference.northing = static_cast<int>(m_Northing->GetValue() + 0.5);
    return reference;
}

int GridEditor::SetPosition(const LatLon* position)
{
    if (!IsValidPosition(position))
        return 0;
    MgrsReference reference;
    // The fields hold degrees while LatLonToMgrs takes radians; the editor's own lettering is
    // passed through.
    LatLonToMgrs(position->latitude * DegreesToRadians, position->longitude * DegreesToRadians, 1,
                 MgrsPolarAuto, m_Lettering, &reference);
    m_Zone->SetValue(reference.zone);
    m_Easting->SetValue(reference.easting);
    m_Northing->SetValue(reference.northing);
    const char letters[] = {reference.band, reference.column, reference.row};
    ListField* lists[] = {m_Band, m_Column, m_Row};
    for (int i = 0; i < 3; ++i)
        lists[i]->SetCurrentIndex(lists[i]->AddChar(static_cast<unsigned char>(letters[i])));
    m_Modified = 0;
    Redisplay();
    return 1;
}

LatLon GridEditor::GetPosition()
{
    const MgrsReference reference = GetMgrsReference();
    double radians[2] = {0, 0};
    if (CheckMgrsRoundTrip(m_Lettering, 1, &reference, radians)) {
        MgrsReference moved;
        // The reference in the message is converted afresh from the radians GetPosition returns,
        // so it shows the position actually used.
        LatLonToMgrs(radians[0], radians[1], 1, MgrsPolarAuto, m_Lettering, &moved);
        ReportError(m_hWnd, QuendelError::PositionAdjusted, FormatMgrs(moved));
    }
    return LatLon{radians[0] * RadiansToDegrees, radians[1] * RadiansToDegrees};
}

// Separators 2, 5 and 7 hold nothing to clear; any other value, such as -1, clears every field.
void GridEditor::ClearSegment(int segment)
{
    switch (segment) {
    case kZone:
    case kEasting:
    case kNorthing:
        NumberField(segment)->Clear();
        break;
    case kBand:
    case kColumn:
    case kRow:
        LetterList(segment)->Reset();
        break;
    case 2:
    case 5:
    case 7:
        break;
    default:
        m_Zone->Clear();
        m_Band->Reset();
        m_Column->Reset();
        m_Row->Reset();
        m_Easting->Clear();
        m_Northing->Clear();
        break;
    }
}

// Chooses a range lo..hi into a 24-letter alphabet and lists only those letters. For example, zone
// 33 with band 'U' gives lo = ((33 - 1) % 3) * 8 = 16 and hi = 23; 'U' is at or after 'S', so the
// range narrows to 17..22. The zone and band are read from the fields as they stand.
void GridEditor::RebuildLetterList(int segment)
{
    ListField* list = LetterList(segment);
    if (!list)
        return;
    const MgrsReference reference = GetMgrsReference();
    const int zone = reference.zone;
    const char band = reference.band;

    char alphabet[24];
    int lo = 0, hi = 23;
    // Only the polar column uses the UPS alphabet; a polar row still takes the MGRS alphabet from
    // the else branch.
    if (zone == 0 && segment == kColumn) {
        CopyUpsAlphabet(alphabet);
        hi = 17;
    } else if (zone == 0 && segment == kBand) {
        const char polar[] = {'A', 'B', 'Y', 'Z'};
        for (int i = 0; i < 4; ++i)
            alphabet[i] = polar[i];
        hi = 3;
    } else {
        CopyMgrsAlphabet(alphabet);
    }

    if (segment == kBand) {
        if (zone > 0) {
            lo = 2;
            // Zones 32, 34 and 36 offer one band fewer than the other zones.
            hi = (zone == 32 || zone == 34 || zone == 36) ? 20 : 21;
        }
    } else if (segment == kColumn) {
        if (zone == 0) {
            switch (band) {
            case 'A': lo = 6; hi = 17; break;
            case 'B': lo = 0; hi = 11; break;
            case 'Y': lo = 11; hi = 17; break;
            // Any band other than 'A', 'B' or 'Y', including 'Z', takes the first seven UPS
            // letters.
            default: lo = 0; hi = 6; break;
            }
        } else {
            lo = ((zone - 1) % 3) * 8;
            hi = lo + 7;
            if (band <= 'H' || band >= 'S') {
                ++lo;
                --hi;
            }
            if (band <= 'E' || band >= 'W') {
                ++lo;
                --hi;
            }
            if (band == 'X' && zone >= 31 && zone <= 37) {
                if (zone > 31)
                    --lo;
                if (zone < 37)
                    ++hi;
            }
            if (band == 'V') {
                if (zone == 31)
                    hi = 3;
                if (zone == 32)
                    lo = 6;
            }
        }
    } else { // row
        lo = 0;
        if (zone == 0) {
            hi = band <= 'B' ? 23 : 13;
        } else {
            hi = 19;
            // Each special row index in 0..hi overwrites that alphabet slot with 'X', 'Y' or 'Z';
            // a negative index leaves the alphabet as it is.
            if (m_Lettering == MgrsLetteringOld) {
                short rows[3];
                GetOldLetteringSpecialRows(&reference, 1, rows);
                const char special[] = {'X', 'Y', 'Z'};
                for (int i = 0; i < 3; ++i)
                    if (rows[i] >= 0 && rows[i] <= hi)
                        alphabet[rows[i]] = special[i];
            }
        }
    }

    // The current letter is saved before Clear so it stays selected if it is still offered;
    // otherwise the first offered letter is selected.
    const wchar_t before = list->GetCurrentChar();
    list->Clear();
    int current = -1;
    for (int i = lo; i <= hi; ++i) {
        const int index = list->AddChar(static_cast<unsigned char>(alphabet[i]));
        if (current < 0 && static_cast<unsigned char>(alphabet[i]) == before)
            current = index;
    }
    list->SetCurrentIndex(current < 0 ? 0 : current);
}

std::vector<std::wstring> GridEditor::BuildSegmentTexts() const
{
    // Zone is two digits and easting and northing are five digits with a suffix, e.g. zone 7 shows
    // "07" and easting 4321 shows "04321e".
    return {FormatFieldInteger(L"%02u", static_cast<int>(m_Zone->GetValue() + 0.5)),
            LetterText(m_Band),
            L" ",
            LetterText(m_Column),
            LetterText(m_Row),
            L" ",
            FormatFieldInteger(L"%05de", static_cast<int>(m_Easting->GetValue() + 0.5)),
            L" ",
            FormatFieldInteger(L"%05dn", static_cast<int>(m_Northing->GetValue() + 0.5))};
}

void GridEditor::Redisplay()
{
    UpdateSegmentTexts(BuildSegmentTexts());
}

void GridEditor::RebuildIfEntered(int before)
{
    // The list is rebuilt only when the caret has moved onto a letter segment from another
    // segment, so keys handled within one segment keep its list.
    if (IsGridLetter(m_CurrentSegment) && m_CurrentSegment != before)
        RebuildLetterList(m_CurrentSegment);
}

LRESULT GridEditor::OnChar(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    // The character is upper-cased first so lower-case letters can match the lists; a result of 0
    // or less beeps.
    if (HandleValueChar(UpperCaseChar(static_cast<wchar_t>(wParam))) <= 0)
        ControlBeep();
    return 0;
}

LRESULT GridEditor::OnKeyDown(UINT message, WPARAM key, LPARAM lParam, BOOL& handled)
{
    const int before = m_CurrentSegment;
    LRESULT result;
    // When HandleValueKey returns false, its result is the message result and nothing is rebuilt
    // or redrawn.
    if (!HandleValueKey(message, key, lParam, handled, &result))
        return result;
    RebuildIfEntered(before);
    Redisplay();
    return 0;
}

LRESULT GridEditor::OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    const int before = m_CurrentSegment;
    const LRESULT result = FieldEditor::OnLButtonDown(message, wParam, lParam, handled);
    // Rebuilding is skipped while the editor has no segments.
    if (m_HasSegments)
        RebuildIfEntered(before);
    return result;
}

// ---- LatLonEditor

LatLonEditor::LatLonEditor()
{
    Construct();
}

LatLonEditor::LatLonEditor(HWND parent) : PositionEditor(parent)
{
    Construct();
}

void LatLonEditor::Construct()
{
    const std::wstring letters = CompassLetters();
    // The numeric fields hold magnitudes only (0..90 and 0..180); the sign lives in the hemisphere
    // lists, whose letters come from N E S W positions 0/2 and 1/3.
    m_Latitude = new NumericField(0, 90, 0, 5, 0.00001);
    m_LatitudeHemisphere = new ListField;
    // The indexes AddChar returns are kept so GetPosition and SetPosition compare list positions
    // rather than letters.
    m_North = m_LatitudeHemisphere->AddChar(letters[0]);
    m_South = m_LatitudeHemisphere->AddChar(letters[2]);
    m_Longitude = new NumericField(0, 180, 0, 5, 0.00001);
    m_LongitudeHemisphere = new ListField;
    m_East = m_LongitudeHemisphere->AddChar(letters[1]);
    m_West = m_LongitudeHemisphere->AddChar(letters[3]);
    ClearSegment(-1);
    SetSegments(BuildSegmentTexts());
}

LatLonEditor::~LatLonEditor()
{
    delete m_Latitude;
    delete m_LatitudeHemisphere;
    delete m_Longitude;
    delete m_LongitudeHemisphere;
}

FieldEditor::SegmentValue LatLonEditor::ValueOf(int segment) const
{
    return SegmentValue{segment == 0 ? m_Latitude : segment == 3 ? m_Longitude : nullptr,
                        segment == 1 ? m_LatitudeHemisphere : segment == 4 ? m_LongitudeHemisphere : nullptr};
}

LatLon LatLonEditor::GetPosition()
{
    LatLon position;
    position.latitude = m_Latitude->GetValue();
    // South or west negates the magnitude, e.g. 33.5 with the south letter gives -33.5.
    if (m_LatitudeHemisphere->GetCurrentIndex() == m_South)
        position.latitude = -position.latitude;
    position.longitude = m_Longitude->GetValue();
    if (m_LongitudeHemisphere->GetCurrentIndex() == m_West)
        position.longitude = -position.longitude;
    return position;
}

int LatLonEditor::SetPosition(const LatLon* position)
{
    if (!IsValidPosition(position))
        return 0;
    // Zero counts as north and east.
    m_LatitudeHemisphere->SetCurrentIndex(position->latitude >= 0 ? m_North : m_South);
    m_LongitudeHemisphere->SetCurrentIndex(position->longitude >= 0 ? m_East : m_West);
    m_Latitude->SetValue(position->latitude < 0 ? -position->latitude : position->latitude);
    m_Longitude->SetValue(position->longitude < 0 ? -position->longitude : position->longitude);
    m_Modified = 0;
    Redisplay();
    return 1;
}

void LatLonEditor::ClearSegment(int segment)
{
    switch (segment) {
    case 0: m_Latitude->Clear(); break;
    case 1: m_LatitudeHemisphere->Reset(); break;
    case 2: break;
    case 3: m_Longitude->Clear(); break;
    case 4: m_LongitudeHemisphere->Reset(); break;
    default:
        m_Latitude->Clear();
        m_LatitudeHemisphere->Reset();
        m_Longitude->Clear();
        m_LongitudeHemisphere->Reset();
        break;
    }
}

std::vector<std::wstring> LatLonEditor::BuildSegmentTexts() const
{
    // Latitude pads to two integer digits and longitude to three, e.g. 7.5 shows "07.50000°" and
    // "007.50000°".
    return {FormatFieldNumber(L"%08.5f\u00B0", m_Latitude->GetValue()),
            LetterText(m_LatitudeHemisphere),
            L" ",
            FormatFieldNumber(L"%09.5f\u00B0", m_Longitude->GetValue()),
            LetterText(m_LongitudeHemisphere)};
}

void LatLonEditor::Redisplay()
{
    UpdateSegmentTexts(BuildSegmentTexts());
}

LRESULT LatLonEditor::OnChar(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    // Unlike GridEditor::OnChar, a rejected character does not beep.
    HandleValueChar(UpperCaseChar(static_cast<wchar_t>(wParam)));
    return 0;
}

LRESULT LatLonEditor::OnKeyDown(UINT message, WPARAM key, LPARAM lParam, BOOL& handled)
{
    // The editor has no dependent letter lists, so the key goes straight to ValueKeyDown with no
    // rebuild.
    return ValueKeyDown(message, key, lParam, handled);
}
