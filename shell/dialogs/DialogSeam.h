// The dialog seam lives in the framework, so that dialogs below the shell use it too.
#pragma once

#include "framework/DialogSeam.h"
