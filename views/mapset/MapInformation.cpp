/*
 * Shows one map set object's properties in a three-column report list and writes in-place edits
 * back into that object's record. OnShowObject is called directly or through a posted
 * WM_MAPINFO_SHOWOBJECT. It fetches the record from the TessarySet, rebuilds the rows from RowsOf
 * only when the object type changes, and lets WriteValues fill the value column through
 * RecordView. An edit starts in OnBeginLabelEdit, which puts a MagVarEditor or an EditControl on
 * the list's edit box and then m_EditKeys over both. OnEndLabelEdit writes through WriteRow or the
 * magnetic variation path, releases the editors and posts a show message so the pane is rewritten
 * from the record. m_Record, m_ObjectType and m_ObjectIndex tie these steps together, and a zero
 * m_ObjectType makes every edit refused and makes the next object rebuild its rows.
 */
#include "views/mapset/MapInformation.h"

#include "core/NavigationGeometry.h"
#include "core/ResourceString.h"
#include "core/TextFunctions.h"
#include "mapset/document/TessarySet.h"
#include "resources/resource.h"
#include "shell/controls/EditControl.h"
#include "shell/controls/MagVarEditor.h"
#include "views/mapset/ListControl.h"
#include "views/mapset/RecordFields.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Subitem indices, which also name the columns in the order array that Create sets.
enum Column
{
    ValueColumn = 0,
    TitleColumn = 1,
    FillerColumn = 2,
};

// One pane row: editable is stored as the item's lParam (1 or 0) for IsRowEditable and marks the
// title with "*", while kind, mask, minimum and maximum go to the EditControl that edits the row.
struct PaneRow
{
    bool editable;
    const char* title;
    int kind;
    const char* mask;
    double minimum;
    double maximum;
};

const char* const NameMask = "cccccccccccccccc";  // 16
const char* const DateMask = "dd-mmm-yyyy";

// Vector maps show the first 14 rows, raster maps all 17.
const PaneRow MapRows[] = {
    {true, "Name", EditKindSelectAll, NameMask, 0, 0},
    {false, "Type", EditKindDecimal, "", 0, 0},
    {false, "Size", EditKindDecimal, "", 0, 0},
    {true, "Date", EditKindDate, DateMask, 0, 0},
    {true, "Series ID", EditKindSelectAll, NameMask, 0, 0},
    {true, "Horizontal Datum/Ellipsoid", EditKindSelectAll, "ccc", 0, 0},
    {true, "Vertical Datum", EditKindSelectAll, "ccc", 0, 0},
    {true, "Magnetic Variation", EditKindDecimal, "nnn.n\xB0" "c", 0, 180},
    {true, "MagVar Date", EditKindDate, DateMask, 0, 0},
    {true, "MagVar Angle Rate", EditKindDecimal, "nnnnnnnn", -180, 180},
    {false, "Maximum Latitude (WGS-84)", EditKindDecimal, "", 0, 0},
    {false, "Minimum Latitude (WGS-84)", EditKindDecimal, "", 0, 0},
    {false, "Maximum Longitude (WGS-84)", EditKindDecimal, "", 0, 0},
    {false, "Minimum Longitude (WGS-84)", EditKindDecimal, "", 0, 0},
    {false, "Scale", EditKindDecimal, "", 0, 0},
    {false, "Latitude Scale (rads/pixel)", EditKindDecimal, "", 0, 0},
    {false, "Longitude Scale (rads/pixel)", EditKindDecimal, "", 0, 0},
};
// These counts must stay in step with MapRows, since WriteValues fills rows 10 to 16 by number and
// writes raster rows 14 to 16 only for raster maps.
constexpr int VectorRowCount = 14;
constexpr int RasterRowCount = 17;

const PaneRow ImageRows[] = {
    {true, "Name", EditKindSelectAll, NameMask, 0, 0},
    {false, "Type", EditKindDecimal, "", 0, 0},
    {false, "Size", EditKindDecimal, "", 0, 0},
    {false, "Width (pixels)", EditKindDecimal, "", 0, 0},
    {false, "Height (pixels)", EditKindDecimal, "", 0, 0},
};
// Image rows 3 and 4 are likewise written by number in WriteValues.
constexpr int ImageRowCount = 5;

