/*
 * Runs the Open and Save As common dialogs for the file commands. Each mode loads its filter list
 * from string resources into a 300-character buffer, picks a filter index counted from 1 and a
 * default extension, and builds the structure in MakeDialogStructure. RunFileDialog then shows the
 * dialog or takes an answer from the seam, and stores the extended error in g_LastError. After a
 * choice, the extension flag and the text after the last dot decide the kind or save format; after
 * a failure, ReportFileDialogError turns the stored error into a message.
 */
#include "shell/dialogs/FileDialogs.h"

#include "core/QuendelError.h"
#include "framework/Module.h"
#include "resources/resource.h"
#include "framework/DialogSeam.h"

#include <cderr.h>
#include <commdlg.h>

#include <cstring>

namespace {

constexpr int FilterChars = 300;
constexpr int TitleChars = 512;
constexpr DWORD OpenFlags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_DONTADDTORECENT;
constexpr DWORD SaveFlags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_DONTADDTORECENT;
// The asserts pin both flag sets and the 32-bit structure size to fixed numbers, so a change to
// either fails the build.
static_assert(OpenFlags == 0x2081800 && SaveFlags == 0x2000802, "file dialog flags");
#ifndef _WIN64
static_assert(sizeof(OPENFILENAMEA) == 88, "the full structure of the 32-bit build");
#endif

// The extended error of the last file dialog.
DWORD g_LastError = 0;

HINSTANCE ResourceInstance()
{
    return CAtlModule::Get().GetResourceInstance();
}

// Loads a NUL-separated list into a zeroed buffer of 300 characters.
void LoadFilters(char* buffer, UINT id)
{
    std::memset(buffer, 0, FilterChars);
    // LoadStringA gets 299 places, terminator included, so byte 299 stays zero from the memset and
    // the list always ends in two NULs.
    LoadStringA(ResourceInstance(), id, buffer, FilterChars - 1);
}

// Length of a filter list up to (not counting) its closing NUL.
size_t FilterLength(const char* filters)
{
    // Stops at the first pair of NULs: for "A\0B\0\0" it stops at 3 and returns 4, the place of
    // the closing NUL. With no pair in the buffer it returns 300.
    size_t at = 0;
    while (at + 1 < FilterChars && !(filters[at] == '\0' && filters[at + 1] == '\0'))
        ++at;
    return at + 1;
}

// The last piece of the path split at every '.'; compared without case.
std::string LastDotPiece(const std::string& path)
{
    // With no dot the whole path comes back; for "map.v2.tsm" the piece is "tsm".
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

bool SameText(const std::string& a, const char* b)
{
    return b && lstrcmpiA(a.c_str(), b) == 0;
}

// Runs the dialog, or answers it from the seam; keeps the extended error.
BOOL RunFileDialog(OPENFILENAMEA& ofn, bool save)
{
    return RunCommonFileDialog(ofn, save, &g_LastError);
}

OPENFILENAMEA MakeDialogStructure(HWND owner, const char* filters, char* file, const char* title,
                                  const char* extension, DWORD flags)
{
    OPENFILENAMEA ofn = {};
    // nMaxFile is MAX_PATH, so every file buffer passed in must hold MAX_PATH characters.
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = ResourceInstance();
    ofn.lpstrFilter = filters;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = extension;
    ofn.Flags = flags;
    return ofn;
}

} // namespace

void AppendFilterString(char* filters, UINT stringId)
{
    char second[FilterChars];
    LoadFilters(second, stringId);
    // end is the first list's closing NUL, which the second list overwrites. For "A\0B\0\0" and
    // "C\0D\0\0", 5 bytes go in at offset 4, giving "A\0B\0C\0D\0\0". A list that does not fit is
    // cut at the buffer's end.
    char* end = filters + FilterLength(filters);
    const size_t room = static_cast<size_t>(FilterChars - (end - filters));
    size_t length = FilterLength(second) + 1;
    if (length > room)
        length = room;
    std::memcpy(end, second, length);
    // Forcing the last two bytes to NUL keeps the list closed even when the copy was cut.
    filters[FilterChars - 1] = '\0';
    filters[FilterChars - 2] = '\0';
}

int ShowOpenFileDialog(HWND owner, int mode, int* kind, std::string* path)
{
    char filters[FilterChars];
    const char* extension = "tsm";
    // The incoming kind chooses the preselected filter, so it is read before it is overwritten.
    int preselect = 1;
    switch (mode) {
    case OpenModeOpen:
        LoadFilters(filters, IDS_FILTER_MAP_SETS);
        AppendFilterString(filters, IDS_FILTER_MISSION_DATA);
        if (*kind == FileKindMissionData)
            preselect = 2;
        else if (*kind == FileKindMissionCsv)
            preselect = 3;
        else
            *kind = FileKindMapSet;
        break;
    case OpenModeInsertMapSet:
        LoadFilters(filters, IDS_FILTER_MAP_SETS);
        *kind = FileKindMapSet;
        break;
    case OpenModeInsertImage:
        LoadFilters(filters, IDS_FILTER_IMAGES);
        *kind = FileKindImage;
        break;
    // Any mode not named above shows only the mission data filters, and a kind other than CSV
    // becomes mission data.
    default: // merge, and mission data with the CSV choice
        LoadFilters(filters, IDS_FILTER_MISSION_DATA);
        extension = mode == OpenModeMissionCsv ? "csv" : "tsd";
        if (*kind == FileKindMissionCsv)
            preselect = 2;
        else if (*kind != FileKindMissionData)
            *kind = FileKindMissionData;
        break;
    }

    char file[MAX_PATH] = {};
    OPENFILENAMEA ofn = MakeDialogStructure(owner, filters, file, "Open", extension, OpenFlags);
    ofn.nFilterIndex = static_cast<DWORD>(preselect);
    if (!RunFileDialog(ofn, false)) {
        ReportFileDialogError(owner);
        return 0;
    }

    const bool different = (ofn.Flags & OFN_EXTENSIONDIFFERENT) != 0;
    const std::string chosen = file;
    const std::string piece = LastDotPiece(chosen);
    // The flag is set when the chosen file's extension differs from the default. In Open mode
    // "x.tsm" is not different and stays a map set; "x.csv" is different, its piece is "csv", so
    // the kind becomes CSV.
    if (mode == OpenModeOpen) {
        if (!different)
            *kind = FileKindMapSet;
        else if (SameText(piece, "tsm"))
            *kind = FileKindMapSet;
        else if (SameText(piece, "tsd"))
            *kind = FileKindMissionData;
        else if (SameText(piece, "csv"))
            *kind = FileKindMissionCsv;
        else {
            *kind = FileKindNone;
            return 0;
        }
    } else if (mode == OpenModeInsertMapSet) {
        // Inserting a map set takes only a file with the default extension.
        if (different) {
            *kind = FileKindNone;
            return 0;
        }
        *kind = FileKindMapSet;
    } else if (mode == OpenModeMergeMissionData) {
        // A file with the default extension is mission data whatever filter
        // was preselected.
        if (!different || SameText(piece, "tsd"))
            *kind = FileKindMissionData;
        else if (SameText(piece, "csv"))
            *kind = FileKindMissionCsv;
        else {
            *kind = FileKindNone;
            return 0;
        }
    }
    *path = chosen;
    // OpenModeInsertImage and OpenModeMissionCsv keep the kind set before the dialog, whatever the
    // chosen file's extension.
    return 1;
}

int ShowSaveAsDialog(HWND owner, int mode, const int* kind, std::string* path, int* format)
{
    const bool mission = mode == OpenModeMergeMissionData || mode == OpenModeMissionCsv;
    char filters[FilterChars];
    LoadFilters(filters, mission ? IDS_FILTER_SAVE_MISSION_DATA : IDS_FILTER_SAVE_MAP_SETS);
    // Any kind other than mission data or CSV gets "tsm".
    const char* extension = *kind == FileKindMissionData ? "tsd" : *kind == FileKindMissionCsv ? "csv" : "tsm";

    // A proposed path too long for the buffer is offered by its file name alone.
    char file[MAX_PATH] = {};
    std::string offered = *path;
    // A 300-character path ending in "\plan.tsd" is offered as "plan.tsd"; a path with no
    // separator, or a name still too long, is offered empty.
    if (offered.size() >= MAX_PATH) {
        size_t name = offered.find_last_of("\\/");
        offered = name == std::string::npos ? std::string() : offered.substr(name + 1);
        if (offered.size() >= MAX_PATH)
            offered.clear();
    }
    lstrcpynA(file, offered.c_str(), MAX_PATH);
    char title[TitleChars] = {};

    OPENFILENAMEA ofn = MakeDialogStructure(owner, filters, file, "Save As", extension, SaveFlags);
    // After the dialog, the filter index the user left decides the format.
    ofn.nFilterIndex = *kind == FileKindMissionCsv ? 2 : 1;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = TitleChars;
    if (!RunFileDialog(ofn, true)) {
        ReportFileDialogError(owner);
        return 0;
    }

    std::string chosen = file;
    const bool second = ofn.nFilterIndex == 2;
    if (mission)
        *format = second ? SaveFormatMissionCsv : SaveFormatMissionData;
    else
        *format = second ? SaveFormatMapSetCompressed : SaveFormatMapSet;
    const std::string piece = LastDotPiece(chosen);
    // Extensions are added only in the insert-map-set mode, on the extension flag, and in the two
    // mission modes, by the chosen format: "plan.txt" in the first becomes "plan.txt.tsm", and
    // "plan" saved as CSV becomes "plan.csv".
    if (mode == OpenModeInsertMapSet) {
        if (ofn.Flags & OFN_EXTENSIONDIFFERENT)
            chosen += ".tsm";
    } else if (mission) {
        if (*format == SaveFormatMissionCsv && !SameText(piece, "csv"))
            chosen += ".csv";
        else if (*format == SaveFormatMissionData && !SameText(piece, "tsd"))
            chosen += ".tsd";
    }
    *path = chosen;
    return 1;
}

void ReportFileDialogError(HWND owner)
{
    // Zero, the cancel case, reports nothing. The allocation errors and a subclassing failure
    // share one message, a buffer too small for the name gets its own, and every other code gets
    // the general message.
    switch (g_LastError) {
    case 0:
        break;
    case CDERR_INITIALIZATION:
    case CDERR_MEMALLOCFAILURE:
    case CDERR_MEMLOCKFAILURE:
    case FNERR_SUBCLASSFAILURE:
        ReportError(owner, QuendelErrorLst::MemoryAllocationFailed);
        break;
    case FNERR_BUFFERTOOSMALL:
        ReportError(owner, QuendelErrorLst::PathTooLong);
        break;
    default:
        ReportError(owner, QuendelErrorLst::FileDialogFailed);
        break;
    }
}
