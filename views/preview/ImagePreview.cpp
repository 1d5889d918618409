/*
 * Holds the object indices of the images switched on and shows the first of them, scrolling over
 * that image's own pixels. SetImages takes the image's name and size from the map set for the
 * status bar and scroll range, then centres on it. An empty list or a missing map set falls back
 * to Reset, whose message id stops painting and idles the status bar. Dragging with the left
 * button scrolls by the mouse's movement.
 */
#include "views/preview/ImagePreview.h"

#include "mapset/document/TessarySet.h"
#include "mapset/records/DibImage.h"
#include "missionedit/MissionPreviewData.h"
#include "resources/resource.h"
#include "shell/controls/QuendelStatusBar.h"

#include <algorithm>

ImagePreview::ImagePreview(TessarySet* mapSet) : PreviewObject(mapSet)
{
}

void ImagePreview::Reset()
{
    // The message id set here is what OnPaint and UpdateStatusText test to show nothing but the
    // idle state.
    PreviewObject::Reset();
    m_ImageName.clear();
    m_CurrentImage = -1;
    m_MessageId = IDS_NO_IMAGES;
    EnableScrollBars(false);
}

void ImagePreview::SetImages(const std::vector<int>& indices)
{
    m_ObjectIndices = indices;
    if (!indices.empty() && m_MapSet) {
        const int first = indices.front();
        m_MessageId = 0;
        m_CurrentImage = first;
        m_ImageName = m_MapSet->GetObjectName(first);
        // The scroll space is the image's pixel grid, e.g. an 800 by 600 image gives {0, 0, 800,
        // 600}.
        SetScrollRange(RECT{0, 0, static_cast<LONG>(m_MapSet->GetWidth(first)),
                            static_cast<LONG>(m_MapSet->GetHeight(first))});
        CenterOnImage(first);
        EnableScrollBars(true);
    } else {
        Reset();
    }
    UpdateStatusText(false);
    if (IsWindow())
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void ImagePreview::CenterOnImage(int index)
{
    if (!m_MapSet)
        return;
    // Integer halving, so an image 801 pixels wide centres on column 400.
    CenterOn(static_cast<int>(m_MapSet->GetWidth(index) / 2), static_cast<int>(m_MapSet->GetHeight(index) / 2));
}

void ImagePreview::CenterOnScreenPoint(POINT point)
{
    ::ScreenToClient(m_hWnd, &point);
    CenterOnClientPoint(point.x, point.y);
}

void ImagePreview::UpdateStatusText(bool active)
{
    QuendelStatusBar* bar = m_StatusBar;
    if (!bar)
        return;
    // Idle text while inactive or while a message replaces the image, pan text during a drag,
    // otherwise the image name; panes 1 and 2 and the icon are cleared in every case.
    if (!active || m_MessageId != 0)
        bar->SetText(IDS_STATUS_IDLE);
    else if (IsDragging())
        ShowPanText();
    else
        bar->SetPaneText(0, m_ImageName);
    bar->SetIcon(FALSE, 1.0f, 1.0f);
    bar->SetPaneText(1, std::string());
    bar->SetPaneText(2, std::string());
}

void ImagePreview::DrawImage(HDC dc, int x, int y, int width, int height, int index)
{
    const DibImage* image = m_MapSet ? m_MapSet->GetImage(index) : nullptr;
    if (!image || image->IsNull())
        return;
    // The source point is the destination plus the scroll position, so view pixel x shows image
    // pixel x plus the horizontal scroll.
    CopyPicture(dc, *image, RECT{x, y, x + width, y + height}, AddScrollPosition(POINT{x, y}));
}

LRESULT ImagePreview::OnPaint(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // Left unhandled so the chained PreviewObject map still gets the paint after the image is
    // drawn into the back buffer.
    handled = FALSE;
    if (m_MessageId != 0 || m_BackBuffer.IsNull() || !m_MapSet || m_MapSet->GetObjectCount() < 1)
        return 0;
    HDC dc = m_BackBuffer.GetDC();
    const int width = m_BackBuffer.GetWidth(), height = m_BackBuffer.GetHeight();
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(WHITE_PEN));
    ::Rectangle(dc, 0, 0, width, height);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    DrawImage(dc, 0, 0, width, height, m_CurrentImage);
    return 0;
}

LRESULT ImagePreview::OnMouseMove(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    if (!(wParam & MK_LBUTTON) || !IsDragging()) {
        handled = FALSE;
        return 0;
    }
    // Coordinates go through short so that positions left of or above the client area stay
    // negative.
    POINT points[2] = {m_AnchorPoint,
                       POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}};
    // The anchor moves on each step, so every move scrolls only by the distance since the last
    // one.
    m_AnchorPoint = points[1];
    ToViewCoordinates(points, 2);
    // Anchor minus current point: with the anchor at (100, 50), the mouse at (110, 50) and scroll
    // x at 200, the target is x 190, so the image follows the mouse.
    const POINT target = AddScrollPosition(POINT{points[0].x - points[1].x, points[0].y - points[1].y});
    ScrollTo(target.x, target.y);
    return 0;
}

LRESULT ImagePreview::OnShowWindow(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    handled = FALSE;
    if (wParam)
        UpdateStatusText(false);
    const MissionPreviewData* state = MissionPreviewData::Instance();
    const UINT tool = state->GetTool();
    if (state->IsEditorEnabled() && tool != 0)
        SetToolMode(tool >= ID_MISSION_TOOL_SELECT && tool <= ID_MISSION_TOOL_ALERTS ? ToolSelect : ToolPan);
    return 0;
}
