// The main frame window: owns the map set and the mission data, the tool bar,
// the status bar and the tab control with its five pages; child windows find
// the documents and the status bar through the messages of ShellMessages.h.
//
// The commands live in one file per area:
//   Quendel.cpp                 creation, layout, title, tabs, change callbacks
//   QuendelApp.cpp              WinMain's start, message loop and Exit
//   QuendelFileCommands.cpp     file and map-set commands
//   QuendelMissionCommands.cpp  mission-data commands
//   QuendelSendCommands.cpp     Send and COM Port Setup
//   QuendelMenuState.cpp        menu and tool-bar state, tool tips, preview routing
//   QuendelPlacementHelp.cpp    window placement, coordinate grid, help, About
//   QuendelIntake.cpp           maps delivered by the map service
//   QuendelReceive.cpp          Receive
//   QuendelDetailSettings.cpp   the Detail Settings dialog
#pragma once

#include "core/QuendelError.h"
#include "framework/Framework.h"
#include "mission/DBObservable.h"
#include "resources/resource.h"
#include "shell/controls/ShellMessages.h"

#include <cstdint>
#include <string>
#include <vector>

class DataXferReceive;
class DataXferReceiveRequest;
class DetailSettings;
class DetailSettingsDialog;
class ImagePreviewTabPage;
class MissionDatabase;
class MissionDataTabPage;
class MSOTabPage;
class QuendelListView;
class QuendelSocketInterface;
class QuendelStatusBar;
class QuendelToolBar;
class RasterPreviewTabPage;
class TabControl;
class TessarySet;
class VectorPreviewTabPage;

// WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS, no extended style.
using QuendelWinTraits = CWinTraits<0x04CF0000, 0>;

class Quendel : public CWindowImpl<Quendel, CWindow, QuendelWinTraits>, public DBObserver, public QuendelError
{
public:
    DECLARE_WND_CLASS_EX(L"QUENDEL", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, COLOR_APPWORKSPACE)

    // Logical pages, in tab order.
    enum Page
    {
        MapSetObjectsTab = 0,
        VectorPreviewTab = 1,
        RasterPreviewTab = 2,
        ImagePreviewTab = 3,
        MissionDataTab = 4,
        PageCount = 5
    };

