/*
 * Edits one waypoint in a dialog, always through a heap working copy: given a waypoint, the
 * constructor copies it and sets m_CreateMode; otherwise FillNumberList loads the copy from the
 * mission database. OnInitDialog builds the field editors and fills the combos, then gets the
 * database from the root owner and fills the number list, which loads the copy into the controls.
 * Field handlers change only the copy and usually call LoadControls, which raises m_Loading so
 * handlers ignore the notifications its own writes cause. OK and Apply store the copy under
 * m_Number. Editors and images are freed by ReleaseEditors, which nulls each pointer, so its calls
 * at close, on destroy and in the destructor free each one once.
 */
#include "missionedit/dialogs/WaypointPropertiesDlg.h"

#include "core/Enumeration.h"
#include "core/Preferences.h"
#include "core/QuendelError.h"
#include "core/TextFunctions.h"
#include "framework/CString.h"
#include "framework/Module.h"
#include "mission/MissionDatabase.h"
#include "mission/MissionText.h"
#include "missionedit/VocabularyCombo.h"
#include "missionedit/dialogs/PropertiesDialogText.h"
#include "missionedit/pages/WaypointTabPage.h"
#include "shell/controls/DistanceEditor.h"
#include "shell/controls/EditControl.h"
#include "shell/controls/MagVarEditor.h"
#include "shell/controls/PositionEditor.h"
#include "shell/controls/ShellMessages.h"

#include <string>

namespace {

// Identity icons are square, this many pixels a side.
constexpr int IdentityImageSize = 18;
// Initial capacity of the identity image list.
constexpr int IdentityImageCount = 17;
// Image of identity value 0; the four identities follow it.
constexpr int FirstIdentityImage = 5;
// Pixels of this colour in the loaded strip become transparent through the mask.
constexpr COLORREF IdentityImageGround = RGB(192, 192, 192);
// Text colour of the usage line while the waypoint is in use; OnCtlColorStatic applies it.
constexpr COLORREF InUseColor = RGB(255, 0, 0);
// Upper bound of the alert radius editor, whatever the radius unit.
constexpr double MaxDistance = 9999.9;

// Display formats pad with spaces, focus formats with zeros. Elevation 42 shows as "+00042", and
// radius 5.0 as "   5.0", or "0005.0" while focused.
const wchar_t* const ElevationFormat = L"%+06.0f";
const wchar_t* const RadiusFormat = L"%6.1f";
const wchar_t* const RadiusFocusFormat = L"%06.1f";
// Speed 7 shows as "  7", and as "007" while focused.
const wchar_t* const SpeedFormat = L"% 3.0f";
const wchar_t* const SpeedFocusFormat = L"%03.0f";
const wchar_t* const TrackFormat = L"%05.1f\u00B0";
const wchar_t* const MagvarFormat = L"%05.1f\u00B0%c";
// Shown in the speed and track editors when the waypoint has no ground speed or track.
const wchar_t* const NoValue = L"--";
// Number list items: waypoint 7 reads "007".
const char* const NumberFormat = "%03u";

// An EPE or EHE: one decimal below 10, then the unit's abbreviation.
std::string PositionErrorText(const PositionError& error)
{
    // A value of 3.5 gives "3.5" and 12.4 gives " 12", each followed by the unit abbreviation.
    const double value = error.GetValue();
    return FormatMissionText(value < 10 ? "%3.1f" : "%3.0f", value) + AbbreviationOf(error.GetUnit());
}

// The controls hidden in the simple layout: 1213, the radius editor, 1215
// and 1216 to 1241 (the other editors among them).
bool IsAdvancedControl(int id)
{
    // Only the id range is tested, so any control whose id falls between these two counts as
    // advanced.
    return id >= IDC_ALERT_RADIUS_LABEL && id <= IDC_WPT_FIX_TIME;
}

} // namespace

// The grid preference is read once here; it chooses the position editor type and the grid name
// shown.
WaypointPropertiesDlg::WaypointPropertiesDlg(int number, const Waypoint* waypoint)
    : m_Number(number), m_CoordGrid(GetCoordGridPreference())
{
    // With a waypoint given, the dialog edits a copy of it under a number that has no waypoint
    // yet; without one, FillNumberList loads the copy from the database.
    if (waypoint) {
        m_CreateMode = 1;
        m_WorkingCopy = new Waypoint(*waypoint);
    }
}

// The destructor owns the working copy; editors already released at close are null by now and are
// skipped.
WaypointPropertiesDlg::~WaypointPropertiesDlg()
{
    ReleaseEditors();
    delete m_WorkingCopy;
}

// ---- Opening

