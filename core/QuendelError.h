// Numbered messages: every error, warning and question box of the program.
// Each number has a string-table text "title|body" and a message-box style.
// Formatted texts take their arguments as data: %s and %i are replaced by the
// arguments in turn, and nothing in an argument is read as a directive.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

class QuendelError
{
public:
    // Also thrown and caught by value by file readers and model code.
    enum QuendelErrorLst : int
    {
        SaveChanges = 1,
        AddToMapSet = 2,
        TotalSizeTooLarge = 3,
        ObjectCountExceeded = 4,
        UnsupportedFileType = 5,
        ConfirmMapInformation = 6,
        ProcessingError = 7,
        IncompatibleVersion = 8,
        InvalidMap = 9,
        UnknownMapFeature = 10,
        EmptyMap = 11,
        ComPortNotAvailable = 12,
        SaveError = 13,
        CorruptFile = 14,
        MemoryAllocationFailed = 15,
        FileOpenError = 16,
        MissingApplication = 17,
        PathTooLong = 18,
        MapTooLarge = 19,
        InitializationFailure = 21,
        ModifyDetailSettings = 22,
        ConfirmDefaultSettings = 23,
        HelpError = 24,
        UnsupportedVersion = 25,
        FileDialogFailed = 26,
        ErrorLoadingDetailSettings = 27,
        InvalidMapLatitude = 28,
        MergeData = 29,
        MissionDataLimitations = 30,
        WaypointDeleteConfirmation = 31,
        WaypointOverwriteUsed = 32,
        WaypointPasteConfirmation = 33,
        WaypointDatabaseFull = 34,
        RouteDatabaseFull = 35,
        AlertDatabaseFull = 36,
        PositionAdjusted = 37,
        InvalidMissionData = 38,
        WaypointOverwriteConfirmation = 39,
        RouteOverwriteConfirmation = 40,
        AlertOverwriteConfirmation = 41,
        FatalInternalError = 42,
        UnsupportedObjectVersion = 43,
        // Outside the receiver-era list: the keys are installation settings.
        MissingKey = 50,
    };

    // The owner is the window in the foreground now.
    QuendelError();
    virtual ~QuendelError();

    // A null window takes the window in the foreground now.
    void SetOwner(HWND owner);
    HWND GetOwner() const { return m_Owner; }
    // The numbered message on the owner, without arguments.
    int ShowError(int number);
    // A plain message box on the owner.
    int ShowMessageBox(const wchar_t* text, const wchar_t* caption, UINT style);

private:
    HWND m_Owner;
};

using QuendelErrorLst = QuendelError::QuendelErrorLst;

// One argument of a formatted message, kept as its text. Narrow texts are in
// the active code page.
class ReportArgument
{
public:
    ReportArgument(const wchar_t* text);
    ReportArgument(const char* text);
    ReportArgument(const std::wstring& text) : m_Text(text) {}
    ReportArgument(const std::string& text);
    ReportArgument(int value);
    ReportArgument(unsigned value);
    ReportArgument(long value);
    ReportArgument(unsigned long value);
    ReportArgument(long long value);
    ReportArgument(unsigned long long value);

    const std::wstring& GetText() const { return m_Text; }

private:
    std::wstring m_Text;
};

// Shows message 'number' on the owner (null: none) and returns the button
// pressed (IDOK, IDCANCEL, IDYES, IDNO; 0 when no box could be shown).
// Unknown numbers show "Unknown Error". Safe on any thread.
int ReportErrorWithArguments(HWND owner, int number, const ReportArgument* arguments,
                             std::size_t count);

template <typename... Args>
int ReportError(HWND owner, int number, const Args&... args)
{
    const ReportArgument list[] = {ReportArgument(args)..., ReportArgument(L"")};
    return ReportErrorWithArguments(owner, number, list, sizeof...(Args));
}

// The text of a formatted message: each %s, %i, %d or %u takes the next
// argument (missing ones are empty), %% is a percent sign, anything else is copied.
std::wstring FormatMessageText(const std::wstring& format, const ReportArgument* arguments,
                               std::size_t count);
