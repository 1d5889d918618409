/*
 * Keeps an edit box's text as a row of fixed-width segments, with one segment current and shown
 * selected. SetSegments lays the segments end to end from the lengths of their texts and fixes
 * those widths; UpdateSegmentTexts later swaps in new texts cut to the widths, and Redraw joins
 * them into the window text and reselects. The mouse, focus and non-client paint handlers find or
 * restore the current segment and hide the caret, and key-downs move between segments. The value
 * helpers hand Up, Down, Delete and typed characters to the derived editor through ValueOf,
 * ClearSegment and Redisplay.
 */
#include "shell/controls/FieldEditor.h"

#include "shell/controls/ControlBeep.h"

#include <cstdio>

const RECT FieldEditorNoRect = {0, 0, 0, 0};

std::wstring FormatFieldNumber(const std::wstring& format, double value)
{
    wchar_t buffer[128];
    // swprintf fails when the output would not fit the buffer, e.g. more than 127 characters, and
    // that gives an empty string rather than a partial text.
    const int n = std::swprintf(buffer, sizeof(buffer) / sizeof(buffer[0]), format.c_str(), value);
    return n < 0 ? std::wstring() : std::wstring(buffer);
}

std::wstring FormatFieldInteger(const wchar_t* format, int value)
{
    wchar_t buffer[64];
    const int n = std::swprintf(buffer, sizeof(buffer) / sizeof(buffer[0]), format, value);
    return n < 0 ? std::wstring() : std::wstring(buffer);
}

FieldEditor::FieldEditor() = default;

FieldEditor::FieldEditor(HWND parent, RECT rect, DWORD style, DWORD exStyle, UINT id)
{
    // The wrapper is owned here even when Create fails; the destructor deletes it.
    m_OwnedEdit = new CWindow;
    if (m_OwnedEdit->Create(L"Edit", parent, rect, nullptr, style, exStyle, id))
        SubclassWindow(m_OwnedEdit->m_hWnd);
}

FieldEditor::~FieldEditor()
{
    if (m_OwnedEdit) {
        // Unsubclassing comes before destroying, so the messages sent while the box is destroyed
        // do not reach this object as it is torn down.
        Detach();
        if (m_OwnedEdit->IsWindow())
            m_OwnedEdit->DestroyWindow();
        delete m_OwnedEdit;
        m_OwnedEdit = nullptr;
    }
}

BOOL FieldEditor::Attach(HWND edit)
{
    // Any earlier box is released first, so an editor subclasses one window at a time.
    Detach();
    return SubclassWindow(edit);
}

void FieldEditor::Detach()
{
    if (m_hWnd)
        UnsubclassWindow(FALSE);
}

int FieldEditor::SetSegments(const std::vector<std::wstring>& texts)
{
    // An empty list or any empty text is refused before any state changes, so no segment can have
    // zero width.
    if (texts.empty())
        return 0;
    for (const std::wstring& text : texts)
        if (text.empty())
            return 0;
    // The first segment becomes current. E.g. texts "12", "-" and "1999" give segments 0-2, 2-3
    // and 3-7.
    m_CurrentSegment = 0;
    m_SegmentCount = static_cast<int>(texts.size());
    m_Segments.clear();
    int start = 0;
    for (const std::wstring& text : texts) {
        const int width = static_cast<int>(text.size());
        m_Segments.push_back(FieldSegment{start, start + width, width, text});
        start += width;
    }
    // m_HasSegments is set only after Redraw, so on a first layout the SelectCurrent inside Redraw
    // does nothing.
    if (m_hWnd)
        Redraw();
    m_HasSegments = 1;
    return 1;
}

int FieldEditor::UpdateSegmentTexts(const std::vector<std::wstring>& texts)
{
    if (static_cast<int>(texts.size()) < m_SegmentCount)
        return 0;
    // Widths never change here; a longer text is cut, e.g. width 3 turns "1234" into "123".
    for (int i = 0; i < m_SegmentCount; ++i)
        m_Segments[i].text = texts[i].substr(0, m_Segments[i].width);
    Redraw();
    return 1;
}

int FieldEditor::SetCurrentSegment(int index)
{
    if (index < 0 || index >= m_SegmentCount)
        return 0;
    m_CurrentSegment = index;
    SelectCurrent();
    return 1;
}

int FieldEditor::SetCaret(int position)
{
    // -1 means no caret: only m_Caret is reset and the selection stays as it was. Any other
    // position counts from the current segment's start, 0 to width.
    if (m_CurrentSegment < 0 || position < -1 || position > m_Segments[m_CurrentSegment].width)
        return 0;
    if (position == -1) {
        m_Caret = -1;
        return 1;
    }
    // Made absolute, e.g. a segment starting at 3 with position 1 gives 4.
    m_Caret = m_Segments[m_CurrentSegment].start + position;
    SelectCurrent();
    return 1;
}

void FieldEditor::Redraw()
{
    std::wstring text;
    for (const FieldSegment& segment : m_Segments)
        text += segment.text;
    if (m_hWnd)
        SetWindowText(text.c_str());
    SelectCurrent();
}