LRESULT WaypointPropertiesDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    CenterWindow(GetParent());

    // Icons come from this list in ShowIdentityIcon; ReleaseEditors destroys it.
    m_IdentityImages = ::ImageList_Create(IdentityImageSize, IdentityImageSize, ILC_MASK | ILC_COLOR16,
                                          IdentityImageCount, 0);
    // If the strip fails to load, the list stays empty.
    if (HBITMAP strip = ::LoadBitmapW(CAtlModule::Get().GetResourceInstance(),
                                      MAKEINTRESOURCEW(IDB_MISSION_TOOL_IMAGES))) {
        ::ImageList_AddMasked(m_IdentityImages, strip, IdentityImageGround);
        ::DeleteObject(strip);
    }
    ::ImageList_SetBkColor(m_IdentityImages, CLR_NONE);

    // m_ViewDelta is the gap between the right and bottom edges of the two toggle buttons' screen
    // rectangles. OnToggleView negates it before each use, so alternate toggles grow and shrink
    // the dialog by the same amount.
    RECT simple = {}, advanced = {};
    GetDlgItem(IDC_WPT_ADVANCED).GetWindowRect(&simple);
    GetDlgItem(IDC_WPT_SIMPLE).GetWindowRect(&advanced);
    m_ViewDelta = {advanced.right - simple.right, advanced.bottom - simple.bottom};

    // Name and remarks use EditControl wrappers, which ReleaseEditControl frees, not the
    // FieldEditor path.
    m_NameEditor = new EditControl(GetDlgItem(IDC_WPT_NAME), EditKindName, std::string(MissionNameLength, 'W'), 0, 0);
    m_RemarkEditor =
        new EditControl(GetDlgItem(IDC_WPT_REMARKS), EditKindName, std::string(MissionRemarkLength, 'W'), 0, 0);

    // Each field editor is attached to an existing control and given the dialog's font; FALSE
    // defers the redraw.
    const WPARAM font = static_cast<WPARAM>(SendMessage(WM_GETFONT));
    auto attach = [&](FieldEditor* editor, int id) {
        editor->Attach(GetDlgItem(id));
        editor->SendMessage(WM_SETFONT, font, FALSE);
    };
    attach(m_ElevationEditor = new DistanceEditor(), IDC_WPT_ELEVATION);
    attach(m_RadiusEditor = new DistanceEditor(), IDC_WPT_RADIUS);
    attach(m_MagvarEditor = new MagVarEditor(-180, 180, 0, MagvarFormat), IDC_WPT_MAGVAR);
    // LoadControls shows the grid name that matches this editor type.
    if (m_CoordGrid == CoordGridPreference::LatLon)
        m_PositionEditor = new LatLonEditor();
    else
        m_PositionEditor = new GridEditor(m_CoordGrid);
    attach(m_PositionEditor, IDC_WPT_POSITION);
    attach(m_SpeedEditor = new DistanceEditor(), IDC_WPT_SPEED);
    attach(m_TrackEditor = new DistanceEditor(), IDC_WPT_TRACK);

    // Handlers turn a combo index back into a constant with VocabularyConstant and the same first
    // constant, and LoadControls selects items by an enumeration's GetValue. Item order must
    // therefore match the enumeration values.
    FillVocabularyCombo(GetDlgItem(IDC_WPT_ELEVATION_UNIT), &ElevationUnit::Meters, true);
    FillVocabularyCombo(GetDlgItem(IDC_WPT_ELEVATION_REFERENCE), &ElevationReference::MSL, false);
    FillVocabularyCombo(GetDlgItem(IDC_WPT_IDENTITY), &WaypointIdentity::Unknown, false);
    FillVocabularyCombo(GetDlgItem(IDC_WPT_RADIUS_UNIT), &DistanceUnit::Meters, true);
    FillVocabularyCombo(GetDlgItem(IDC_WPT_SPEED_UNIT), &SpeedUnit::Kph, false);
    FillVocabularyCombo(GetDlgItem(IDC_WPT_MAGVAR_TYPE), &MagvarType::Calculated, false);

    // Bounds the fix date picker at both ends.
    SYSTEMTIME range[2] = {};
    range[0].wYear = 1980;
    range[0].wMonth = 1;
    range[0].wDay = 1;
    range[1].wYear = 2079;
    range[1].wMonth = 12;
    range[1].wDay = 31;
    SendDlgItemMessage(IDC_WPT_FIX_DATE, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
    // Literal dashes are quoted in the picker format.
    SendDlgItemMessage(IDC_WPT_FIX_DATE, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"dd'-'MMM'-'yyyy"));
    SendDlgItemMessage(IDC_WPT_FIX_TIME, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"HHmmz"));

    // The database comes from the root owner window and may be null; FillNumberList and
    // StoreWorkingCopy both check for that.
    m_MissionData = reinterpret_cast<MissionDatabase*>(::SendMessageW(DialogRootOwner(m_hWnd), WM_GET_MISSIONDATABASE, 0, 0));
    // Runs after the editors exist, so the guard in LoadControls lets the load through.
    FillNumberList();

    BOOL handled = TRUE;
    // Starts in the simple layout by acting as if the simple button was clicked; this also does
    // the first resize.
    OnToggleView(BN_CLICKED, IDC_WPT_SIMPLE, nullptr, handled);
    return 1;
}