// Indices into MapRows, shared by vector and raster maps; only the rows that the editing code or
// the text table names have enumerators.
enum MapRow
{
    NameRow = 0,
    TypeRow = 1,
    SizeRow = 2,
    DateRow = 3,
    SeriesIdRow = 4,
    HorizontalDatumRow = 5,
    VerticalDatumRow = 6,
    MagVarRow = 7,
    MagVarDateRow = 8,
    AnnualRateRow = 9,
};

// The text fields of maps: row, byte offset and the flag bit that says the
// field is present.
struct TextRow
{
    int row;
    std::size_t offset;
    uint16_t flag;
};
// The magnetic variation date shares FlagMagneticVariation with the angle, so one flag marks both
// as present; WriteRow uses this table only for the date, series and datum rows and handles
// MagVarDateRow itself.
const TextRow MapTextRows[] = {
    {DateRow, DateByte, FlagDate},
    {SeriesIdRow, SeriesIdByte, FlagSeriesId},
    {HorizontalDatumRow, HorizontalDatumByte, FlagHorizontalDatum},
    {VerticalDatumRow, VerticalDatumByte, FlagVerticalDatum},
    {MagVarDateRow, MagVarDateByte, FlagMagneticVariation},
};

// The row table and row count of an object type, with nullptr and a count of 0 for any other type,
// which OnShowObject answers with the not-available message.
const PaneRow* RowsOf(int type, int* count)
{
    switch (type) {
    case MapObjectVector:
        *count = VectorRowCount;
        return MapRows;
    case MapObjectRaster:
        *count = RasterRowCount;
        return MapRows;
    case MapObjectImage:
        *count = ImageRowCount;
        return ImageRows;
    default:
        *count = 0;
        return nullptr;
    }
}

// The wide format handed to MagVarEditor, with the same number layout as MagVarText.
const wchar_t* const MagVarFormat = L"%05.1f\u00B0%c";
constexpr double Pi = 3.14159265358979323846;
constexpr double DegreesPerRadian = 180.0 / Pi;

// Output longer than 63 characters is cut by snprintf rather than overrunning the buffer.
std::string Printf(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The size of the angle, zero-padded to five characters with one decimal, then the mark and E for
// zero or more or W below zero; -12.34 gives a text starting 012.3 and ending W.
std::string MagVarText(double degrees)
{
    char text[64];
    std::snprintf(text, sizeof text, "%05.1f\xB0%c", std::fabs(degrees), degrees >= 0 ? 'E' : 'W');
    return text;
}

// The word count is capped at INT_MAX because the formatter takes an int.
std::string KilobytesOfWords(uint32_t words)
{
    char text[64];
    FormatWordCountAsKilobytes(static_cast<int>(std::min<uint32_t>(words, INT_MAX)), text, sizeof text, 2);
    return text;
}

// A corner of a vector map's box on the receiver's sphere, in degrees of
// latitude and longitude on the WGS-84 ellipsoid.
void SphereCornerToWgs84(double latitude, double longitude, double* outLatitude, double* outLongitude)
{
    const double latLon[2] = {latitude, longitude};
    double surface[3] = {};
    SphericalToGeodeticAtSurface(latLon, 1, surface);
    double geodetic[3] = {};
    // The surface conversion's third component, negated and narrowed to float, is the height
    // handed to the full conversion; only the first two components of its result are used, as
    // radians turned into degrees.
    SphericalToGeodetic(latLon, static_cast<float>(-surface[2]), 1, geodetic);
    *outLatitude = geodetic[0] * DegreesPerRadian;
    *outLongitude = geodetic[1] * DegreesPerRadian;
}

// Today's UTC date as day-MON-year, like 05-JAN-2007.
std::string TodayText()
{
    static const char* const Months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    SYSTEMTIME now = {};
    GetSystemTime(&now);
    char text[32];
    // wMonth is clamped to 1..12 before indexing, so an out-of-range value cannot read past
    // Months.
    std::snprintf(text, sizeof text, "%02u-%s-%04u", static_cast<unsigned>(now.wDay),
                  Months[std::min<unsigned>(std::max<unsigned>(now.wMonth, 1), 12) - 1],
                  static_cast<unsigned>(now.wYear));
    return text;
}

} // namespace

