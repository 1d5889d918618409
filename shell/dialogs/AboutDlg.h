// The About box: a picture and three texts of the version resource of the
// module it is given (legal notice, description, version).
#pragma once

#include "framework/Framework.h"
#include "resources/resource.h"

#include <string>

class AboutDlg : public CAxDialogImpl<AboutDlg>
{
public:
    enum
    {
        IDD = IDD_ABOUT
    };

    // Loads the picture, bitmap 201 of instance.
    explicit AboutDlg(HINSTANCE instance);
    ~AboutDlg() override;
    AboutDlg(const AboutDlg&) = delete;
    AboutDlg& operator=(const AboutDlg&) = delete;

    BEGIN_MSG_MAP(AboutDlg)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        COMMAND_ID_HANDLER(IDOK, OnOK)
        COMMAND_ID_HANDLER(IDCANCEL, OnOK)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_NOTIFYFORMAT, OnNotifyFormat)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

    // Reads the three texts from the version resource of the instance's
    // own module file; 1 when the version block was read.
    int ReadVersionInfo();
    // "\StringFileInfo\llllcccc\<field>" for a language and code page.
    static std::string VersionQuery(WORD language, WORD codePage, const char* field);

    LRESULT OnInitDialog(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnOK(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnNotifyFormat(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    HINSTANCE m_Instance;
    CImage m_Image;
    std::string m_LegalNotice;
    std::string m_FileVersion;
    std::string m_Description;

private:
    HFONT m_Font = nullptr;
};
