// Message maps: a class lists, between BEGIN_MSG_MAP and END_MSG_MAP, which
// method handles which message; the macros build its ProcessWindowMessage.
//
// Handlers have the forms
//   LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
//   LRESULT OnCommand(WORD notifyCode, WORD id, HWND control, BOOL& handled);
//   LRESULT OnNotify(int idCtrl, LPNMHDR header, BOOL& handled);
// `handled` is TRUE on entry; a handler that clears it lets the search go on
// to the later entries (and finally to the window's default processing).
// The entries are searched in order; the first that handles the message wins.
//
// A map has sections: section 0 is the window's own; ALT_MSG_MAP(id) starts
// section id, used by CContainedWindow objects for the child windows that a
// class subclasses.
#pragma once

#include <windows.h>
#include <commctrl.h>

// Reflected messages: a parent that reflects notifications sends them back to
// the child control that sent them, as OCM__BASE plus the original message.
#ifndef OCM__BASE
#define OCM__BASE (WM_USER + 0x1c00)
#define OCM_COMMAND (OCM__BASE + WM_COMMAND)
#define OCM_CTLCOLORBTN (OCM__BASE + WM_CTLCOLORBTN)
#define OCM_CTLCOLOREDIT (OCM__BASE + WM_CTLCOLOREDIT)
#define OCM_CTLCOLORDLG (OCM__BASE + WM_CTLCOLORDLG)
#define OCM_CTLCOLORLISTBOX (OCM__BASE + WM_CTLCOLORLISTBOX)
#define OCM_CTLCOLORMSGBOX (OCM__BASE + WM_CTLCOLORMSGBOX)
#define OCM_CTLCOLORSCROLLBAR (OCM__BASE + WM_CTLCOLORSCROLLBAR)
#define OCM_CTLCOLORSTATIC (OCM__BASE + WM_CTLCOLORSTATIC)
#define OCM_DRAWITEM (OCM__BASE + WM_DRAWITEM)
#define OCM_MEASUREITEM (OCM__BASE + WM_MEASUREITEM)
#define OCM_DELETEITEM (OCM__BASE + WM_DELETEITEM)
#define OCM_VKEYTOITEM (OCM__BASE + WM_VKEYTOITEM)
#define OCM_CHARTOITEM (OCM__BASE + WM_CHARTOITEM)
#define OCM_COMPAREITEM (OCM__BASE + WM_COMPAREITEM)
#define OCM_HSCROLL (OCM__BASE + WM_HSCROLL)
#define OCM_VSCROLL (OCM__BASE + WM_VSCROLL)
#define OCM_PARENTNOTIFY (OCM__BASE + WM_PARENTNOTIFY)
#define OCM_NOTIFY (OCM__BASE + WM_NOTIFY)
#endif

// Everything that has a message map.
class CMessageMap {
public:
    virtual ~CMessageMap() = default;
    // Runs section mapId of the map; TRUE when an entry handled the message,
    // with its result in result.
    virtual BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                      LRESULT& lResult, DWORD dwMsgMapID) = 0;
};

// Sends a reflected notification back to its child; helpers for the map macros.
struct MessageReflection {
    // The child control that sent a notification, or null when the message
    // is none that a parent reflects.
    static HWND SourceOf(HWND parent, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Reflects the notification to its child: TRUE with the child's answer,
    // FALSE when the message is not a notification from a child.
    static BOOL Reflect(HWND parent, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult);
    // A reflected message that the control's map did not take: gives it the
    // default processing of the original message.
    static BOOL DefaultHandler(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult);
};

#define BEGIN_MSG_MAP(theClass)                                                               \
public:                                                                                       \
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,             \
                              LRESULT& lResult, DWORD dwMsgMapID = 0)                         \
    {                                                                                         \
        BOOL bHandled = TRUE;                                                                 \
        (void)hWnd; (void)uMsg; (void)wParam; (void)lParam; (void)lResult; (void)bHandled;    \
        switch (dwMsgMapID) {                                                                 \
        case 0:

#define ALT_MSG_MAP(msgMapID) \
        break;                \
        case msgMapID:

#define END_MSG_MAP() \
        break;        \
        default:      \
            break;    \
        }             \
        return FALSE; \
    }

// Calls `call` (an expression giving the result) when `condition` holds; stops
// the search when the handler left bHandled set.
#define FW_MSG_ENTRY(condition, call) \
    if (condition) {                  \
        bHandled = TRUE;              \
        lResult = (call);             \
        if (bHandled)                 \
            return TRUE;              \
    }

#define FW_CALL_MESSAGE(func) func(uMsg, wParam, lParam, bHandled)
#define FW_CALL_COMMAND(func) func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled)
#define FW_CALL_NOTIFY(func) func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled)
#define FW_NMHDR reinterpret_cast<LPNMHDR>(lParam)

