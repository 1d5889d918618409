// A single-line edit box whose text is split into fixed segments that the
// user edits one at a time: the current segment is shown selected, the caret
// stays hidden, Left and Right move between segments and the derived editor
// gives typed characters, Up, Down and Delete their meaning.
#pragma once

#include "framework/WindowImpl.h"
#include "shell/controls/FieldValues.h"

#include <string>
#include <vector>

struct FieldSegment {
    int start;  // index of the first character in the window text
    int end;    // start + width
    int width;
    std::wstring text;
};

class FieldEditor : public CWindowImpl<FieldEditor> {
public:
    BEGIN_MSG_MAP(FieldEditor)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
        MESSAGE_HANDLER(WM_CHAR, OnChar)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
        MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
        MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDblClk)
        MESSAGE_HANDLER(WM_RBUTTONUP, OnRButtonUp)
        MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
        MESSAGE_HANDLER(WM_NCPAINT, OnNcPaint)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
    END_MSG_MAP()

    // Attach form: no window until Attach.
    FieldEditor();
    // Creating form: an "Edit" child of parent, subclassed.
    FieldEditor(HWND parent, RECT rect, DWORD style, DWORD exStyle, UINT id);
    ~FieldEditor() override;
    FieldEditor(const FieldEditor&) = delete;
    FieldEditor& operator=(const FieldEditor&) = delete;

    virtual LRESULT OnChar(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) = 0;
    virtual LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnNcPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnSetFocus(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

    LRESULT OnMouseMove(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnLButtonDblClk(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnRButtonUp(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

    BOOL Attach(HWND edit);
    void Detach();

    // 0 and no change for no texts or an empty text.
    int SetSegments(const std::vector<std::wstring>& texts);
    // Texts cut to the segment widths; 0 for fewer texts than segments.
    int UpdateSegmentTexts(const std::vector<std::wstring>& texts);
    int GetCurrentSegment() const { return m_CurrentSegment; }
    int GetSegmentCount() const { return m_SegmentCount; }
    int SetCurrentSegment(int index);
    int SetCaret(int position);
    int IsModified() const { return m_Modified; }
    void Redraw();
    void SelectCurrent();

    // What the derived editors keep behind a segment; a separator holds neither.
    struct SegmentValue {
        NumericField* number;
        ListField* list;
    };
    virtual SegmentValue ValueOf(int segment) const { return SegmentValue{nullptr, nullptr}; }
    virtual void ClearSegment(int segment) {}
    virtual void Redisplay() {}

protected:
    // The editor's window with the caret hidden.
    void HideCaretOfWindow();
    // The key-down of an editor with values: the base moves (false with its
    // result when it did not take the key); a move that lands on a separator
    // goes on past it; Up and Down step the current value and mark the editor
    // modified; Delete clears the segment. True for these keys: the caller
    // redisplays.
    bool HandleValueKey(UINT message, WPARAM key, LPARAM lParam, BOOL& handled, LRESULT* result);
    // HandleValueKey, then Redisplay for the keys it took.
    LRESULT ValueKeyDown(UINT message, WPARAM key, LPARAM lParam, BOOL& handled);
    // A typed character for the current segment's value; marks the editor
    // modified when the segment holds one and redisplays. The value's answer,
    // -1 for a separator.
    int HandleValueChar(wchar_t ch);

    int m_Modified = 0;
    int m_HasSegments = 0;
    CWindow* m_OwnedEdit = nullptr;
    std::vector<FieldSegment> m_Segments;
    int m_SegmentCount = 0;
    int m_CurrentSegment = -1;
    int m_Caret = -1;
};

// Style and extended style of the edit box that the creating form makes:
// WS_CHILD, WS_TABSTOP, ES_RIGHT (hidden) and WS_EX_CLIENTEDGE.
constexpr DWORD FieldEditorEditStyle = 0x40010002;
constexpr DWORD FieldEditorEditExStyle = 0x200;
// The rectangle 0,0,0,0 of a created edit box: the grid places it.
extern const RECT FieldEditorNoRect;

// printf of one double with a format given by code.
std::wstring FormatFieldNumber(const std::wstring& format, double value);
// printf of one integer.
std::wstring FormatFieldInteger(const wchar_t* format, int value);