// Rebuilds the number list with redraw off, reloads the working copy in edit mode, then refreshes
// every control.
void WaypointPropertiesDlg::FillNumberList()
{
    HWND list = GetDlgItem(IDC_WPT_NUMBER);
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
    if (m_MissionData) {
        // In edit mode the copy is replaced from the database on every call, so unsaved edits are
        // dropped after a switch or a store.
        if (!m_CreateMode) {
            delete m_WorkingCopy;
            m_WorkingCopy = nullptr;
            m_WorkingCopy = new Waypoint(m_MissionData->GetWaypoint(static_cast<unsigned>(m_Number)));
        }
        const unsigned last = m_MissionData->GetMaxWaypointNumber();
        for (unsigned n = 1; n <= last; ++n) {
            // Create mode lists only free numbers and edit mode only existing ones: with
            // m_CreateMode 1, existing waypoint 3 is skipped; with 0, missing waypoint 4 is
            // skipped.
            if ((m_MissionData->WaypointExists(n) != 0) == (m_CreateMode != 0))
                continue;
            AddNumberItem(list, NumberFormat, n);
        }
    }
    // Selects the item for m_Number before the load.
    SelectNumberItem(list, NumberFormat, static_cast<unsigned>(m_Number));
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
    LoadControls();
}

int WaypointPropertiesDlg::SelectedIndex(int id)
{
    // Returns CB_ERR when the combo has no selection.
    return static_cast<int>(SendDlgItemMessage(id, CB_GETCURSEL));
}

void WaypointPropertiesDlg::SelectIndex(int id, int index)
{
    SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(index));
}

// Writes every control from the working copy. Checking one editor is enough because OnInitDialog
// creates them all together and ReleaseEditors frees them all together.
void WaypointPropertiesDlg::LoadControls()
{
    if (!m_WorkingCopy || !m_ElevationEditor)
        return;
    Waypoint& copy = *m_WorkingCopy;
    // A counter, not a flag, so nested loads stay guarded until the outermost load ends.
    ++m_Loading;

    SetControlText(GetDlgItem(IDC_WPT_NAME), TrimRight(copy.GetName()));
    const CoordinateGrid& grid = m_CoordGrid == CoordGridPreference::MgrsOld ? CoordinateGrid::MgrsOld
                                 : m_CoordGrid == CoordGridPreference::LatLon ? CoordinateGrid::LatLonDeg
                                                                              : CoordinateGrid::MgrsNew;
    SetControlText(GetDlgItem(IDC_WPT_COORD_GRID), grid.GetName());
    const LatLon position = copy.GetPosition().GetLatLon();
    m_PositionEditor->SetPosition(&position);
    SetControlText(GetDlgItem(IDC_WPT_DATUM), DatumIdentifier::WGD.GetName());

    const Elevation& elevation = copy.GetElevation();
    // Puts the editor back in display form, since a focus handler may have switched its format.
    m_ElevationEditor->Initialize(-99999, 99999, 0, ElevationFormat);
    m_ElevationEditor->SetValue(elevation.GetValue());
    SelectIndex(IDC_WPT_ELEVATION_UNIT, elevation.GetUnit()->GetValue());
    SelectIndex(IDC_WPT_ELEVATION_REFERENCE, elevation.GetReference()->GetValue());

    const int identity = copy.GetIdentity()->GetValue();
    SelectIndex(IDC_WPT_IDENTITY, identity);
    ShowIdentityIcon(identity);
    SendDlgItemMessage(IDC_WPT_SA, BM_SETCHECK, copy.GetSAEnabled() ? BST_CHECKED : BST_UNCHECKED);

    const Distance& radius = copy.GetAlertRadius();
    // The radius's own minimum is both the lower bound and the third argument.
    m_RadiusEditor->Initialize(radius.GetMinimum(), MaxDistance, radius.GetMinimum(), RadiusFormat);
    m_RadiusEditor->SetValue(radius.GetValue());
    SelectIndex(IDC_WPT_RADIUS_UNIT, radius.GetUnit()->GetValue());

    const Magvar& magvar = copy.GetMagvar();
    SelectIndex(IDC_WPT_MAGVAR_TYPE, magvar.GetType()->GetValue());
    // Only the local type has an editable value; any other type hides the value and disables its
    // controls.
    const bool local = magvar.GetType()->GetValue() == MagvarType::Local.GetValue();
    m_MagvarEditor->ShowValue(local);
    if (local)
        m_MagvarEditor->SetValue(magvar.GetValue());
    for (int id : {IDC_WPT_MAGVAR_VALUE_LABEL, IDC_WPT_MAGVAR, IDC_WPT_MAGVAR_UNIT})
        GetDlgItem(id).EnableWindow(local);

    SetPickers();

    // Without ground speed and track, both editors show NoValue and the unit combo drops back to
    // its first item.
    if (copy.HasGroundSpeedTrack()) {
        const GroundSpeed& speed = copy.GetGroundSpeed();
        m_SpeedEditor->Initialize(0, 999, 0, SpeedFormat);
        m_SpeedEditor->SetValue(speed.GetValue());
        SelectIndex(IDC_WPT_SPEED_UNIT, speed.GetUnit()->GetValue());
        m_TrackEditor->Initialize(0, 360, 360, TrackFormat);
        m_TrackEditor->SetValue(copy.GetGroundTrack().GetValue());
    } else {
        m_SpeedEditor->Initialize(0, 999, 0, NoValue);
        m_TrackEditor->Initialize(0, 999, 0, NoValue);
        SelectIndex(IDC_WPT_SPEED_UNIT, 0);
    }

    const bool hasError = copy.HasPositionError() != 0;
    SetControlText(GetDlgItem(IDC_WPT_EPE), hasError ? PositionErrorText(copy.GetEPE()) : "--");
    SetControlText(GetDlgItem(IDC_WPT_EHE), hasError ? PositionErrorText(copy.GetEHE()) : "--");

    // An unset modified time, equal to a default ZuluDateTime, is stamped with the current time,
    // so this load also changes the copy.
    if (copy.GetModifiedTime() == ZuluDateTime())
        copy.StampModifiedTime();
    const ZuluDateTime& edited = copy.GetModifiedTime();
    SetControlText(GetDlgItem(IDC_WPT_EDITED),
                   FormatDateTimeText(edited.GetYear(), edited.GetMonth(), edited.GetDay(), edited.GetHour(),
                                      edited.GetMinute()));

    SetControlText(GetDlgItem(IDC_WPT_REMARKS), copy.GetRemark());

    std::string usage;
    const unsigned n = static_cast<unsigned>(m_Number);
    // m_InUse also decides the usage line's colour in OnCtlColorStatic.
    m_InUse = m_MissionData && m_MissionData->IsWaypointInUse(n) ? 1 : 0;
    if (m_InUse) {
        std::string usedBy;
        // Route and alert usage are joined with " and ". If neither database reports the number,
        // usedBy stays empty.
        if (m_MissionData->GetRouteDatabase()->UsesWaypoint(n))
            usedBy = MissionMessage(IDS_USED_IN_ROUTES);
        if (m_MissionData->GetAlertDatabase()->UsesWaypoint(n))
            usedBy += (usedBy.empty() ? "" : " and ") + MissionMessage(IDS_USED_IN_ALERTS);
        usage = MissionMessage(IDS_WAYPOINT_USED_IN);
        const std::string mark = "<used_by>";
        // The message is shown as it is when it has no "<used_by>" mark.
        const size_t at = usage.find(mark);
        if (at != std::string::npos)
            usage.replace(at, mark.size(), usedBy);
    } else {
        usage = MissionMessage(IDS_WAYPOINT_NOT_USED);
    }
    SetControlText(GetDlgItem(IDC_WPT_USAGE), usage);
    --m_Loading;
}