#define MESSAGE_HANDLER(msg, func) FW_MSG_ENTRY(uMsg == (msg), FW_CALL_MESSAGE(func))
#define MESSAGE_RANGE_HANDLER(msgFirst, msgLast, func) \
    FW_MSG_ENTRY(uMsg >= (msgFirst) && uMsg <= (msgLast), FW_CALL_MESSAGE(func))

// WM_COMMAND (or its reflected form, msg) by control id and notification code.
#define FW_COMMAND_ENTRY(msg, condition, func) \
    FW_MSG_ENTRY(uMsg == (msg) && (condition), FW_CALL_COMMAND(func))
#define COMMAND_HANDLER(id, cd, func) \
    FW_COMMAND_ENTRY(WM_COMMAND, LOWORD(wParam) == (id) && HIWORD(wParam) == (cd), func)
#define COMMAND_ID_HANDLER(id, func) FW_COMMAND_ENTRY(WM_COMMAND, LOWORD(wParam) == (id), func)
#define COMMAND_CODE_HANDLER(cd, func) FW_COMMAND_ENTRY(WM_COMMAND, HIWORD(wParam) == (cd), func)
#define COMMAND_RANGE_HANDLER(idFirst, idLast, func) \
    FW_COMMAND_ENTRY(WM_COMMAND, LOWORD(wParam) >= (idFirst) && LOWORD(wParam) <= (idLast), func)

// WM_NOTIFY (or its reflected form) by sender id and notification code.
#define FW_NOTIFY_ENTRY(msg, condition, func) \
    FW_MSG_ENTRY(uMsg == (msg) && (condition), FW_CALL_NOTIFY(func))
#define NOTIFY_HANDLER(id, cd, func) \
    FW_NOTIFY_ENTRY(WM_NOTIFY, FW_NMHDR->idFrom == static_cast<UINT_PTR>(id) && FW_NMHDR->code == (cd), func)
#define NOTIFY_ID_HANDLER(id, func) FW_NOTIFY_ENTRY(WM_NOTIFY, FW_NMHDR->idFrom == static_cast<UINT_PTR>(id), func)
#define NOTIFY_CODE_HANDLER(cd, func) FW_NOTIFY_ENTRY(WM_NOTIFY, FW_NMHDR->code == (cd), func)
#define NOTIFY_RANGE_HANDLER(idFirst, idLast, func)                                        \
    FW_NOTIFY_ENTRY(WM_NOTIFY, FW_NMHDR->idFrom >= static_cast<UINT_PTR>(idFirst) &&        \
                                   FW_NMHDR->idFrom <= static_cast<UINT_PTR>(idLast), func)

// In a child control's map: the notifications its parent reflected back.
#define REFLECTED_COMMAND_HANDLER(id, cd, func) \
    FW_COMMAND_ENTRY(OCM_COMMAND, LOWORD(wParam) == (id) && HIWORD(wParam) == (cd), func)
#define REFLECTED_COMMAND_CODE_HANDLER(cd, func) FW_COMMAND_ENTRY(OCM_COMMAND, HIWORD(wParam) == (cd), func)
#define REFLECTED_NOTIFY_HANDLER(id, cd, func) \
    FW_NOTIFY_ENTRY(OCM_NOTIFY, FW_NMHDR->idFrom == static_cast<UINT_PTR>(id) && FW_NMHDR->code == (cd), func)
#define REFLECTED_NOTIFY_CODE_HANDLER(cd, func) FW_NOTIFY_ENTRY(OCM_NOTIFY, FW_NMHDR->code == (cd), func)

// Searches the map of a base class (section 0, or section msgMapID).
#define CHAIN_MSG_MAP(theChainClass)                                                     \
    if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0))     \
        return TRUE;
#define CHAIN_MSG_MAP_ALT(theChainClass, msgMapID)                                              \
    if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID))     \
        return TRUE;
// Searches the map of a member object.
#define CHAIN_MSG_MAP_MEMBER(theChainMember)                                             \
    if ((theChainMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0))   \
        return TRUE;

// In a parent's map: sends notifications from child controls back to them.
#define REFLECT_NOTIFICATIONS()                                                      \
    if (MessageReflection::Reflect(hWnd, uMsg, wParam, lParam, lResult))             \
        return TRUE;
// In a child control's map, last: the reflected messages it did not take get
// the default processing of the original message.
#define DEFAULT_REFLECTION_HANDLER()                                                 \
    if (MessageReflection::DefaultHandler(hWnd, uMsg, wParam, lParam, lResult))      \
        return TRUE;