    BEGIN_MSG_MAP(Quendel)
        COMMAND_ID_HANDLER(ID_APP_ABOUT, OnAppAbout)
        COMMAND_ID_HANDLER(ID_HELP, OnHelp)
        COMMAND_ID_HANDLER(ID_EDIT_UNDO, OnEditUndo)
        COMMAND_RANGE_HANDLER(ID_EDIT_CUT, ID_EDIT_PASTE, OnEditCutCopyPaste)
        COMMAND_ID_HANDLER(ID_EDIT_MOVE_UP, OnEditMoveUp)
        COMMAND_ID_HANDLER(ID_EDIT_MOVE_DOWN, OnEditMoveDown)
        COMMAND_ID_HANDLER(ID_EDIT_DELETE, OnEditDelete)
        COMMAND_ID_HANDLER(ID_EDIT_SELECT_ALL, OnEditSelectAll)
        COMMAND_ID_HANDLER(ID_EDIT_DESELECT_ALL, OnEditDeselectAll)
        COMMAND_ID_HANDLER(ID_FILE_NEW, OnFileNew)
        COMMAND_ID_HANDLER(ID_FILE_OPEN, OnFileOpen)
        COMMAND_ID_HANDLER(ID_FILE_INSERT_MAP_SET, OnInsertMapSet)
        COMMAND_ID_HANDLER(ID_FILE_INSERT_IMAGE, OnInsertImage)
        COMMAND_ID_HANDLER(ID_FILE_MERGE_MISSION_DATA, OnMergeMissionData)
        COMMAND_ID_HANDLER(ID_FILE_SAVE, OnFileSave)
        COMMAND_ID_HANDLER(ID_FILE_SAVE_AS, OnFileSaveAs)
        COMMAND_ID_HANDLER(ID_FILE_SAVE_ALL, OnFileSaveAll)
        COMMAND_ID_HANDLER(ID_FILE_SEND, OnFileSend)
        COMMAND_ID_HANDLER(ID_FILE_RECEIVE, OnFileReceive)
        COMMAND_ID_HANDLER(ID_FILE_PROPERTIES, OnFileProperties)
        COMMAND_ID_HANDLER(ID_FILE_CLOSE, OnFileClose)
        COMMAND_ID_HANDLER(ID_FILE_CLOSE_ALL, OnFileCloseAll)
        COMMAND_ID_HANDLER(ID_APP_EXIT, OnFileExit)
        COMMAND_ID_HANDLER(ID_COM_PORT_SETUP, OnComPortSetup)
        COMMAND_ID_HANDLER(ID_VIEW_DETAIL_SETTINGS, OnDetailSettings)
        COMMAND_RANGE_HANDLER(ID_COORD_GRID_MGRS_NEW, ID_COORD_GRID_LATLON, OnCoordGrid)
        FW_COMMAND_ENTRY(WM_COMMAND, IsPreviewCommand(LOWORD(wParam)), OnPreviewCommand)
        NOTIFY_HANDLER(IDC_MAIN_TAB_CONTROL, TCN_SELCHANGE, OnTabSelChange)
        MESSAGE_HANDLER(WM_INITMENUPOPUP, OnInitMenuPopup)
        MESSAGE_HANDLER(WM_NOTIFY, OnNotify)
        MESSAGE_HANDLER(WM_ACTIVATE, OnActivate)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_SIZING, OnSizing)
        MESSAGE_HANDLER(WM_MOVE, OnMove)
        MESSAGE_HANDLER(WM_CLOSE, OnClose)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_NOTIFYFORMAT, OnNotifyFormat)
        MESSAGE_HANDLER(WM_MAPDATA_RECEIVE_BEGIN, OnMapDataReceiveBegin)
        MESSAGE_HANDLER(WM_MAPDATA_INSERT, OnMapDataInsert)
        MESSAGE_HANDLER(WM_MAPDATA_RECEIVE_END, OnMapDataReceiveEnd)
        MESSAGE_HANDLER(WM_GET_MAPSET, OnGetMapSet)
        MESSAGE_HANDLER(WM_GET_MISSIONDATABASE, OnGetMissionDatabase)
        MESSAGE_HANDLER(WM_GET_STATUSBAR, OnGetStatusBar)
        MESSAGE_HANDLER(WM_UPDATE_UI, OnUpdateUI)
    END_MSG_MAP()

    // Starts GDI+. Neither argument is owned.
    Quendel(DetailSettings* settings, QuendelSocketInterface* socketInterface);
    // Deletes the Detail Settings dialog and shuts GDI+ down.
    ~Quendel() override;
    Quendel(const Quendel&) = delete;
    Quendel& operator=(const Quendel&) = delete;

    // The preview and mission-editor commands of OnPreviewCommand.
    static bool IsPreviewCommand(UINT id);

    // ---- Creation, layout and the services to child windows
    LRESULT OnCreate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSizing(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnMove(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnActivate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNotifyFormat(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnTabSelChange(int idCtrl, LPNMHDR header, BOOL& handled);
    LRESULT OnNotify(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGetMapSet(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGetMissionDatabase(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGetStatusBar(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnUpdateUI(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // Client area less the visible bars.
    RECT GetPageArea() const;
    void Refresh();
    void UpdateTitle();
    void UpdateTabs();
    void SetMissionLoaded(int loaded);
    // The map set's listener: context is the window.
    static void OnMapSetUndoChanged(void* context, bool canUndo);
    void OnDatabaseChanged(DBObservable* sender, int event, unsigned number) override;

    // ---- Start-up, message loop and Exit
    LRESULT OnFileExit(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnClose(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    DetailSettingsDialog* GetDetailSettingsDialog() const { return m_DetailSettingsDialog; }
    MissionDataTabPage* GetMissionDataPage() const { return m_MissionDataPage; }
    // True when WM_CREATE failed and reported it.
    bool CreationFailed() const { return m_CreationFailed; }

    // ---- Detail Settings dialog
    LRESULT OnDetailSettings(WORD code, WORD id, HWND control, BOOL& handled);
    // The dialog's window while it exists, else null; for the message loop.
    HWND GetDetailSettingsWindow() const;
    void DeleteDetailSettingsDialog();

    // ---- File and map-set commands
    LRESULT OnFileNew(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnFileOpen(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnFileClose(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnFileCloseAll(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnFileSave(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnFileSaveAs(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnFileSaveAll(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnInsertMapSet(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnInsertImage(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnFileProperties(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnEditUndo(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnEditMoveUp(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnEditMoveDown(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnEditDelete(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnEditSelectAll(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnEditDeselectAll(WORD code, WORD id, HWND control, BOOL& handled);
    // Asks to save each modified document; false when the user cancelled.
    bool QueryCloseDocuments();
    bool NewMapSet();
    bool CloseMapSet();
    // Saves a modified map set in the form of the file it overwrites (Save As
    // when it has none); false when there was nothing to save or it failed.
    bool SaveMapSet();
    // kind 0 map set, 4 mission data; false when cancelled or failed.
    bool SaveDocumentAs(int kind);
    void SetStatusText(UINT stringId);
    void RedrawAll();
    // The object index in front of which new objects go; -1 appends.
    int GetInsertionPosition() const;
    void SelectTab(int page);
    // Error 42 from the map set goes to the fatal path: true when it did.
    bool HandleMapSetError(int error);
    // Open (into the closed set) or Insert Map Set of a tsm file; false when
    // the fatal path has ended the program.
    bool LoadMapSetFile(const std::string& path, int position, bool opening);
    void MoveSelectedObject(int direction);
    void SelectAllObjects(bool select, WORD code, WORD id, HWND control);

    // ---- Mission-data commands
    LRESULT OnMergeMissionData(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnEditCutCopyPaste(WORD code, WORD id, HWND control, BOOL& handled);
    bool NewMissionData();
    bool CloseMissionData();
    void MergeMissionDatabase(MissionDatabase* incoming);
    bool CheckMissionLimits();
    bool SaveMissionData();
    bool WriteMissionData(std::string path, int format);
    // Opens a tsd (kind 4) or CSV (kind 5) file as the mission data.
    void OpenMissionData(const std::string& path, int kind);
    // The save question of a modified mission; false on Cancel or a failed save.
    bool AskSaveMission();
    // Alerts, then routes, then waypoints.
    void DeleteMissionContents();
    // Shows the exception being handled: 38, a numbered error with the path, 15.
    void ReportMissionFailure(const std::string& path);

    // ---- Send and COM Port Setup
    LRESULT OnFileSend(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnComPortSetup(WORD code, WORD id, HWND control, BOOL& handled);

    // ---- Menu and tool-bar state, tool tips, preview command routing
    void UpdateUI();
    LRESULT OnInitMenuPopup(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnToolTipText(LPNMHDR header);
    LRESULT OnPreviewCommand(WORD code, WORD id, HWND control, BOOL& handled);
    void ToggleReceiverDisplay();
    void ToggleMissionEditor();

    // ---- Window placement, coordinate grid, help and About
    // SW_SHOWMAXIMIZED or SW_SHOWNORMAL.
    int LoadWindowPlacement();
    void SaveWindowPlacement();
    // The normal rectangle: the default on the desktop, or the stored
    // left, top, right, bottom (when all were read) put in order, unless
    // they lie entirely off the desktop.
    static RECT PlaceWindow(const RECT& desktop, const LONG* stored);
    LRESULT OnCoordGrid(WORD code, WORD id, HWND control, BOOL& handled);
    // Radio-checks one of the coordinate-grid items.
    void CheckCoordGridItem(UINT item);
    LRESULT OnHelp(WORD code, WORD id, HWND control, BOOL& handled);
    // The help file for the program file modulePath (it must be named
    // "Quendel.exe"): beside it, else in its folder's "hlp"; empty when none.
    static std::string FindHelpFile(const std::string& modulePath);
    LRESULT OnAppAbout(WORD code, WORD id, HWND control, BOOL& handled);

    // ---- Maps delivered by the map service
    LRESULT OnMapDataReceiveBegin(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnMapDataInsert(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnMapDataReceiveEnd(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // Subscribes to the map service at start; the program runs on without it.
    void ConnectMapService();
    void DisconnectMapService();
    // The fatal overflow of the map set (error 42): the message, the mission
    // data's save question, then Exit.
    void ReportError(int errorNumber);
    // A transfer dialog brackets its modal run with these: maps delivered
    // meanwhile are held back and inserted, in order, once the last closed.
    void BeginTransferDialog();
    void EndTransferDialog();
    // Opens a map set when none is; the insertion position of a new map.
    int PrepareMapInsertion();
    // Saves the mission data for the fatal path (Save As when it has no
    // file yet); false when cancelled or the write failed.
    bool SaveMissionForExit();
    void FreeHeldMaps();
    int m_TransferDialogOpen = 0;
    // Serialized records of maps delivered during a transfer dialog.
    std::vector<uint16_t*> m_HeldMaps;

    // ---- Receive
    LRESULT OnFileReceive(WORD code, WORD id, HWND control, BOOL& handled);
    // The answer for one document (ASK_CANCEL to ASK_ADD); a save asked for
    // is done here: ASK_REPLACE when it succeeded, else ASK_CANCEL.
    int AskReceiveAnswer(DataXferReceiveRequest& request, int kind, const std::string& name, int open,
                         int modified, int message);
    // The received map records into the map set; false when the fatal path
    // has ended the program.
    bool InsertReceivedMaps(DataXferReceive& receive, int answer);
    void MergeReceivedMission(DataXferReceive& receive, int answer);

    // ---- Members
    HINSTANCE m_Instance = nullptr;
    ULONG_PTR m_GdiplusToken = 0;
    RECT m_NormalRect = {};
    HCURSOR m_ArrowCursor = nullptr;
    HCURSOR m_WaitCursor = nullptr;
    HWND m_SavedFocus = nullptr;
    char m_StartDirectory[MAX_PATH] = {};
    QuendelStatusBar* m_StatusBar = nullptr;
    QuendelToolBar* m_ToolBar = nullptr;
    QuendelListView* m_ListView = nullptr;
    TessarySet* m_MapSet = nullptr;
    TabControl* m_TabControl = nullptr;
    DetailSettingsDialog* m_DetailSettingsDialog = nullptr;
    DetailSettings* m_DetailSettings = nullptr;
    QuendelSocketInterface* m_SocketInterface = nullptr;
    int m_CurrentTab = 0;
    int m_TabIndex[PageCount] = {};
    MSOTabPage* m_MapSetObjectsPage = nullptr;
    VectorPreviewTabPage* m_VectorPreviewPage = nullptr;
    RasterPreviewTabPage* m_RasterPreviewPage = nullptr;
    ImagePreviewTabPage* m_ImagePreviewPage = nullptr;
    MissionDataTabPage* m_MissionDataPage = nullptr;
    int m_MapSetCanUndo = 0;
    int m_MapSetUntitled = 0;
    MissionDatabase* m_MissionData = nullptr;
    std::string m_MissionPath;
    std::string m_MissionName;
    int m_MissionOpen = 0;
    int m_MissionUntitled = 0;
    int m_MissionModified = 0;
    int m_MissionFormat = 4;
    int m_MissionLoaded = 0;

    // Deletes the documents, the bars and the tab control, each when present.
    void DeleteChildren();

private:
    bool CreateChildren();
    bool AddPages(const RECT& pageRect);

    bool m_CreationFailed = false;
};