// Sets the moving check box and both fix pickers from the copy, then enables the fix controls only
// for a moving waypoint.
void WaypointPropertiesDlg::SetPickers()
{
    const bool moving = m_WorkingCopy->IsMoving() != 0;
    SendDlgItemMessage(IDC_WPT_MOVING, BM_SETCHECK, moving ? BST_CHECKED : BST_UNCHECKED);
    for (int id : {IDC_WPT_FIX_DATE, IDC_WPT_FIX_TIME}) {
        if (moving) {
            ZuluDateTime fix = m_WorkingCopy->GetLastFixTime();
            // An unset fix time is shown as now; the copy is not changed.
            if (fix == ZuluDateTime())
                fix.SetToCurrentTime();
            ShowPickerTime(GetDlgItem(id), fix);
        } else {
            // GDT_NONE clears the picker for a waypoint that is not moving.
            SendDlgItemMessage(id, DTM_SETSYSTEMTIME, GDT_NONE, 0);
        }
    }
    // Enables every control whose id falls between the fix date label and the time picker.
    for (int id = IDC_WPT_FIX_DATE_LABEL; id <= IDC_WPT_FIX_TIME; ++id)
        GetDlgItem(id).EnableWindow(moving);
}

void WaypointPropertiesDlg::ShowIdentityIcon(int identity)
{
    // Image index is the identity plus FirstIdentityImage: identity 2 uses image 7.
    HICON icon = ::ImageList_GetIcon(m_IdentityImages, identity + FirstIdentityImage, ILD_TRANSPARENT);
    HICON previous = reinterpret_cast<HICON>(
        SendDlgItemMessage(IDC_WPT_IDENTITY_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon)));
    // STM_SETICON returns the icon it replaced, and ImageList_GetIcon makes a new icon on each
    // call, so the old one is destroyed here.
    if (previous)
        ::DestroyIcon(previous);
}

// ---- Fields

LRESULT WaypointPropertiesDlg::OnNameOrRemarks(WORD code, WORD id, HWND, BOOL&)
{
    // Commits only when focus leaves the box, and only if the control's modify flag shows a
    // change.
    if (code != EN_KILLFOCUS || m_Loading || !m_WorkingCopy || !m_NameEditor)
        return 0;
    HWND box = GetDlgItem(id);
    if (!::SendMessageW(box, EM_GETMODIFY, 0, 0))
        return 0;
    const std::string text = ControlText(box);
    if (id == IDC_WPT_NAME) {
        // An empty name is refused: focus returns to the box with a beep and the copy keeps its
        // old name.
        if (text.empty()) {
            ::SetFocus(box);
            ::MessageBeep(MB_OK);
            return 0;
        }
        // m_NameModified records a name set by the user, so OnNumberChanged stops replacing it
        // with the default name.
        if (m_WorkingCopy->SetName(text))
            m_NameModified = 1;
        if (m_NameModified)
            m_Modified = 1;
    } else {
        Mark(m_WorkingCopy->SetRemark(text));
    }
    // LoadControls rewrites the box from the copy (the name right-trimmed), so the typed text is
    // put back afterwards.
    LoadControls();
    SetControlText(box, text);
    return 0;
}

