// Resource identifiers of the main window's menu state, placement, help and
// its dialogs (New, Properties, About, the file dialogs' filters).
#pragma once

// Registry key of the window placement (under HKEY_CURRENT_USER).
#define IDS_WINDOWS_REGISTRY_KEY                   102

// Tool tips of the mission-editor commands: the command's own number.
#define IDS_TIP_MISSION_EDITOR                     32831
// For example, ID_MISSION_TOOL_ROUTES (32834) and IDS_TIP_CREATE_ROUTES are the same number, so
// looking up the string by command id finds the tip.
#define IDS_TIP_MISSION_SELECT                     32832
#define IDS_TIP_CREATE_WAYPOINTS                   32833
#define IDS_TIP_CREATE_ROUTES                      32834
#define IDS_TIP_CREATE_ALERTS                      32835

// File dialogs: filter lists.
#define IDS_FILTER_MAP_SETS                        5000
// The open filters (5000, 5001, 5004) and the save filters (5003, 5005) are separate strings. A
// new file type must be added to both the open list and the save list.
#define IDS_FILTER_IMAGES                          5001
#define IDS_FILTER_SAVE_MAP_SETS                   5003
#define IDS_FILTER_MISSION_DATA                    5004
#define IDS_FILTER_SAVE_MISSION_DATA               5005

// New dialog.
#define IDD_FILE_NEW                               290
// 326 is also IDB_MISSION_TOOL_IMAGES. A control id and a bitmap id are looked up in different
// places, so they do not clash.
#define IDC_NEW_DESCRIPTION                        325
#define IDC_NEW_MAP_SET                            326
#define IDC_NEW_MISSION_DATA                       327
#define IDS_NEW_MAP_SET_DESCRIPTION                173
#define IDS_NEW_MISSION_DATA_DESCRIPTION           174

// Properties dialog.
#define IDD_FILE_PROPERTIES                        144
// The dialog above is 144, the same number as IDC_DETAIL_FEATURE_GRID. One is a dialog template
// and the other a child-window id, so they do not clash.
#define IDB_PROPERTIES                             229
#define IDC_PROP_TABS                              1089
#define IDC_PROP_PICTURE                           1100
#define IDC_PROP_NAME                              1101
#define IDC_PROP_TYPE_LABEL                        1102
#define IDC_PROP_TYPE                              1103
#define IDC_PROP_LINE1                             1104
#define IDC_PROP_LINE2                             1105
#define IDC_PROP_LINE3                             1106
#define IDC_PROP_LOCATION_LABEL                    1107
#define IDC_PROP_SIZE_LABEL                        1108
#define IDC_PROP_SHORT_NAME_LABEL                  1109
#define IDC_PROP_CREATED_LABEL                     1110
#define IDC_PROP_MODIFIED_LABEL                    1111
#define IDC_PROP_ACCESSED_LABEL                    1112
#define IDC_PROP_STATISTICS                        1118
#define IDC_PROP_LOCATION                          1119
#define IDC_PROP_SIZE                              1120
#define IDC_PROP_SHORT_NAME                        1121
#define IDC_PROP_CREATED                           1122
#define IDC_PROP_MODIFIED                          1123
#define IDC_PROP_ACCESSED                          1126
// The labels pair in order with their counts, four ids apart. For example, raster's label 1128
// plus 4 gives its count 1132, and the waypoint label 1135 pairs with 1139 the same way.
#define IDC_PROP_VECTOR_LABEL                      1127
#define IDC_PROP_RASTER_LABEL                      1128
#define IDC_PROP_IMAGE_LABEL                       1129
#define IDC_PROP_OBJECTS_LABEL                     1130
#define IDC_PROP_VECTOR_COUNT                      1131
#define IDC_PROP_RASTER_COUNT                      1132
#define IDC_PROP_IMAGE_COUNT                       1133
#define IDC_PROP_OBJECT_COUNT                      1134
#define IDC_PROP_WAYPOINTS_LABEL                   1135
#define IDC_PROP_MOVING_LABEL                      1136
#define IDC_PROP_ROUTES_LABEL                      1137
#define IDC_PROP_ALERTS_LABEL                      1138
#define IDC_PROP_WAYPOINT_COUNT                    1139
#define IDC_PROP_MOVING_COUNT                      1140
#define IDC_PROP_ROUTE_COUNT                       1141
#define IDC_PROP_ALERT_COUNT                       1142
// Strings 175-178 come in no-data/data pairs: 175 and 176 for map data, 177 and 178 for mission
// data.
#define IDS_PROP_NO_MAP_DATA                       175
#define IDS_PROP_MAP_DATA                          176
#define IDS_PROP_NO_MISSION_DATA                   177
#define IDS_PROP_MISSION_DATA                      178

// About dialog.
#define IDD_ABOUT                                  103
// Bitmap 201 shares its number with IDR_MAINMENU. Bitmaps and menus are distinct resource types,
// so they do not clash.
#define IDB_ABOUT                                  201
#define IDC_ABOUT_TEXT                             1087
