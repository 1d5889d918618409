// A tab page split in two by a splitter bar, as the "Map Set Objects" and
// "Image Preview" pages are: the bar at a fixed place from the page's left
// edge and a pane on either side of it, each as high as the page.
#pragma once

#include <windows.h>

#include <tuple>

#include "shell/controls/Splitter.h"

namespace splitpage {

// Where the bar stands from the page's left edge, and how near the page's
// edges it may be dragged.
struct BarPlace
{
    int left;
    int right;
    int leftLimit;
    int rightMargin;
};

// The bar and the two panes made on page and joined; false when a window
// could not be made.
template <class Left, class Right>
bool Create(HWND page, const BarPlace& place, Splitter& splitter, UINT splitterId, Left& left, int leftId,
            Right& right, int rightId)
{
    RECT client;
    ::GetClientRect(page, &client);
    const RECT bar = {client.left + place.left, client.top, client.left + place.right, client.bottom};
    if (!splitter.Create(page, bar, splitterId))
        return false;
    if (!left.Create(page, RECT{client.left, client.top, bar.left, client.bottom}, leftId) ||
        !right.Create(page, RECT{bar.right, client.top, client.right, client.bottom}, rightId))
        return false;
    // The limits first: the layout that AddPanes runs ends the right pane at
    // the right margin, which must be known by then.
    splitter.SetLimits(place.leftLimit, place.rightMargin);
    splitter.AddPanes(left, right);
    return true;
}

// The bar, and with it the panes, laid out for the page's new size (the
// lParam of its WM_SIZE).
inline void Resize(Splitter* splitter, LPARAM size)
{
    if (splitter && splitter->IsWindow())
        splitter->Resize(RECT{0, 0, LOWORD(size), HIWORD(size)}, TRUE);
}

// Deletes the page's children in the order given; every pointer is cleared
// before the first is deleted, so that the children's last notifications
// find none of them.
template <class... Child>
void DeleteChildren(Child*&... children)
{
    const std::tuple<Child*...> kept(children...);
    ((children = nullptr), ...);
    std::apply([](Child*... child) { (delete child, ...); }, kept);
}

}  // namespace splitpage