LRESULT WaypointPropertiesDlg::OnPosition(WORD code, WORD, HWND, BOOL&)
{
    if (m_Loading || !m_WorkingCopy || !m_PositionEditor)
        return 0;
    // On focus the editor starts from the stored position, and on leaving it commits only when the
    // editor reports a change.
    if (code == EN_SETFOCUS) {
        const LatLon position = m_WorkingCopy->GetPosition().GetLatLon();
        m_PositionEditor->SetPosition(&position);
    } else if (code == EN_KILLFOCUS && m_PositionEditor->IsModified()) {
        const LatLon position = m_PositionEditor->GetPosition();
        Mark(m_WorkingCopy->SetPosition(Position(position, 1)));
    }
    return 0;
}

LRESULT WaypointPropertiesDlg::OnElevation(WORD code, WORD id, HWND, BOOL&)
{
    if (m_Loading || !m_WorkingCopy || !m_ElevationEditor)
        return 0;
    Elevation elevation = m_WorkingCopy->GetElevation();
    // An editor commit keeps the current unit and sets only the value; a false return from Set
    // leaves the copy unchanged.
    if (id == IDC_WPT_ELEVATION) {
        if (code == EN_SETFOCUS) {
            m_ElevationEditor->Initialize(-99999, 99999, 0, ElevationFormat);
            m_ElevationEditor->SetValue(elevation.GetValue());
        } else if (code == EN_KILLFOCUS && m_ElevationEditor->IsModified()) {
            if (elevation.Set(elevation.GetUnit(), static_cast<float>(m_ElevationEditor->GetValue())))
                Mark(m_WorkingCopy->SetElevation(elevation));
        }
        return 0;
    }
    // Only a new choice changes the waypoint: focus and list notifications do not.
    if (code != CBN_SELCHANGE)
        return 0;
    const int index = SelectedIndex(id);
    if (id == IDC_WPT_ELEVATION_UNIT) {
        // A unit change passes the current value unchanged together with the new unit.
        if (elevation.Set(VocabularyConstant(&ElevationUnit::Meters, index), elevation.GetValue()))
            Mark(m_WorkingCopy->SetElevation(elevation));
    } else if (elevation.SetReference(VocabularyConstant(&ElevationReference::MSL, index))) {
        Mark(m_WorkingCopy->SetElevation(elevation));
    }
    return 0;
}

LRESULT WaypointPropertiesDlg::OnIdentity(WORD, WORD, HWND, BOOL&)
{
    if (m_Loading || !m_WorkingCopy)
        return 0;
    // Responds to any notification from the combo and takes its current selection.
    const int index = SelectedIndex(IDC_WPT_IDENTITY);
    Mark(m_WorkingCopy->SetIdentity(
        static_cast<const WaypointIdentity*>(VocabularyConstant(&WaypointIdentity::Unknown, index))));
    ShowIdentityIcon(index);
    return 0;
}

LRESULT WaypointPropertiesDlg::OnSituationalAwareness(WORD, WORD, HWND, BOOL&)
{
    if (m_Loading || !m_WorkingCopy)
        return 0;
    // Reads the box's check state and reloads the controls.
    Mark(m_WorkingCopy->SetSAEnabled(SendDlgItemMessage(IDC_WPT_SA, BM_GETCHECK) == BST_CHECKED));
    LoadControls();
    return 0;
}

LRESULT WaypointPropertiesDlg::OnAlertRadius(WORD code, WORD id, HWND, BOOL&)
{
    if (m_Loading || !m_WorkingCopy || !m_RadiusEditor)
        return 0;
    Distance radius = m_WorkingCopy->GetAlertRadius();
    // On focus the editor switches to the zero-padded focus format. On leaving, a value that Set
    // or SetAlertRadius rejects is replaced by the stored radius, and the display format returns.
    if (id == IDC_WPT_RADIUS) {
        if (code == EN_SETFOCUS) {
            m_RadiusEditor->Initialize(radius.GetMinimum(), MaxDistance, radius.GetMinimum(), RadiusFocusFormat);
            m_RadiusEditor->SetValue(radius.GetValue());
        } else if (code == EN_KILLFOCUS) {
            if (m_RadiusEditor->IsModified()) {
                if (radius.Set(radius.GetUnit(), static_cast<float>(m_RadiusEditor->GetValue())) &&
                    m_WorkingCopy->SetAlertRadius(radius)) {
                    m_Modified = 1;
                    LoadControls();
                } else {
                    m_RadiusEditor->SetValue(m_WorkingCopy->GetAlertRadius().GetValue());
                }
            }
            m_RadiusEditor->SetFormat(RadiusFormat);
        }
        return 0;
    }
    // When the current value is rejected in the new unit, ClampToRange gets the unit and value and
    // Set is tried once more.
    if (code == CBN_SELENDOK) {
        const Enumeration* unit = VocabularyConstant(&DistanceUnit::Meters, SelectedIndex(IDC_WPT_RADIUS_UNIT));
        float value = radius.GetValue();
        int taken = radius.Set(unit, value);
        if (!taken) {
            radius.ClampToRange(unit, value);
            taken = radius.Set(unit, value);
        }
        if (taken && m_WorkingCopy->SetAlertRadius(radius)) {
            m_Modified = 1;
            LoadControls();
        }
    } else if (code == CBN_SELENDCANCEL) {
        SelectIndex(IDC_WPT_RADIUS_UNIT, radius.GetUnit()->GetValue());
        GetDlgItem(IDC_WPT_RADIUS_UNIT).Invalidate();
    }
    return 0;
}

