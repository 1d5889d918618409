// The Send dialog and the COM Port Settings dialog.
#pragma once

// Control ids only need to be unique within their own dialog. This dialog's 230 and 233-235 may
// therefore repeat numbers used by controls of other dialogs.
#define IDD_COM_PORT_SETTINGS                      265
#define IDC_COM_BAUD                               233
#define IDC_COM_PARITY                             234
#define IDC_COM_PORT                               235
#define IDC_COM_OK                                 230
#define IDC_COM_RESET                              3

#define IDD_SEND                                   267
#define IDC_SEND_GROUP                             247
#define IDC_SEND_QUIT                              386
#define IDC_SEND_SETTINGS                          388
#define IDC_SEND_START_ALL                         389
#define IDC_SEND_ABORT_ALL                         390
// Row k uses the nine ids from IDC_SEND_ROW + 9k, in this order.
#define IDC_SEND_ROW                               492
// These nine values are offsets, not control ids. The control id is IDC_SEND_ROW + 9*k + offset,
// so row 2's progress bar is 492 + 18 + 4 = 514. Each offset must stay below 9, or one row's ids
// would reach the next row's base.
#define IDC_SEND_ROW_MAPS                          0
#define IDC_SEND_ROW_MISSION                       1
#define IDC_SEND_ROW_PORT                          2
#define IDC_SEND_ROW_STATUS                        3
#define IDC_SEND_ROW_PROGRESS                      4
#define IDC_SEND_ROW_START                         5
#define IDC_SEND_ROW_ABORT                         6
#define IDC_SEND_ROW_RESULT                        7
#define IDC_SEND_ROW_ERROR                         8
// 632 = 492 + 9*15 + 5, which is the start button of row 15. That row's error field is 635, just
// below the selection frame at 636.
#define IDC_SEND_LAST_START                        632
#define IDC_SEND_SELECT_FRAME                      636
#define IDC_SEND_SELECT_LABEL                      637
#define IDC_SEND_SELECT_MAPS                       638
#define IDC_SEND_SELECT_MISSION                    639