// m_EditKeys uses alternate message map 1, so while it subclasses the edit box its WM_KEYDOWN
// messages go to OnEditKeyDown.
MapInformation::MapInformation(TessarySet* mapSet) : m_MapSet(mapSet), m_EditKeys(this, 1)
{
    HDC screen = ::GetDC(nullptr);
    if (screen) {
        // Column widths scale by the screen's pixels per inch over 96, so 144 gives 1.5; without a
        // screen DC the scale stays 1.0.
        m_DpiScaleX = GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
        ::ReleaseDC(nullptr, screen);
    }
}

MapInformation::~MapInformation()
{
    // The edit box subclasses are undone before the list that owns the box is destroyed.
    ReleaseEditors();
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL MapInformation::Create(HWND parent, const RECT& rect, int id)
{
    const int width = rect.right - rect.left;
    const RECT place = {0, 0, width, rect.bottom - rect.top};
    if (!CreateReportList(*this, parent, place, id, LVS_EDITLABELS | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER))
        return 0;
    struct
    {
        const char* title;
        int width;
        int format;
    } const columns[] = {
        {"Value", static_cast<int>(120 * m_DpiScaleX), LVCFMT_LEFT},
        {"Property", static_cast<int>(170 * m_DpiScaleX), LVCFMT_LEFT},
        {" ", static_cast<int>(std::max(width - 290, 1) * m_DpiScaleX), LVCFMT_CENTER},
    };
    for (int i = 0; i < 3; ++i) {
        LVCOLUMNA column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = columns[i].format;
        column.cx = columns[i].width;
        column.pszText = const_cast<char*>(columns[i].title);
        column.iSubItem = i;
        SendMessage(LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
    // The title is shown left of the value while the value stays subitem 0, the item text that the
    // list's label editing changes.
    int order[3] = {TitleColumn, ValueColumn, FillerColumn};
    SendMessage(LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(order));
    FitFillerColumn();
    // Starts with the single not-available row, so the pane is never empty and m_ObjectType is 0
    // before any object is shown.
    OnShowObject(MapInfoNoObject);
    SetListColours(m_hWnd);
    return 1;
}

void MapInformation::Show(int nCmdShow)
{
    ShowWindow(nCmdShow);
}

// ---- Rows

void MapInformation::SetItemText(int row, int column, const std::string& text)
{
    SetListItemText(m_hWnd, row, column, text.c_str());
}

std::string MapInformation::GetValueText(int row) const
{
    return GetListItemText(m_hWnd, row, ValueColumn);
}

std::string MapInformation::GetTitleText(int row) const
{
    return GetListItemText(m_hWnd, row, TitleColumn);
}

bool MapInformation::IsRowEditable(int row) const
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    // A row that does not exist fails LVM_GETITEMA and counts as not editable; otherwise the
    // lParam set by BuildRows or ShowMessageRow decides.
    if (!::SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return false;
    return item.lParam != 0;
}

void MapInformation::FitFillerColumn()
{
    ::FitFillerColumn(m_hWnd, FillerColumn);
}

void MapInformation::ShowMessageRow(unsigned stringId)
{
    // Clearing the type and record makes OnBeginLabelEdit refuse every edit and makes the next
    // shown object rebuild its rows, even if it has the type shown before.
    m_ObjectType = 0;
    m_Record = nullptr;
    SendMessage(LVM_DELETEALLITEMS);
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.pszText = const_cast<char*>("");
    item.lParam = 0;
    SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    SetItemText(0, TitleColumn, LoadResourceStringA(stringId));
}

void MapInformation::BuildRows(int type)
{
    SendMessage(LVM_DELETEALLITEMS);
    int count = 0;
    const PaneRow* rows = RowsOf(type, &count);
    // Each row is inserted at its own index in order, so row i holds table entry i; an editable
    // row's title gets "*", as in "Name*".
    for (int row = 0; row < count; ++row) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = row;
        item.pszText = const_cast<char*>("");
        item.lParam = rows[row].editable ? 1 : 0;
        SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        SetItemText(row, TitleColumn, std::string(rows[row].title) + (rows[row].editable ? "*" : ""));
    }
}

void MapInformation::WriteValues()
{
    // Assumes m_Record is set and the rows were built for this type; the size row shows the
    // header's Length, a count of words, in kilobytes.
    const RecordView record(m_Record);
    const int type = record.Type();
    SetItemText(NameRow, ValueColumn, record.Name());
    SetItemText(TypeRow, ValueColumn, ObjectTypeName(type));
    SetItemText(SizeRow, ValueColumn, KilobytesOfWords(reinterpret_cast<const MapObjectHeader*>(m_Record)->Length));
    // Images stop after their width and height rows, 3 and 4.
    if (type == MapObjectImage) {
        SetItemText(3, ValueColumn, std::to_string(static_cast<int>(record.U32(ImageWidthByte))));
        SetItemText(4, ValueColumn, std::to_string(static_cast<int>(record.U32(ImageHeightByte))));
        return;
    }

    const uint16_t flags = record.Flags();
    const std::string notAvailable = LoadResourceStringA(IDS_NOT_AVAILABLE);
    for (const TextRow& text : MapTextRows)
        SetItemText(text.row, ValueColumn, (flags & text.flag) ? record.Text(text.offset) : notAvailable);
    // The angle is stored in radians as a 32-bit real; 0.1 radians shows as a text starting 005.7
    // and ending E.
    SetItemText(MagVarRow, ValueColumn,
                (flags & FlagMagneticVariation) ? MagVarText(record.Real32(MagVarByte) * DegreesPerRadian)
                                                : notAvailable);
    // The yearly rate is also stored in radians and shown signed with one decimal, so 0.01 radians
    // gives +0.6.
    SetItemText(AnnualRateRow, ValueColumn,
                (flags & FlagAnnualRate) ? Printf("%+4.1f\xB0", record.Real32(AnnualRateByte) * DegreesPerRadian)
                                         : notAvailable);

    double north, south, east, west;
    // A vector map's box is four 32-bit reals: offsets 0 and 4 are taken as north and south, 8 and
    // 12 as east and west, and each corner is converted from the sphere to WGS-84; raster bounds
    // are 48-bit reals in radians.
    if (type == MapObjectVector) {
        SphereCornerToWgs84(record.Real32(VectorBoxByte), record.Real32(VectorBoxByte + 8), &north, &east);
        SphereCornerToWgs84(record.Real32(VectorBoxByte + 4), record.Real32(VectorBoxByte + 12), &south, &west);
    } else {
        north = record.Real48(RasterNorthByte) * DegreesPerRadian;
        south = record.Real48(RasterSouthByte) * DegreesPerRadian;
        west = record.Real48(RasterWestByte) * DegreesPerRadian;
        east = record.Real48(RasterEastByte) * DegreesPerRadian;
    }
    SetItemText(10, ValueColumn, FormatLatitude(north));
    SetItemText(11, ValueColumn, FormatLatitude(south));
    SetItemText(12, ValueColumn, FormatLongitude(east));
    SetItemText(13, ValueColumn, FormatLongitude(west));
    // Rows 14 to 16 exist only for raster maps, so vector maps skip them.
    if (type == MapObjectRaster) {
        SetItemText(14, ValueColumn, ScaleText(record.U32(RasterScaleByte)));
        SetItemText(15, ValueColumn, Printf("%8.6f", record.Real48(LatitudeScaleByte)));
        SetItemText(16, ValueColumn, Printf("%8.6f", record.Real48(LongitudeScaleByte)));
    }
}

LRESULT MapInformation::OnShowObject(LPARAM index)
{
    // Redraw is off while rows are deleted and rebuilt, then one full invalidation paints the
    // result.
    SendMessage(WM_SETREDRAW, FALSE);
    if (index == MapInfoNoObject) {
        ShowMessageRow(IDS_INFORMATION_NOT_AVAILABLE);
    } else if (index == MapInfoMultipleObjects) {
        ShowMessageRow(IDS_MULTIPLE_ITEMS_SELECTED);
    } else {
        // The index is kept even if the object then turns out unreadable; OnEndLabelEdit posts it
        // back to redisplay the object after an edit.
        m_ObjectIndex = static_cast<int>(index);
        uint16_t* record = nullptr;
        // Negative indices and ones beyond int range make no GetObject call and are shown as not
        // available.
        const int type = m_MapSet && index >= 0 && index <= INT_MAX
                             ? m_MapSet->GetObject(static_cast<int>(index), &record)
                             : 0;
        int rows = 0;
        if (!record || !RowsOf(type, &rows)) {
            ShowMessageRow(IDS_INFORMATION_NOT_AVAILABLE);
        } else {
            m_Record = record;
            // Rows are rebuilt only on a type change: moving between two raster maps only rewrites
            // values, while moving from a vector map to a raster map rebuilds 17 rows in place of
            // 14.
            if (type != m_ObjectType) {
                m_ObjectType = static_cast<int16_t>(type);
                BuildRows(type);
            }
            WriteValues();
        }
    }
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate(TRUE);
    return 1;
}

LRESULT MapInformation::OnShowObjectMessage(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // Any other wParam is left unhandled, so the message map goes on looking for a handler.
    if (wParam != MapInfoShowObject) {
        handled = FALSE;
        return 0;
    }
    return OnShowObject(lParam);
}

// ---- Editing

void MapInformation::ReleaseEditors()
{
    // The key subclass was put on last, over the editor, so it is taken off first; its handle is
    // cleared even if unsubclassing fails.
    if (m_EditKeys.m_hWnd)
        m_EditKeys.UnsubclassWindow(TRUE);
    m_EditKeys.m_hWnd = nullptr;
    if (m_MagVarEditor) {
        m_MagVarEditor->Detach();
        delete m_MagVarEditor;
        m_MagVarEditor = nullptr;
    }
    if (m_EditControl) {
        m_EditControl->UnsubclassWindow(TRUE);
        delete m_EditControl;
        m_EditControl = nullptr;
    }
    // With no saved procedure, OnEditKeyDown passes every key on.
    m_LabelEditProc = nullptr;
}

LRESULT MapInformation::OnBeginLabelEdit(NMLVDISPINFOA* info)
{
    const int row = info->item.iItem;
    // TRUE refuses the edit: no object, no record, a negative row, a read-only row, or a row past
    // the type's table.
    if (m_ObjectType == 0 || !m_Record || row < 0 || !IsRowEditable(row))
        return TRUE;
    int count = 0;
    const PaneRow* rows = RowsOf(m_ObjectType, &count);
    if (row >= count)
        return TRUE;
    // Editors left from an earlier edit are released before new ones go on the box.
    ReleaseEditors();
    HWND edit = reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL));
    if (!edit)
        return TRUE;
    // The box's procedure is saved before any editor subclasses it, so Enter and Esc can be sent
    // straight to the list's own handling.
    m_LabelEditProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(edit, GWLP_WNDPROC));
    // Only maps have a magnetic variation row; it gets a MagVarEditor limited to -180..180, seeded
    // with the stored angle in degrees when the flag says one is present.
    if (m_ObjectType != MapObjectImage && row == MagVarRow) {
        m_MagVarEditor = new MagVarEditor(-180, 180, 0, MagVarFormat);
        m_MagVarEditor->Attach(edit);
        const RecordView record(m_Record);
        if (record.Flags() & FlagMagneticVariation)
            m_MagVarEditor->SetValue(record.Real32(MagVarByte) * DegreesPerRadian);
    } else {
        const PaneRow& paneRow = rows[row];
        // Every other editable row gets an EditControl set up from its PaneRow.
        m_EditControl = new EditControl(edit, paneRow.kind, paneRow.mask, paneRow.minimum, paneRow.maximum);
    }
    // Enter and Esc end the edit whatever the editor makes of them.
    m_EditKeys.SubclassWindow(edit);
    // FALSE lets the list go on with the edit.
    return FALSE;
}