LRESULT WaypointPropertiesDlg::OnGroundSpeedTrack(WORD code, WORD id, HWND, BOOL&)
{
    if (m_Loading || !m_WorkingCopy || !m_SpeedEditor)
        return 0;
    if (id == IDC_WPT_SPEED || id == IDC_WPT_TRACK) {
        const bool speed = id == IDC_WPT_SPEED;
        // Speed and track share this path; value refers to whichever of the two local copies is
        // being edited, through their Measurement base.
        DistanceEditor* editor = speed ? m_SpeedEditor : m_TrackEditor;
        GroundSpeed groundSpeed = m_WorkingCopy->GetGroundSpeed();
        GroundTrack groundTrack = m_WorkingCopy->GetGroundTrack();
        Measurement& value = speed ? static_cast<Measurement&>(groundSpeed) : static_cast<Measurement&>(groundTrack);
        if (code == EN_SETFOCUS) {
            if (speed)
                editor->Initialize(0, 999, 0, SpeedFocusFormat);
            else
                editor->Initialize(0, 360, 360, TrackFormat);
            editor->SetValue(value.GetValue());
        } else if (code == EN_KILLFOCUS) {
            if (editor->IsModified()) {
                const bool taken = value.Set(value.GetUnit(), static_cast<float>(editor->GetValue())) &&
                                   (speed ? m_WorkingCopy->SetGroundSpeed(groundSpeed)
                                          : m_WorkingCopy->SetGroundTrack(groundTrack));
                // A rejected value is replaced in the editor by the stored one.
                if (taken)
                    m_Modified = 1;
                else
                    editor->SetValue(speed ? m_WorkingCopy->GetGroundSpeed().GetValue()
                                           : m_WorkingCopy->GetGroundTrack().GetValue());
            }
            editor->SetFormat(speed ? SpeedFormat : TrackFormat);
            // Reloads after every commit attempt, accepted or not.
            LoadControls();
        }
        return 0;
    }
    if (id != IDC_WPT_SPEED_UNIT)
        return 0;
    GroundSpeed groundSpeed = m_WorkingCopy->GetGroundSpeed();
    // A new speed unit keeps the same number with the new unit.
    if (code == CBN_SELENDOK) {
        if (groundSpeed.Set(VocabularyConstant(&SpeedUnit::Kph, SelectedIndex(IDC_WPT_SPEED_UNIT)),
                            groundSpeed.GetValue()))
            Mark(m_WorkingCopy->SetGroundSpeed(groundSpeed));
    } else if (code == CBN_SELENDCANCEL) {
        SelectIndex(IDC_WPT_SPEED_UNIT, groundSpeed.GetUnit()->GetValue());
        GetDlgItem(IDC_WPT_SPEED_UNIT).Invalidate();
    }
    // Any notification from the speed unit combo reloads the controls, not only the end of a
    // selection.
    LoadControls();
    return 0;
}

LRESULT WaypointPropertiesDlg::OnMagvar(WORD code, WORD id, HWND, BOOL&)
{
    if (m_Loading || !m_WorkingCopy || !m_MagvarEditor)
        return 0;
    Magvar magvar = m_WorkingCopy->GetMagvar();
    // A type change reloads, which shows or hides the value and enables or disables its controls.
    if (id == IDC_WPT_MAGVAR_TYPE && code == CBN_SELCHANGE) {
        if (magvar.SetType(VocabularyConstant(&MagvarType::Calculated, SelectedIndex(IDC_WPT_MAGVAR_TYPE))))
            Mark(m_WorkingCopy->SetMagvar(magvar));
        LoadControls();
    } else if (id == IDC_WPT_MAGVAR && code == EN_SETFOCUS) {
        m_MagvarEditor->SetValue(magvar.GetValue());
    } else if (id == IDC_WPT_MAGVAR && code == EN_KILLFOCUS) {
        if (m_MagvarEditor->IsModified()) {
            if (magvar.Set(magvar.GetUnit(), static_cast<float>(m_MagvarEditor->GetValue())) &&
                m_WorkingCopy->SetMagvar(magvar))
                m_Modified = 1;
            else
                m_MagvarEditor->SetValue(m_WorkingCopy->GetMagvar().GetValue());
        }
        LoadControls();
    }
    return 0;
}

