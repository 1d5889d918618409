// The one menu object behind every context menu of the mission editor and of
// the mission overlay: either menu 314 tailored to a context (owned), or a
// pop-up that a caller owns and attaches for the length of one use.
#pragma once

#include <windows.h>

#include <string>

// Which entries of menu 314 a context keeps; any other value keeps them all.
struct MissionMenuContext
{
    enum : UINT
    {
        Whole = 0,
        PreviewWaypoints = 1,
        WaypointGrid = 2,
        PreviewRoutes = 3,
        RouteLegs = 4,
        PreviewAlerts = 5,
        AlertGrid = 6,
        AreaWaypoints = 7,
        PreviewSelect = 8,
    };
};

// An item for MissionMenu::InsertItem: inserted before position.
struct MissionMenuItem
{
    UINT id;
    std::string text; // ANSI code page
    int position;
    BOOL enabled;
};

class MissionMenu
{
public:
    // Nothing to act on until a menu is attached.
    MissionMenu();
    // Loads menu 314 and tailors its pop-up to the context.
    explicit MissionMenu(UINT context);
    // Destroys only the loaded menu, never an attached one.
    virtual ~MissionMenu();
    MissionMenu(const MissionMenu&) = delete;
    MissionMenu& operator=(const MissionMenu&) = delete;

    // Shows the pop-up at the screen point; the right button may choose.
    // With returnCommand: the chosen command, 0 when none was chosen.
    // 0 without a menu.
    virtual int Track(HWND owner, BOOL returnCommand, int x, int y);

    void Attach(HMENU menu) { m_hMenu = menu; }
    void Detach() { m_hMenu = nullptr; }
    HMENU GetMenu() const { return m_hMenu; }
    UINT GetContext() const { return m_MenuContext; }

    // Position of the first entry with the command, -1 when none.
    int FindItem(UINT command) const;
    // 1 when inserted, 0 without a menu or on failure.
    int InsertItem(const MissionMenuItem& item);
    int InsertSeparator(int position);
    // What EnableMenuItem returns: the previous state, -1 for no such item.
    int EnableItem(UINT command, BOOL enable);

private:
    void Tailor();
    // Deletes the entries strictly between the two positions, last first.
    void DeleteBetween(int after, int before);
    void DeleteAt(int position, int times);
    void SetAlertText();

    HMENU m_hMenu = nullptr;
    HMENU m_hLoadedMenu = nullptr;
    UINT m_MenuContext = 0;
};

// The AlertType name of an alert palette command: "Phase Line" for any
// command that is not one of the others.
const char* AlertToolTypeName(UINT alertTool);
