// Resource identifiers of the main window's menu state, placement, help and
// its dialogs (New, Properties, About, the file dialogs' filters).
#pragma once

// Registry key of the window placement (under HKEY_CURRENT_USER).
#define IDS_WINDOWS_REGISTRY_KEY                   102

// Tool tips of the mission-editor commands: the command's own number.
#define IDS_TIP_MISSION_EDITOR                     32831
#define IDS_TIP_MISSION_SELECT                     32832
#define IDS_TIP_CREATE_WAYPOINTS                   32833
#define IDS_TIP_CREATE_ROUTES                      32834
#define IDS_TIP_CREATE_ALERTS                      32835
