// The common Open and Save As dialogs of the file commands: the filters, the
// preselected filter and default extension of each mode, and the kind or
// format of the file chosen. Both run through the dialog seam (DialogSeam.h).
#pragma once

#include <windows.h>

#include <string>

// File kinds of the Open dialog (in and out).
enum FileKind : int
{
    FileKindNone = 0,
    FileKindMapSet = 2,
    FileKindImage = 3,
    FileKindMissionData = 4,
    FileKindMissionCsv = 5
};

// Modes of the Open dialog.
enum OpenMode : int
{
    OpenModeOpen = 1,
    OpenModeInsertMapSet = 2,
    OpenModeInsertImage = 3,
    OpenModeMergeMissionData = 4,
    OpenModeMissionCsv = 5
};

// Formats chosen in the Save As dialog.
enum SaveFormat : int
{
    SaveFormatMapSet = 1,
    SaveFormatMapSetCompressed = 2,
    SaveFormatMissionData = 4,
    SaveFormatMissionCsv = 8
};

// 1 with path and kind set when a usable file was chosen, else 0 (kind 0
// when the file's extension is not one the mode takes).
int ShowOpenFileDialog(HWND owner, int mode, int* kind, std::string* path);
// mode and kind: 2 map set, 4 or 5 mission data (5 when the current file is
// CSV). 1 with path and format set when a name was chosen, else 0. A path of
// MAX_PATH characters or more is offered by its file name alone.
int ShowSaveAsDialog(HWND owner, int mode, const int* kind, std::string* path, int* format);
// Reports why the last file dialog ended without a file; nothing when the
// user cancelled.
void ReportFileDialogError(HWND owner);
// Appends the filter list of string stringId after the list in filters
// (a buffer of at least 300 characters holding a list ended by two NULs).
void AppendFilterString(char* filters, UINT stringId);
