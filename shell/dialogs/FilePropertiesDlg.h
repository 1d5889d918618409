// The Properties dialog: name, type, folder, size, MS-DOS name and times of
// the map set's file and of the mission data's file, with their counts, on
// two tabs. It changes nothing.
#pragma once

#include "framework/Framework.h"
#include "resources/resource.h"

#include <string>

class MissionDatabase;
class TessarySet;

class FilePropertiesDlg : public CAxDialogImpl<FilePropertiesDlg>
{
public:
    enum
    {
        IDD = IDD_FILE_PROPERTIES
    };

    // Neither document is owned; missionPath is empty when the mission data
    // has no file name.
    FilePropertiesDlg(TessarySet* mapSet, MissionDatabase* missionData, const std::string& missionPath);
    ~FilePropertiesDlg() override;
    FilePropertiesDlg(const FilePropertiesDlg&) = delete;
    FilePropertiesDlg& operator=(const FilePropertiesDlg&) = delete;

    BEGIN_MSG_MAP(FilePropertiesDlg)
        MESSAGE_HANDLER(WM_NOTIFY, OnNotify)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_NOTIFYFORMAT, OnNotifyFormat)
        COMMAND_ID_HANDLER(IDOK, OnEnd)
        COMMAND_ID_HANDLER(IDCANCEL, OnEnd)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColorStatic)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNotify(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNotifyFormat(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEnd(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // Labels and read-only fields lie on the tab control's page: they are
    // drawn on the page's own background.
    LRESULT OnCtlColorStatic(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    // Fills the fields of the tab that has the focus (0 map data, 1 mission data).
    void UpdatePage();
    void ShowFileInfo(const std::string& name, const std::string& location);
    // Writes a file time as local time, "%#c %p"; nothing when it cannot be converted.
    void SetTimeText(int control, const FILETIME& time);

    TessarySet* m_MapSet;
    MissionDatabase* m_MissionData;
    std::string m_MissionPath;

private:
    void ShowControls(int first, int last, bool show);
    // A brush of the tab control's own picture, so that a control's
    // background continues the page beneath it whatever the page looks like.
    void MakePageBrush();
    void DeletePageBrush();
    HFONT m_NameFont = nullptr;
    HBITMAP m_PagePicture = nullptr;
    HBRUSH m_PageBrush = nullptr;
};