LRESULT MapInformation::OnEditKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // Keys other than Enter and Esc, and any key after the editors were released, stay unhandled
    // and reach the editors' procedures.
    if ((wParam != VK_RETURN && wParam != VK_ESCAPE) || !m_LabelEditProc) {
        handled = FALSE;
        return 0;
    }
    // The list's own edit procedure ends the edit (and may free the editors).
    const WNDPROC proc = m_LabelEditProc;
    return ::CallWindowProcW(proc, m_EditKeys.m_hWnd, msg, wParam, lParam);
}

LRESULT MapInformation::OnEndLabelEdit(NMLVDISPINFOA* info)
{
    const int row = info->item.iItem;
    const char* text = info->item.pszText;
    // The result starts refused; a null text (a cancelled edit) or an empty one writes nothing.
    LRESULT accepted = FALSE;
    if (text && text[0] && m_Record && m_ObjectType != 0) {
        // The angle comes from the editor's value, not from the typed text.
        if (m_ObjectType != MapObjectImage && row == MagVarRow && m_MagVarEditor) {
            const double degrees = m_MagVarEditor->GetValue();
            // When no variation was stored yet, the date is set to today's UTC date, since the one
            // flag marks both angle and date as present.
            if (!(RecordView(m_Record).Flags() & FlagMagneticVariation)) {
                m_DateText = TodayText();
                WriteTextField(m_Record, MagVarDateByte, m_DateText);
            }
            // Degrees go back to radians, so 10 degrees is stored as about 0.1745.
            WriteReal32(m_Record, MagVarByte, static_cast<float>(degrees / DegreesPerRadian));
            SetFlags(m_Record, FlagMagneticVariation);
            if (m_MapSet)
                m_MapSet->SetModified();
            accepted = TRUE;
        } else {
            // Every other row, including the variation row when no MagVarEditor is attached, goes
            // through WriteRow.
            accepted = WriteRow(row, text) ? TRUE : FALSE;
        }
    }
    // The posted message rewrites the pane from the record after the list has finished the edit,
    // so the row shows the stored, formatted value rather than the typed text.
    ReleaseEditors();
    PostMessage(WM_MAPINFO_SHOWOBJECT, MapInfoShowObject, m_ObjectIndex);
    return accepted;
}

