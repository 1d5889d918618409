// Resource identifiers of Quendel.
#pragma once

#define IDR_MAINFRAME 100
#define IDS_APP_TITLE 101
