// Resource identifiers of the main window, its menu, bars and tab control.
#pragma once

// Pictures.
#define IDI_QUENDEL                                104
// The tool-bar bitmap and the tool-bar control share 177. A bitmap id and a control id are looked
// up in different places, so the match causes no clash.
#define IDB_TOOLBAR                                177
#define IDB_TOOLBAR_120DPI                         167
#define IDI_PREVIEW_SCALE                          244

// Menu 201 and accelerator table 201.
#define IDR_MAINMENU                               201

// Commands.
#define ID_FILE_NEW                                57600
// These commands are grouped by menu in blocks 32 apart: File from 57600, Edit from 57632 and Help
// from 57664.
#define ID_FILE_OPEN                               57601
#define ID_FILE_CLOSE                              57602
#define ID_FILE_SAVE                               57603
#define ID_FILE_SAVE_AS                            57604
#define ID_FILE_INSERT_MAP_SET                     57605
#define ID_FILE_INSERT_IMAGE                       57606
#define ID_FILE_SEND                               57607
#define ID_FILE_RECEIVE                            57608
#define ID_FILE_PROPERTIES                         57609
#define ID_APP_EXIT                                57610
// These File commands are numbered in the 328xx range, outside the 576xx block. A range test over
// 57600-57610 therefore does not cover them.
#define ID_FILE_MERGE_MISSION_DATA                 32843
#define ID_FILE_CLOSE_ALL                          32870
#define ID_FILE_SAVE_ALL                           32871
#define ID_COM_PORT_SETUP                          32790
#define ID_EDIT_UNDO                               57632
#define ID_EDIT_MOVE_UP                            57633
#define ID_EDIT_MOVE_DOWN                          57634
#define ID_EDIT_DELETE                             57635
#define ID_EDIT_SELECT_ALL                         57636
#define ID_EDIT_DESELECT_ALL                       57637
#define ID_VIEW_DETAIL_SETTINGS                    57638
#define ID_EDIT_CUT                                32845
#define ID_EDIT_COPY                               32846
#define ID_EDIT_PASTE                              32847
// The three coordinate-grid commands are consecutive (32912-32914). The offset from
// ID_COORD_GRID_MGRS_NEW gives 0, 1 or 2 for the three formats.
#define ID_COORD_GRID_MGRS_NEW                     32912
#define ID_COORD_GRID_MGRS_OLD                     32913
#define ID_COORD_GRID_LATLON                       32914
#define ID_PREVIEW_ZOOM_OUT                        32777
#define ID_PREVIEW_ZOOM_IN                         32778
#define ID_PREVIEW_PAN                             32779
#define ID_PREVIEW_SELECT                          32780
#define ID_PREVIEW_DETAIL_LEVEL                    32781
// 32782 is also ID_MISSION_CENTER_HERE. A command handler receives the same number from both menus
// and cannot tell them apart by id.
#define ID_PREVIEW_CENTER_HERE                     32782
#define ID_PREVIEW_CENTER_OBJECT                   32783
#define ID_PREVIEW_ENABLE_ALL                      32784
#define ID_PREVIEW_DISABLE_ALL                     32785
#define ID_PREVIEW_RECEIVER_DISPLAY                32786
// This has the same number as ID_MISSION_ZOOM_OUT, and ID_PREVIEW_CONTEXT_ZOOM_IN equals
// ID_MISSION_ZOOM_IN (23788). Each pair reaches the same handler.
#define ID_PREVIEW_CONTEXT_ZOOM_OUT                32787
#define ID_PREVIEW_CONTEXT_ZOOM_IN                 23788
#define ID_PREVIEW_MISSION_EDITOR                  32831
// The mission-editor command and the four tool commands (32831-32835) are also the string ids of
// their tool tips in shellui_ids.h. Renumbering a command means renumbering its tip too.
#define ID_MISSION_TOOL_SELECT                     32832
#define ID_MISSION_TOOL_WAYPOINTS                  32833
#define ID_MISSION_TOOL_ROUTES                     32834
#define ID_MISSION_TOOL_ALERTS                     32835
#define ID_HELP                                    57664
#define ID_APP_ABOUT                               57665

// Controls of the main window.
#define IDC_MAIN_TOOLBAR                           177
#define IDC_DETAIL_LEVEL_COMBO                     500
// The tab pages are numbered 1092-1096. 1091, between the main tab control and the pages, belongs
// to the Mission Data tab's inner tab control.
#define IDC_MAIN_TAB_CONTROL                       1090
#define IDC_MAP_SET_OBJECTS_PAGE                   1092
#define IDC_VECTOR_PREVIEW_PAGE                    1093
#define IDC_RASTER_PREVIEW_PAGE                    1094
#define IDC_IMAGE_PREVIEW_PAGE                     1095
#define IDC_MISSION_DATA_PAGE                      1096

// Tool tips of the tool-bar buttons.
#define IDS_TIP_NEW                                108
// The tool-tip strings form one continuous block, 108-125. 126, right after it, is
// IDS_DETAIL_FILE_FILTER, so a new tip cannot simply take the next number.
#define IDS_TIP_OPEN                               109
#define IDS_TIP_SAVE                               110
#define IDS_TIP_SEND                               111
#define IDS_TIP_RECEIVE                            112
#define IDS_TIP_CANT_UNDO                          113
#define IDS_TIP_UNDO_DELETE                        114
#define IDS_TIP_UNDO_INSERT                        115
#define IDS_TIP_UNDO_MOVE                          116
#define IDS_TIP_MOVE_UP                            117
#define IDS_TIP_MOVE_DOWN                          118
#define IDS_TIP_HELP                               119
#define IDS_TIP_ZOOM_OUT                           120
#define IDS_TIP_ZOOM_IN                            121
#define IDS_TIP_PAN                                122
#define IDS_TIP_SELECT                             123
#define IDS_TIP_DETAIL_LEVEL                       124
#define IDS_TIP_RECEIVER_DISPLAY                   125

// Status texts of pane 0.
#define IDS_STATUS_IDLE                            153
// The texts from IDS_STATUS_IDLE run consecutively to 160, but IDS_STATUS_MERGING is 180. An
// offset from IDS_STATUS_IDLE reaches the first eight texts but not merging.
#define IDS_STATUS_SENDING                         154
#define IDS_STATUS_RECEIVING                       155
#define IDS_STATUS_RECEIVING_MAPS                  156
#define IDS_STATUS_OPENING                         157
#define IDS_STATUS_CLOSING                         158
#define IDS_STATUS_SAVING                          159
#define IDS_STATUS_INSERTING                       160
#define IDS_STATUS_MERGING                         180