bool MapInformation::WriteRow(int row, const char* text)
{
    if (!m_Record || !text)
        return false;
    // The copy the writers take: at most 79 characters.
    char buffer[80] = {};
    // lstrcpynA copies at most 79 characters and a terminator into the buffer.
    lstrcpynA(buffer, text, sizeof buffer);
    const std::string value = buffer;
    if (m_ObjectType == MapObjectImage) {
        // For images only the name can be written.
        if (row != NameRow)
            return false;
        WriteTextField(m_Record, ImageNameByte, value);
    } else if (m_ObjectType == MapObjectVector || m_ObjectType == MapObjectRaster) {
        switch (row) {
        case NameRow:
            WriteTextField(m_Record, MapNameByte, value);
            break;
        case DateRow:
        case SeriesIdRow:
        case HorizontalDatumRow:
        case VerticalDatumRow:
            // The date, series and datum rows write their text at the table's offset and set their
            // presence flag.
            for (const TextRow& field : MapTextRows)
                if (field.row == row) {
                    WriteTextField(m_Record, field.offset, value);
                    SetFlags(m_Record, field.flag);
                }
            break;
        case MagVarDateRow:
            // Without the flag the angle field is zeroed first, since setting the shared flag
            // would otherwise show whatever the field held.
            if (!(RecordView(m_Record).Flags() & FlagMagneticVariation))
                WriteReal32(m_Record, MagVarByte, 0.0f);
            WriteTextField(m_Record, MagVarDateByte, value);
            SetFlags(m_Record, FlagMagneticVariation);
            break;
        case AnnualRateRow:
            // The text is read as degrees and stored in radians; "0.5" gives about 0.0087, and
            // text that is not a number gives 0.
            WriteReal32(m_Record, AnnualRateByte, static_cast<float>(std::atof(buffer) / DegreesPerRadian));
            SetFlags(m_Record, FlagAnnualRate);
            break;
        // Type, size, the bounds and scale rows, and the variation row have no text writer here.
        default:
            return false;
        }
    } else {
        return false;
    }
    // The map set is marked modified only after a write.
    if (m_MapSet)
        m_MapSet->SetModified();
    return true;
}

// ---- Messages

LRESULT MapInformation::OnHeaderNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    // Header notifications go to the shared filler handling, given the filler column's index.
    return FillerHeaderNotify(*this, lParam, FillerColumn, handled);
}

LRESULT MapInformation::OnSize(UINT, WPARAM, LPARAM, BOOL&)
{
    // The filler column is refit to the new width.
    FitFillerColumn();
    return 0;
}
