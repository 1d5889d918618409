// The data-transfer dialog template shared by the map intake's progress
// dialog and the receive dialogs, and its texts.
#pragma once

// The dialog template and its controls; code looks these up by number, so each must match the
// resource script.
#define IDD_DATA_TRANSFER                          163
#define IDC_XFER_PROGRESS                          1076
#define IDC_XFER_TITLE                             1079
#define IDC_XFER_STATUS                            1080
#define IDC_XFER_RESULT                            1081
#define IDC_XFER_DETAILS                           1082
// These five controls take 373 to 377, well apart from the 1076 to 1082 group. Control numbers
// need only be unique within one dialog.
#define IDC_XFER_MAPS                              373
#define IDC_XFER_MISSION                           374
#define IDC_XFER_SELECTION                         375
#define IDC_XFER_START                             376
#define IDC_XFER_QUIT                              377

// The string table numbers of both groups interleave in one range: 5101, 5111 and 5121 to 5124
// belong to the receive dialogs, the rest of 5102 to 5120 to the transfer texts. A new text needs
// a number none of them use.
#define IDS_DATA_PROCESSING                        5102
#define IDS_XFER_QUERYING                          5103
#define IDS_XFER_STARTING                          5104
#define IDS_XFER_IN_PROGRESS                       5105
#define IDS_XFER_COMPLETE                          5106
#define IDS_XFER_ABORTED                           5107
#define IDS_XFER_FAILED                            5108
#define IDS_XFER_CHECK_CABLE                       5109
#define IDS_XFER_RECEIVER_INCOMPATIBLE             5110
// 5111 is left out here because IDS_MAP_NOT_PRESENT below uses it.
#define IDS_XFER_IDLE                              5112
#define IDS_XFER_PORT_UNAVAILABLE                  5113
#define IDS_XFER_ABORTING                          5114
#define IDS_XFER_ERROR                             5115
#define IDS_XFER_MAPS_COMPLETE                     5116
#define IDS_XFER_MISSION_COMPLETE                  5117
#define IDS_XFER_MISSION_INCOMPATIBLE              5118
#define IDS_XFER_MAPS_INCOMPATIBLE                 5119
#define IDS_XFER_WITH_QUENDEL                      5120
// The receive dialogs.
#define IDS_DATA_RECEIVE                           5101
#define IDS_MAP_NOT_PRESENT                        5111
#define IDS_MISSION_NOT_PRESENT                    5121
#define IDS_MAP_COMPLETED                          5122
#define IDS_MISSION_COMPLETED                      5123
#define IDS_MISSION_ITEMS_DROPPED                  5124
