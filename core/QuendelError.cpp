/*
 * Turns a message number into a shown message box. FindMessage looks the number up in Messages.
 * ReportErrorWithArguments loads that entry's string-table text and expands its directives with
 * FormatMessageText only when the entry is marked formatted. It then splits the result at the
 * first '|' into caption and body and passes both, with the entry's style, to
 * ShowQuendelMessageBox. ReportArgument turns each caller value into text beforehand, so
 * formatting only appends finished strings. QuendelError keeps one owner window for its own calls.
 */
#include "core/QuendelError.h"

#include "core/MessageBoxSeam.h"
#include "core/ResourceString.h"
#include "core/TextFunctions.h"
#include "resources/resource.h"

namespace
{
// One table row: message number, string-table id, MB_ flags of the box, and whether the text goes
// through FormatMessageText; texts marked false are shown as loaded, so a '%' in them stays
// literal.
struct MessageEntry
{
    int number;
    unsigned stringId;
    UINT style;
    bool formatted;
};

// FindMessage searches this front to back, so only a number's first row counts; numbers not
// listed, such as 20 which the enum skips, fall back to UnknownErrorText.
const MessageEntry Messages[] = {
    {QuendelError::SaveChanges, IDS_MSG_SAVE_CHANGES, MB_YESNOCANCEL | MB_ICONQUESTION, true},
    {QuendelError::AddToMapSet, IDS_MSG_ADD_TO_MAP_SET, MB_YESNOCANCEL | MB_ICONQUESTION, false},
    {QuendelError::TotalSizeTooLarge, IDS_MSG_TOTAL_SIZE_TOO_LARGE, MB_OK | MB_ICONWARNING, true},
    {QuendelError::ObjectCountExceeded, IDS_MSG_OBJECT_COUNT_EXCEEDED, MB_OK | MB_ICONWARNING, true},
    {QuendelError::UnsupportedFileType, IDS_MSG_UNSUPPORTED_FILE_TYPE, MB_OK | MB_ICONWARNING, false},
    {QuendelError::ConfirmMapInformation, IDS_MSG_CONFIRM_MAP_INFORMATION, MB_OK | MB_ICONWARNING, true},
    {QuendelError::ProcessingError, IDS_MSG_PROCESSING_ERROR, MB_OK | MB_ICONWARNING, false},
    {QuendelError::IncompatibleVersion, IDS_MSG_INCOMPATIBLE_VERSION, MB_OK | MB_ICONWARNING, false},
    {QuendelError::InvalidMap, IDS_MSG_INVALID_MAP, MB_OK | MB_ICONWARNING, false},
    {QuendelError::UnknownMapFeature, IDS_MSG_UNKNOWN_MAP_FEATURE, MB_OK | MB_ICONWARNING, false},
    {QuendelError::EmptyMap, IDS_MSG_EMPTY_MAP, MB_OK | MB_ICONWARNING, false},
    {QuendelError::ComPortNotAvailable, IDS_MSG_COM_PORT_NOT_AVAILABLE, MB_OK | MB_ICONWARNING, false},
    {QuendelError::SaveError, IDS_MSG_SAVE_ERROR, MB_OK | MB_ICONWARNING, true},
    {QuendelError::CorruptFile, IDS_MSG_CORRUPT_FILE, MB_OK | MB_ICONWARNING, true},
    {QuendelError::MemoryAllocationFailed, IDS_MSG_MEMORY_ALLOCATION_FAILED, MB_OK | MB_ICONWARNING, false},
    {QuendelError::FileOpenError, IDS_MSG_FILE_OPEN_ERROR, MB_OK | MB_ICONWARNING, true},
    {QuendelError::MissingApplication, IDS_MSG_MISSING_APPLICATION, MB_OK | MB_ICONWARNING, false},
    {QuendelError::PathTooLong, IDS_MSG_PATH_TOO_LONG, MB_OK | MB_ICONWARNING, false},
    {QuendelError::MapTooLarge, IDS_MSG_MAP_TOO_LARGE, MB_OK | MB_ICONWARNING, false},
    {QuendelError::InitializationFailure, IDS_MSG_INITIALIZATION_FAILURE, MB_OK | MB_ICONWARNING, false},
    {QuendelError::ModifyDetailSettings, IDS_MSG_MODIFY_DETAIL_SETTINGS, MB_OK | MB_ICONINFORMATION, false},
    {QuendelError::ConfirmDefaultSettings, IDS_MSG_CONFIRM_DEFAULT_SETTINGS, MB_OKCANCEL | MB_ICONQUESTION, true},
    {QuendelError::HelpError, IDS_MSG_HELP_ERROR, MB_OK | MB_ICONWARNING, true},
    {QuendelError::UnsupportedVersion, IDS_MSG_UNSUPPORTED_VERSION, MB_OK | MB_ICONWARNING, true},
    {QuendelError::FileDialogFailed, IDS_MSG_FILE_DIALOG_FAILED, MB_OK | MB_ICONWARNING, false},
    {QuendelError::ErrorLoadingDetailSettings, IDS_MSG_ERROR_LOADING_DETAIL_SETTINGS, MB_OK | MB_ICONWARNING, true},
    {QuendelError::InvalidMapLatitude, IDS_MSG_INVALID_MAP_LATITUDE, MB_OK | MB_ICONWARNING, false},
    {QuendelError::MergeData, IDS_MSG_MERGE_DATA, MB_YESNOCANCEL | MB_ICONQUESTION, false},
    {QuendelError::MissionDataLimitations, IDS_MSG_MISSION_DATA_LIMITATIONS, MB_OK | MB_ICONWARNING, true},
    {QuendelError::WaypointDeleteConfirmation, IDS_MSG_WAYPOINT_DELETE_CONFIRMATION, MB_OKCANCEL | MB_ICONQUESTION, true},
    {QuendelError::WaypointOverwriteUsed, IDS_MSG_WAYPOINT_OVERWRITE_USED, MB_OKCANCEL | MB_ICONQUESTION, true},
    {QuendelError::WaypointPasteConfirmation, IDS_MSG_WAYPOINT_PASTE_CONFIRMATION, MB_OKCANCEL | MB_ICONQUESTION, true},
    {QuendelError::WaypointDatabaseFull, IDS_MSG_WAYPOINT_DATABASE_FULL, MB_OK | MB_ICONWARNING, true},
    {QuendelError::RouteDatabaseFull, IDS_MSG_ROUTE_DATABASE_FULL, MB_OK | MB_ICONWARNING, true},
    {QuendelError::AlertDatabaseFull, IDS_MSG_ALERT_DATABASE_FULL, MB_OK | MB_ICONWARNING, true},
    {QuendelError::PositionAdjusted, IDS_MSG_POSITION_ADJUSTED, MB_OK | MB_ICONWARNING, true},
    {QuendelError::InvalidMissionData, IDS_MSG_INVALID_MISSION_DATA, MB_OK | MB_ICONERROR, true},
    {QuendelError::WaypointOverwriteConfirmation, IDS_MSG_WAYPOINT_OVERWRITE_CONFIRMATION, MB_OKCANCEL | MB_ICONQUESTION, true},
    {QuendelError::RouteOverwriteConfirmation, IDS_MSG_ROUTE_OVERWRITE_CONFIRMATION, MB_OKCANCEL | MB_ICONQUESTION, true},
    {QuendelError::AlertOverwriteConfirmation, IDS_MSG_ALERT_OVERWRITE_CONFIRMATION, MB_OKCANCEL | MB_ICONQUESTION, true},
    {QuendelError::FatalInternalError, IDS_MSG_FATAL_INTERNAL_ERROR, MB_OK | MB_ICONERROR, true},
    {QuendelError::UnsupportedObjectVersion, IDS_MSG_UNSUPPORTED_OBJECT_VERSION, MB_OK | MB_ICONWARNING, true},
    {QuendelError::MissingKey, IDS_MSG_MISSING_KEY, MB_OK | MB_ICONWARNING, false},
};

// Any number the list does not hold; not in the string table.
const wchar_t* const UnknownErrorText = L"Unknown Error|An unknown error has ocurred.";
const UINT UnknownErrorStyle = MB_OK | MB_ICONWARNING;

// Linear search; null makes ReportErrorWithArguments use the unknown-error text and style.
const MessageEntry* FindMessage(int number)
{
    for (const MessageEntry& entry : Messages)
        if (entry.number == number)
            return &entry;
    return nullptr;
}

} // namespace

