// The "Routes" page of the Mission Data tab: an empty page until the route
// grid is built.
#pragma once

#include "shell/controls/StandInPage.h"

class RouteTabPage : public StandInPage
{
};
