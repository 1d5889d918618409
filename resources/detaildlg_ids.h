// The Detail Settings dialog.
#pragma once

// The dialog template and the scheme grid's context menu share 266. Dialogs and menus are separate
// resource types, so creating the dialog and loading the menu with the same number fetch different
// resources.
#define IDD_DETAIL_SETTINGS                 266
#define IDR_SCHEME_GRID_MENU                266
#define IDS_DETAIL_FILE_FILTER              126
#define IDC_DETAIL_FILE_GROUP               236
#define IDC_DETAIL_FILE_NAME                105
#define IDC_DETAIL_OPEN                     237
#define IDC_DETAIL_SAVE                     232
#define IDC_DETAIL_SAVE_AS                  238
#define IDC_DETAIL_RESTORE_DEFAULTS         239
#define IDC_DETAIL_NOTE_LABEL               241
#define IDC_DETAIL_NOTE                     244
#define IDC_DETAIL_SCHEME_PLACE             245
#define IDC_DETAIL_FEATURE_PLACE            242
#define IDC_DETAIL_PROGRESS                 243
#define IDC_DETAIL_PROGRESS_TEXT            240
#define IDC_DETAIL_SIZE_GRIP                246
// 9999 lies far above this dialog's other control ids, so it does not clash with them.
#define IDC_DETAIL_GRID_AREA                9999
#define IDC_DETAIL_SPLITTER                 142
#define IDC_DETAIL_SCHEME_GRID              143
#define IDC_DETAIL_FEATURE_GRID             144
// The scheme-grid menu commands use numbers of 32768 and above, the range the framework uses for
// command ids.
#define ID_SCHEME_HIGHLIGHT_USAGE           32791
#define ID_SCHEME_APPLY                     32792
#define ID_SCHEME_DELETE                    32793