// --- QuendelError ----------------------------------------------------------

QuendelError::QuendelError() : m_Owner(GetForegroundWindow()) {}

QuendelError::~QuendelError() = default;

// The foreground window is read at this call, so a later change of foreground does not move the
// owner.
void QuendelError::SetOwner(HWND owner)
{
    m_Owner = owner ? owner : GetForegroundWindow();
}

// ReportError gets no arguments here, so each %s, %i, %d or %u of a formatted message shows as
// empty text.
int QuendelError::ShowError(int number)
{
    return ReportError(m_Owner, number);
}

// The text bypasses the table and FormatMessageText, so '%' and '|' in it are shown as written.
int QuendelError::ShowMessageBox(const wchar_t* text, const wchar_t* caption, UINT style)
{
    return ShowQuendelMessageBox(m_Owner, text, caption, style);
}

// --- Arguments and formatting ----------------------------------------------

ReportArgument::ReportArgument(const wchar_t* text) : m_Text(text ? text : L"") {}

// A null pointer gives empty text instead of reaching WidenText; other bytes convert through the
// active code page.
ReportArgument::ReportArgument(const char* text)
    : m_Text(text ? WidenText(text) : std::wstring())
{
}

ReportArgument::ReportArgument(const std::string& text) : m_Text(WidenText(text))
{
}

