// Messages a long conversion sends (not posts) to the progress window it was
// given: the range once (wParam 0, lParam = pixel rows), then one step at the
// start of every pixel row (wParam 0, lParam 0).
#pragma once

#include <windows.h>

constexpr UINT WM_PROGRESS_RANGE = WM_APP + 4;
constexpr UINT WM_PROGRESS_STEP = WM_APP + 5;
