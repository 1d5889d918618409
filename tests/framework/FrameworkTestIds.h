// Resource and control ids of the framework test (range 9000-9099).
#pragma once

#define IDD_FW_MODELESS 9000
#define IDC_FW_PRESS 9001
#define IDC_FW_EDIT 9002
#define IDD_FW_MODAL 9010
#define IDD_FW_MISSING 9099
