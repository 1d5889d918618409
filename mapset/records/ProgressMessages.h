// Progress messages: a long conversion sends (not posts) them to the
// progress window it was given: the range once (wParam 0, lParam = steps),
// then one step per unit of work (wParam 0, lParam 0). Transfer workers post
// the same two, and their state and end messages, to their dialog (wParam
// the send row, or 0 for the receive worker).
#pragma once

#include <windows.h>

constexpr UINT WM_PROGRESS_RANGE = WM_APP + 4;
constexpr UINT WM_PROGRESS_STEP = WM_APP + 5;

// Transfer workers' states.
constexpr UINT WM_XFER_QUERYING = WM_APP + 6;
constexpr UINT WM_XFER_STARTING = WM_APP + 7;
constexpr UINT WM_XFER_INPROGRESS = WM_APP + 8;
// Exactly one of these ends every worker run. COMPLETE and INCOMPATIBLE
// carry the map state plus the mission state times 65536 in lParam.
constexpr UINT WM_XFER_COMPLETE = WM_APP + 9;
constexpr UINT WM_XFER_ABORTED = WM_APP + 10;
constexpr UINT WM_XFER_FAILED = WM_APP + 11;
constexpr UINT WM_XFER_INCOMPATIBLE = WM_APP + 12;
constexpr UINT WM_XFER_ERROR = WM_APP + 13;
