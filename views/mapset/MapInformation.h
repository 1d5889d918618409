// The information pane of the Map Set Objects tab: the properties of the one
// selected object, read from its record head, some of them editable in
// place. Column 0 holds the value (the item text, so that the list's own
// label editing edits it), column 1 the title, column 2 fills the rest; they
// are shown title first.
#pragma once

#include "framework/Framework.h"

#include <cstdint>
#include <string>

class EditControl;
class MagVarEditor;
class TessarySet;

// To the pane: wParam MapInfoShowObject, lParam the object index, or one of
// the two message indices.
constexpr UINT WM_MAPINFO_SHOWOBJECT = WM_APP;
constexpr WPARAM MapInfoShowObject = 193;
constexpr LPARAM MapInfoMultipleObjects = -1;
constexpr LPARAM MapInfoNoObject = -2;

class MapInformation : public CWindowImpl<MapInformation>
{
public:
    BEGIN_MSG_MAP(MapInformation)
        MESSAGE_HANDLER(WM_MAPINFO_SHOWOBJECT, OnShowObjectMessage)
        MESSAGE_HANDLER(WM_NOTIFY, OnHeaderNotify)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_NOTIFYFORMAT, OnNotifyFormat)
    ALT_MSG_MAP(1) // the list's edit box during an edit
        MESSAGE_HANDLER(WM_KEYDOWN, OnEditKeyDown)
    END_MSG_MAP()

    explicit MapInformation(TessarySet* mapSet);
    ~MapInformation() override;
    MapInformation(const MapInformation&) = delete;
    MapInformation& operator=(const MapInformation&) = delete;

    // A hidden child of parent at (0, 0) with the rectangle's size; 0 when no
    // window was made.
    BOOL Create(HWND parent, const RECT& rect, int id);
    virtual void Show(int nCmdShow);

    // Shows the object at index, or the message for MapInfoMultipleObjects
    // and MapInfoNoObject.
    LRESULT OnShowObject(LPARAM index);
    // The list's label-edit notifications, passed on by the page: non-zero
    // refuses the edit (begin) or accepts the text (end).
    LRESULT OnBeginLabelEdit(NMLVDISPINFOA* info);
    LRESULT OnEndLabelEdit(NMLVDISPINFOA* info);

    // What a row edit writes into the shown record; false when the row
    // writes nothing. The text is taken as at most 79 characters.
    bool WriteRow(int row, const char* text);

    int GetObjectType() const { return m_ObjectType; }
    int GetObjectIndex() const { return m_ObjectIndex; }
    std::string GetValueText(int row) const;
    std::string GetTitleText(int row) const;
    bool IsRowEditable(int row) const;

    uint16_t* m_Record = nullptr;
    int16_t m_ObjectType = 0;
    int m_ObjectIndex = -1;
    TessarySet* m_MapSet;
    EditControl* m_EditControl = nullptr;
    MagVarEditor* m_MagVarEditor = nullptr;
    std::string m_DateText;
    double m_DpiScaleX = 1.0;

private:
    LRESULT OnShowObjectMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnHeaderNotify(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNotifyFormat(UINT, WPARAM, LPARAM, BOOL&) { return NFR_ANSI; }
    LRESULT OnEditKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    void ShowMessageRow(unsigned stringId);
    void BuildRows(int type);
    void WriteValues();
    void SetItemText(int row, int column, const std::string& text);
    void FitFillerColumn();
    void ReleaseEditors();

    // Over the editors on the edit box: Enter and Esc go to the box's own
    // procedure, which ends the edit.
    CContainedWindow m_EditKeys;
    WNDPROC m_LabelEditProc = nullptr;
};
