// The "Alerts" page of the Mission Data tab: an empty page until the alert
// grid and panels are built.
#pragma once

#include "shell/controls/StandInPage.h"

class AlertTabPage : public StandInPage
{
};
