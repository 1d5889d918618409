// The data-transfer dialog template shared by the map intake's progress
// dialog and the receive dialogs, and its texts.
#pragma once

#define IDD_DATA_TRANSFER                          163
#define IDC_XFER_PROGRESS                          1076
#define IDC_XFER_TITLE                             1079
#define IDC_XFER_STATUS                            1080
#define IDC_XFER_RESULT                            1081
#define IDC_XFER_DETAILS                           1082
#define IDC_XFER_MAPS                              373
#define IDC_XFER_MISSION                           374
#define IDC_XFER_SELECTION                         375
#define IDC_XFER_START                             376
#define IDC_XFER_QUIT                              377

#define IDS_DATA_PROCESSING                        5102
#define IDS_XFER_IN_PROGRESS                       5105