LRESULT WaypointPropertiesDlg::OnMoving(WORD, WORD, HWND, BOOL&)
{
    if (m_Loading || !m_WorkingCopy)
        return 0;
    Mark(m_WorkingCopy->SetMoving(SendDlgItemMessage(IDC_WPT_MOVING, BM_GETCHECK) == BST_CHECKED));
    LoadControls();
    return 0;
}

LRESULT WaypointPropertiesDlg::OnPickerNotify(int id, LPNMHDR header, BOOL&)
{
    // Only a changed value: focus and drop-down notifications change nothing.
    if (m_Loading || !m_WorkingCopy || header->code != DTN_DATETIMECHANGE)
        return 0;
    ZuluDateTime fix = m_WorkingCopy->GetLastFixTime();
    // TakePickerTime merges the date or the time part of this picker into fix; a false return
    // leaves the copy alone.
    if (!TakePickerTime(GetDlgItem(id), id == IDC_WPT_FIX_DATE, fix))
        return 0;
    Mark(m_WorkingCopy->SetLastFixTime(fix));
    LoadControls();
    return 0;
}

// ---- Switching waypoints, layouts, closing

LRESULT WaypointPropertiesDlg::OnNumberChanged(WORD, WORD, HWND, BOOL&)
{
    const LRESULT selected = SendDlgItemMessage(IDC_WPT_NUMBER, CB_GETCURSEL);
    if (selected == CB_ERR || !m_WorkingCopy)
        return 0;
    // Item data holds the waypoint number, not the list index.
    const int n = static_cast<int>(SendDlgItemMessage(IDC_WPT_NUMBER, CB_GETITEMDATA, static_cast<WPARAM>(selected)));
    if (n == m_Number)
        return 0;
    // In create mode, picking a free number only moves the target. The default name follows the
    // number unless the user typed a name, and m_Modified is left as it is.
    if (m_CreateMode) {
        m_Number = n;
        if (!m_NameModified) {
            std::string name;
            WaypointDatabase::MakeDefaultName(static_cast<unsigned>(n), name);
            m_WorkingCopy->SetName(name);
            SetControlText(GetDlgItem(IDC_WPT_NAME), name);
        }
        return 0;
    }
    if (m_Modified) {
        // The flag is cleared before asking and restored on Cancel or on a failed save. No drops
        // the edits, because FillNumberList reloads the copy from the database.
        m_Modified = 0;
        const int answer = ReportError(m_hWnd, QuendelErrorLst::SaveChanges, TrimRight(m_WorkingCopy->GetName()));
        if (answer == IDCANCEL || (answer == IDYES && !StoreWorkingCopy())) {
            m_Modified = 1;
            // Puts the list back on the current number.
            SelectNumberItem(GetDlgItem(IDC_WPT_NUMBER), NumberFormat, static_cast<unsigned>(m_Number));
            return 0;
        }
    }
    m_Number = n;
    FillNumberList();
    Notify(m_Number);
    return 0;
}