// Each integer overload keeps the decimal text of std::to_wstring, e.g. -42 becomes L"-42".
ReportArgument::ReportArgument(int value) : m_Text(std::to_wstring(value)) {}
ReportArgument::ReportArgument(unsigned value) : m_Text(std::to_wstring(value)) {}
ReportArgument::ReportArgument(long value) : m_Text(std::to_wstring(value)) {}
ReportArgument::ReportArgument(unsigned long value) : m_Text(std::to_wstring(value)) {}
ReportArgument::ReportArgument(long long value) : m_Text(std::to_wstring(value)) {}
ReportArgument::ReportArgument(unsigned long long value) : m_Text(std::to_wstring(value)) {}

// One left-to-right pass: replacement text is never rescanned, so a '%' inside an argument stays
// literal. Example: L"Saved %s (%i%%)" with L"a.map" and 75 gives L"Saved a.map (75%)"; a lone '%'
// at the end is copied as is.
std::wstring FormatMessageText(const std::wstring& format, const ReportArgument* arguments,
                               std::size_t count)
{
    std::wstring text;
    text.reserve(format.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i)
    {
        const wchar_t c = format[i];
        if (c != L'%' || i + 1 >= format.size())
        {
            text += c;
            continue;
        }
        const wchar_t directive = format[i + 1];
        if (directive == L'%')
        {
            text += L'%';
            ++i;
        }
        else if (directive == L's' || directive == L'i' || directive == L'd' || directive == L'u')
        {
            // The index advances even when no argument is left, so L"%s and %s" with one argument
            // x gives L"x and "; arguments beyond the directives are ignored.
            if (next < count && arguments)
                text += arguments[next].GetText();
            ++next;
            ++i;
        }
        else
        {
            // Only the '%' is copied and i is not advanced, so an unknown directive such as %x
            // comes out as "%x" when the next pass copies the 'x'.
            text += c;
        }
    }
    return text;
}

// --- ReportError -----------------------------------------------------------

int ReportErrorWithArguments(HWND owner, int number, const ReportArgument* arguments,
                             std::size_t count)
{
    const MessageEntry* entry = FindMessage(number);
    std::wstring text;
    UINT style = UnknownErrorStyle;
    if (entry)
    {
        style = entry->style;
        // A number whose string is absent loads as empty and ends as a box with empty caption and
        // body.
        text = LoadResourceString(entry->stringId);
        if (entry->formatted)
            text = FormatMessageText(text, arguments, count);
    }
    else
    {
        text = UnknownErrorText;
    }

    std::wstring title;
    std::wstring body = text;
    // The split follows formatting and uses the first '|': L"Title|Body|more" gives caption
    // L"Title" and body L"Body|more", and a '|' in an argument placed before the text's own bar
    // becomes the split; text with no bar is all body under an empty caption.
    const std::size_t bar = text.find(L'|');
    if (bar != std::wstring::npos)
    {
        title = text.substr(0, bar);
        body = text.substr(bar + 1);
    }
    return ShowQuendelMessageBox(owner, body.c_str(), title.c_str(), style);
}
