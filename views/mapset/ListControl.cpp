/*
 * Helpers for report-style list controls: creating one subclassed by an ATL window, setting its
 * colours, reading and writing cell texts through LVM_ messages, and keeping the last column a
 * filler over the width the others leave. FillerHeaderNotify is called from the list's header
 * notifications and refits the filler after each user sizing.
 */
#include "views/mapset/ListControl.h"

bool CreateReportList(CWindowImplBase& list, HWND parent, const RECT& rect, int id, DWORD style)
{
    HWND window = ::CreateWindowExA(WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT | style,
                                    rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                    CAtlModule::Get().GetModuleInstance(), nullptr);
    if (!window)
        return false;
    // If subclassing fails the new window is destroyed, so no window is left without its owner.
    if (!list.SubclassWindow(window)) {
        ::DestroyWindow(window);
        return false;
    }
    list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    return true;
}

void SetListColours(HWND list)
{
    ::SendMessageA(list, LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
    ::SendMessageA(list, LVM_SETTEXTBKCOLOR, 0, RGB(255, 255, 255));
    ::SendMessageA(list, LVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
}

std::string GetListItemText(HWND list, int row, int column)
{
    // The zeroed buffer makes a failed or empty read return an empty string; longer texts come
    // back cut to 259 characters.
    char text[260] = {};
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

void SetListItemText(HWND list, int row, int column, const char* text)
{
    LVITEMA item = {};
    item.iSubItem = column;
    // The cast only satisfies the field's type; LVM_SETITEMTEXTA reads the text and does not write
    // it.
    item.pszText = const_cast<char*>(text);
    ::SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

void FitFillerColumn(HWND list, int column)
{
    ::SendMessageA(list, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
}

LRESULT FillerHeaderNotify(CWindowImplBase& list, LPARAM lParam, int fillerColumn, BOOL& handled)
{
    const auto* header = reinterpret_cast<const NMHEADERA*>(lParam);
    // Only notifications from the child with id 0 are handled; all others go back unhandled.
    if (header->hdr.idFrom != 0) {
        handled = FALSE;
        return 0;
    }
    switch (header->hdr.code) {
    // Returning TRUE refuses the drag, so columns cannot be reordered.
    case HDN_BEGINDRAG:
        return TRUE;
    case HDN_BEGINTRACKA:
    case HDN_BEGINTRACKW:
    case HDN_TRACKA:
    case HDN_TRACKW:
        // TRUE refuses tracking on the filler column, so the user cannot size it.
        if (header->iItem == fillerColumn)
            return TRUE;
        break;
    case HDN_ENDTRACKA:
    case HDN_ENDTRACKW: {
        // The default handling applies the sized column's new width first; only then can the
        // filler be refitted to what remains.
        const LRESULT result = list.DefWindowProc();
        FitFillerColumn(list, fillerColumn);
        list.Invalidate(TRUE);
        return result;
    }
    default:
        break;
    }
    handled = FALSE;
    return 0;
}
