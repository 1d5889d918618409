// Small pieces the mission property dialogs share: control texts in the
// ANSI code page, the opener's main window, and the number lists.
#pragma once

#include <windows.h>

#include <string>

// The control's text.
std::string ControlText(HWND control);
void SetControlText(HWND control, const std::string& text);
// Without the blanks that pad stored names.
std::string TrimRight(std::string text);
// The main window at the end of the dialog's owner chain.
HWND DialogRootOwner(HWND dialog);
// Adds the number as format's text with the number as item data.
void AddNumberItem(HWND list, const char* format, unsigned number);
// Selects the item showing the number; 0 when there is none.
int SelectNumberItem(HWND list, const char* format, unsigned number);