LRESULT WaypointPropertiesDlg::OnToggleView(WORD, WORD id, HWND, BOOL&)
{
    // Clicking one toggle button hides it and shows the other, so only one is visible at a time.
    const bool advanced = id == IDC_WPT_ADVANCED;
    CWindow shown = GetDlgItem(advanced ? IDC_WPT_SIMPLE : IDC_WPT_ADVANCED);
    CWindow hidden = GetDlgItem(advanced ? IDC_WPT_ADVANCED : IDC_WPT_SIMPLE);
    const bool hadFocus = ::GetFocus() == hidden.m_hWnd;
    shown.ShowWindow(SW_SHOW);
    hidden.ShowWindow(SW_HIDE);
    for (int control = IDC_ALERT_RADIUS_LABEL; control <= IDC_WPT_FIX_TIME; ++control)
        if (IsAdvancedControl(control))
            if (HWND window = ::GetDlgItem(m_hWnd, control))
                ::ShowWindow(window, advanced ? SW_SHOW : SW_HIDE);
    // Moves focus to the newly shown button when the hidden one had it; TRUE marks wParam as a
    // window handle.
    if (hadFocus)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(shown.m_hWnd), TRUE);

    // Negated first, so each call flips the sign from the last one.
    m_ViewDelta.cx = -m_ViewDelta.cx;
    m_ViewDelta.cy = -m_ViewDelta.cy;
    const int dx = m_ViewDelta.cx, dy = m_ViewDelta.cy;
    RECT window = {};
    GetWindowRect(&window);
    // Resizes the dialog and keeps its position.
    SetWindowPos(nullptr, 0, 0, window.right - window.left + dx, window.bottom - window.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Converts a control's screen rectangle to dialog client coordinates, then moves and resizes
    // it by the given amounts.
    auto adjust = [&](int control, int moveX, int moveY, int growX, int growY) {
        HWND item = ::GetDlgItem(m_hWnd, control);
        RECT r = {};
        ::GetWindowRect(item, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        ::SetWindowPos(item, nullptr, r.left + moveX, r.top + moveY, r.right - r.left + growX, r.bottom - r.top + growY,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // The frame grows, the edited line moves down, the usage line moves down and widens, and the
    // buttons move both ways.
    adjust(IDC_WPT_FRAME, 0, 0, dx, dy);
    adjust(IDC_WPT_EDITED_LABEL, 0, dy, 0, 0);
    adjust(IDC_WPT_EDITED, 0, dy, 0, 0);
    adjust(IDC_WPT_USAGE, 0, dy, dx, 0);
    for (int button : {IDOK, IDCANCEL, IDC_WPT_APPLY})
        adjust(button, dx, dy, 0, 0);
    Invalidate();
    return 0;
}

// Sends a synthetic EN_KILLFOCUS to the handler of the focused text field, so a typed value
// reaches the copy before saving even though focus has not moved.
void WaypointPropertiesDlg::CommitFocusedField()
{
    HWND focus = ::GetFocus();
    if (!focus || !::IsChild(m_hWnd, focus))
        return;
    const int id = ::GetDlgCtrlID(focus);
    switch (id) {
    case IDC_WPT_NAME:
    case IDC_WPT_REMARKS:
    case IDC_WPT_POSITION:
    case IDC_WPT_ELEVATION:
    case IDC_WPT_RADIUS:
    case IDC_WPT_SPEED:
    case IDC_WPT_TRACK:
    case IDC_WPT_MAGVAR:
        SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(focus));
        break;
    // Combos, check boxes and pickers commit on their own notifications.
    default:
        break;
    }
}

// Stamps the modified time and returns SetWaypoint's result; returns 0 when there is no database
// or copy.
int WaypointPropertiesDlg::StoreWorkingCopy()
{
    if (!m_MissionData || !m_WorkingCopy)
        return 0;
    ZuluDateTime now;
    now.SetToCurrentTime();
    m_WorkingCopy->SetModifiedTime(now);
    return m_MissionData->SetWaypoint(static_cast<unsigned>(m_Number), *m_WorkingCopy);
}

LRESULT WaypointPropertiesDlg::OnCloseOrApply(WORD, WORD id, HWND, BOOL&)
{
    if (id == IDOK || id == IDC_WPT_APPLY) {
        // Enter in a field stores what was typed there.
        HWND focus = ::GetFocus();
        CommitFocusedField();
        if (StoreWorkingCopy()) {
            // After the first successful store in create mode the dialog switches to edit mode.
            // FillNumberList then lists existing numbers and reloads the copy from the database.
            if (m_CreateMode) {
                Notify(m_Number);
                m_ResultNumber = m_Number;
                m_CreateMode = 0;
            }
            m_Modified = 0;
            m_NameModified = 0;
            FillNumberList();
        }
        // A field that keeps the focus after Apply shows its editing form again.
        if (id == IDC_WPT_APPLY && focus && ::GetFocus() == focus && ::IsChild(m_hWnd, focus))
            SendMessage(WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(focus), EN_SETFOCUS), reinterpret_cast<LPARAM>(focus));
    }
    // Apply keeps the dialog open; OK and Cancel release the editors and end it with the button
    // id.
    if (id == IDOK || id == IDCANCEL) {
        ReleaseEditors();
        EndDialog(id);
    }
    return 0;
}

void WaypointPropertiesDlg::ReleaseEditors()
{
    // Takes a reference to the member pointer so that it is nulled, which makes repeated calls do
    // nothing.
    auto release = [](auto*& editor) {
        if (editor) {
            editor->Detach();
            delete editor;
            editor = nullptr;
        }
    };
    release(m_ElevationEditor);
    release(m_SpeedEditor);
    release(m_TrackEditor);
    release(m_RadiusEditor);
    release(m_PositionEditor);
    release(m_MagvarEditor);
    ReleaseEditControl(m_NameEditor);
    ReleaseEditControl(m_RemarkEditor);
    if (m_IdentityImages) {
        if (IsWindow()) {
            // Detaching the icon with STM_SETICON returns the current one to destroy, but only
            // while the window still exists.
            if (HICON icon = reinterpret_cast<HICON>(SendDlgItemMessage(IDC_WPT_IDENTITY_ICON, STM_SETICON, 0)))
                ::DestroyIcon(icon);
        }
        ::ImageList_Destroy(m_IdentityImages);
        m_IdentityImages = nullptr;
    }
}

LRESULT WaypointPropertiesDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    ReleaseEditors();
    // FALSE lets default destroy processing go on.
    handled = FALSE;
    return 0;
}

LRESULT WaypointPropertiesDlg::OnCtlColorStatic(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // Only the usage line is coloured, and only while the waypoint is in use; every other control
    // falls through to the default.
    if (!m_InUse || reinterpret_cast<HWND>(lParam) != GetDlgItem(IDC_WPT_USAGE).m_hWnd) {
        handled = FALSE;
        return 0;
    }
    HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, InUseColor);
    // The returned brush paints the background in the button face colour.
    return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
}
