// The Image Preview's view: the one image that is switched on, drawn from the
// grey-level picture the map set keeps for it, one image pixel per view
// pixel. The scroll space is the image's own pixels.
#pragma once

#include <string>
#include <vector>

#include "views/preview/PreviewObject.h"

class ImagePreview : public PreviewObject
{
public:
    BEGIN_MSG_MAP(ImagePreview)
        MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_PRINTCLIENT, OnPaint)
        MESSAGE_HANDLER(WM_SHOWWINDOW, OnShowWindow)
        CHAIN_MSG_MAP(PreviewObject)
    END_MSG_MAP()

    explicit ImagePreview(TessarySet* mapSet);

    void Reset() override;
    bool IsCursorInPolarRegion() override { return false; }
    void UpdateStatusText(bool active) override;
    void OnViewResized() override {}
    void Invalidate() override {}

    // Shows the first of the listed object indices; an empty list shows
    // message 420.
    void SetImages(const std::vector<int>& indices);
    void CenterOnImage(int index);
    void CenterOnScreenPoint(POINT point);

    int GetCurrentImage() const { return m_CurrentImage; }
    const std::string& GetImageName() const { return m_ImageName; }

private:
    LRESULT OnMouseMove(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnShowWindow(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    void DrawImage(HDC dc, int x, int y, int width, int height, int index);

    std::string m_ImageName;
    int m_CurrentImage = -1;
};