void FieldEditor::SelectCurrent()
{
    if (!m_HasSegments || !m_hWnd || m_CurrentSegment < 0)
        return;
    // Without a caret the whole segment is selected; with one, only the character at the caret.
    if (m_Caret == -1) {
        const FieldSegment& segment = m_Segments[m_CurrentSegment];
        SendMessage(EM_SETSEL, segment.start, segment.end);
    } else {
        SendMessage(EM_SETSEL, m_Caret, m_Caret + 1);
    }
}

void FieldEditor::HideCaretOfWindow()
{
    ::HideCaret(m_hWnd);
}

LRESULT FieldEditor::OnCreate(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // The created box loses auto-scroll and gains visibility and a border; handled FALSE lets the
    // default creation go on.
    ModifyStyle(ES_AUTOHSCROLL, WS_VISIBLE | WS_BORDER);
    handled = FALSE;
    return 1;
}

LRESULT FieldEditor::OnKeyDown(UINT, WPARAM key, LPARAM, BOOL& handled)
{
    if (!m_HasSegments)
        return 0;
    // Tab is left unhandled so the box's default processing gets it.
    if (key == VK_TAB) {
        handled = FALSE;
        return 1;
    }
    if (key == VK_LEFT) {
        // Left and Right stop at the ends with a beep; every other key only reselects the current
        // segment, with handled left TRUE.
        if (m_CurrentSegment > 0)
            --m_CurrentSegment;
        else
            ControlBeep();
    } else if (key == VK_RIGHT) {
        if (m_CurrentSegment < m_SegmentCount - 1)
            ++m_CurrentSegment;
        else
            ControlBeep();
    }
    SelectCurrent();
    return 0;
}

bool FieldEditor::HandleValueKey(UINT message, WPARAM key, LPARAM lParam, BOOL& handled, LRESULT* result)
{
    *result = FieldEditor::OnKeyDown(message, key, lParam, handled);
    // When the base left the key unhandled (Tab) or there are no segments, the base's result is
    // passed on.
    if (!handled || !m_HasSegments)
        return false;
    *result = 0;
    const int current = m_CurrentSegment;
    const SegmentValue value = ValueOf(current);
    // A segment with neither value is a separator: a move that lands on one steps once more the
    // same way, e.g. Right from 0 onto separator 1 goes on to 2.
    const bool separator = !value.number && !value.list;
    switch (key) {
    case VK_LEFT:
        if (separator)
            SetCurrentSegment(current - 1);
        return true;
    case VK_RIGHT:
        if (separator)
            SetCurrentSegment(current + 1);
        return true;
    case VK_UP:
    case VK_DOWN:
        if (StepFieldValue(value.number, value.list, key == VK_UP))
            m_Modified = 1;
        return true;
    case VK_DELETE:
        ClearSegment(current);
        return true;
    default:
        return false;
    }
}

LRESULT FieldEditor::ValueKeyDown(UINT message, WPARAM key, LPARAM lParam, BOOL& handled)
{
    LRESULT result;
    // Keys that HandleValueKey did not take return the base's result without a redisplay.
    if (!HandleValueKey(message, key, lParam, handled, &result))
        return result;
    Redisplay();
    return 0;
}

int FieldEditor::HandleValueChar(wchar_t ch)
{
    const SegmentValue value = ValueOf(m_CurrentSegment);
    // A negative answer leaves the modified flag alone, but the text is redisplayed either way.
    const int taken = TypeFieldChar(value.number, value.list, ch);
    if (taken >= 0)
        m_Modified = 1;
    Redisplay();
    return taken;
}

LRESULT FieldEditor::OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL&)
{
    if (!m_HasSegments)
        return 0;
    DefWindowProc(message, wParam, lParam);
    // The low word is the character index under the click; the last segment that contains it
    // becomes current, so a click on a boundary picks the later segment, e.g. index 2 with
    // segments 0-2 and 2-3 picks the second.
    const int index = LOWORD(SendMessage(EM_CHARFROMPOS, 0, lParam));
    m_CurrentSegment = -1;
    for (int i = 0; i < m_SegmentCount; ++i)
        if (m_Segments[i].start <= index && index <= m_Segments[i].end)
            m_CurrentSegment = i;
    // A click past every segment selects the last one.
    if (m_CurrentSegment < 0)
        m_CurrentSegment = m_SegmentCount - 1;
    SelectCurrent();
    HideCaretOfWindow();
    return 0;
}

LRESULT FieldEditor::OnNcPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL&)
{
    if (!m_HasSegments)
        return 0;
    DefWindowProc(message, wParam, lParam);
    // After the default frame painting, the text and the selection are rebuilt and the caret is
    // hidden again.
    Redraw();
    HideCaretOfWindow();
    return 0;
}

LRESULT FieldEditor::OnSetFocus(UINT message, WPARAM wParam, LPARAM lParam, BOOL&)
{
    if (!m_HasSegments)
        return 0;
    // Default focus handling comes first, then the current segment is reselected and the caret
    // hidden.
    DefWindowProc(message, wParam, lParam);
    SelectCurrent();
    HideCaretOfWindow();
    return 0;
}
