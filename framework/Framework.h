// The window framework: window and dialog implementations with message maps,
// the window wrapper, the module object and the COM client helpers.
//   Window.h      CWindow
//   MessageMap.h  BEGIN_MSG_MAP ... END_MSG_MAP and the handler macros
//   WindowImpl.h  CWindowImpl, window classes, CContainedWindow
//   DialogImpl.h  CDialogImpl, CAxDialogImpl
//   Module.h      CAtlModule, CAtlExeModuleT
//   ComSupport.h  CComPtr, CComBSTR, CComVariant
//   CString.h     CString
//   Image.h       CImage
#pragma once

#include "framework/CString.h"
#include "framework/ComSupport.h"
#include "framework/DialogImpl.h"
#include "framework/Image.h"
#include "framework/MessageMap.h"
#include "framework/Module.h"
#include "framework/Window.h"
#include "framework/WindowImpl.h"
