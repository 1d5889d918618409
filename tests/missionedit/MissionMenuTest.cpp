// The mission context menu from resource 314 in each context, its texts, its
// attached form and Track; the mission editor state it reads.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "missionedit/MissionMenu.h"
#include "missionedit/MissionPreviewData.h"
#include "resources/resource.h"

namespace {

// Command ids in order, 0 for a bar.
std::vector<UINT> Ids(HMENU menu)
{
    // Each position is read in order, so the vector compares directly with the expected lists
    // below, separators included; a menu with no items gives an empty vector.
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        ids.push_back(GetMenuItemID(menu, i));
    return ids;
}

std::wstring Text(HMENU menu, UINT command)
{
    wchar_t text[256] = {};
    // The lookup is by command id, not position; the buffer starts zeroed, so an id with no item
    // yields an empty string.
    GetMenuStringW(menu, command, text, 256, MF_BYCOMMAND);
    return text;
}

// Whole is the full sequence kept by contexts 0 and 9; PreviewItems serves contexts 1 and 8, and
// GridItems serves contexts 2 and 6.
const std::vector<UINT> Whole = {32787, 23788, 32782, 0, 32845, 32846, 32847, 0, 57635, 0, 32885, 32886, 0,
                                 32888, 32889, 32907, 32890, 0, 32887, 0, 32891, 32892, 32909, 0, 32896};
const std::vector<UINT> PreviewItems = {32787, 23788, 32782, 0, 57635, 0, 32896};
const std::vector<UINT> GridItems = {32845, 32846, 32847, 0, 57635};

TEST(MissionMenu, EachContextKeepsItsEntriesAllGrayed)
{
    // Each case pairs a context number with the exact id sequence MissionMenu must leave for it.
    // Because separators are compared too, a context that drops a group of entries must also drop
    // the bar that went with it.
    const std::pair<UINT, std::vector<UINT>> cases[] = {
        {0, Whole},
        {1, PreviewItems},
        {2, GridItems},
        {3, {32787, 23788, 32782, 0, 57635, 0, 32885, 32886, 0, 32888, 32889, 32907, 32890, 0, 32896}},
        {4, {32845, 32846, 32847, 0, 57635, 0, 32889, 32890}},
        {5, {32787, 23788, 32782, 0, 57635, 0, 32887, 0, 32891, 32892, 32909, 0, 32896}},
        {6, GridItems},
        {7, {32845, 32846, 32847, 0, 57635, 0, 32892}},
        {8, PreviewItems},
        {9, Whole},
    };
    for (const auto& c : cases) {
        // A fresh menu is built and destroyed on each pass, so no context sees another's removals.
        MissionMenu menu(c.first);
        ASSERT_NE(menu.GetMenu(), nullptr);
        EXPECT_EQ(Ids(menu.GetMenu()), c.second) << "context " << c.first;
        for (int i = 0; i < GetMenuItemCount(menu.GetMenu()); ++i) {
            // Separators have no command id to look up by, so the state is read by position. Every
            // other item must come out grayed; enabling is left to later calls such as EnableItem.
            UINT state = GetMenuState(menu.GetMenu(), static_cast<UINT>(i), MF_BYPOSITION);
            if (!(state & MF_SEPARATOR))
                EXPECT_TRUE(state & MF_GRAYED) << "context " << c.first << " position " << i;
        }
    }
    // Context 0 keeps every entry, so its texts can be checked for any id. The alert entry keeps
    // its "<type>" placeholder here because no alert tool is substituted in this context.
    MissionMenu whole(0);
    EXPECT_EQ(Text(whole.GetMenu(), 23788), L"Zoom In");
    EXPECT_EQ(Text(whole.GetMenu(), 32889), L"Insert Leg (WP)");
    EXPECT_EQ(Text(whole.GetMenu(), 32887), L"New <type> Alert");
    EXPECT_EQ(Text(whole.GetMenu(), 32896), L"Properties...");
}

TEST(MissionMenu, PreviewAlertsNamesTheAlertToolsKind)
{
    // Tools 32829 and 32830 both give the Area text, and tool 0, with none chosen, falls to the
    // Phase Line text.
    const std::pair<UINT, const wchar_t*> cases[] = {
        {32823, L"New Anchor Alert"},        {32824, L"New Hazard Alert"},      {32825, L"New Boundary Line Alert"},
        {32826, L"New Phase Line Alert"},    {32827, L"New Buffer Zone Alert"}, {32828, L"New Corridor Alert"},
        {32829, L"New Area Alert"},          {32830, L"New Area Alert"},        {0, L"New Phase Line Alert"},
    };
    for (const auto& c : cases) {
        // The tool is set on the shared MissionPreviewData object before the menu is built, so the
        // text is filled in during construction.
        MissionPreviewData::Instance()->SetAlertTool(c.first);
        MissionMenu menu(MissionMenuContext::PreviewAlerts);
        EXPECT_EQ(Text(menu.GetMenu(), ID_MISSION_NEW_ALERT), c.second) << c.first;
    }
    // Destroying the shared object keeps this alert tool from reaching later tests, which expect
    // zeroed fields.
    MissionPreviewData::DestroyInstance();
}

TEST(MissionMenu, WithoutAMenuNothingIsDoneAndNothingShows)
{
    // A default-built menu holds no HMENU, and each call must cope with that: FindItem gives -1,
    // while the inserts and Track give 0.
    MissionMenu menu;
    EXPECT_EQ(menu.GetMenu(), nullptr);
    EXPECT_EQ(menu.FindItem(57635), -1);
    EXPECT_EQ(menu.InsertItem(MissionMenuItem{100, "Item", 0, TRUE}), 0);
    EXPECT_EQ(menu.InsertSeparator(0), 0);
    EXPECT_EQ(menu.Track(nullptr, TRUE, 0, 0), 0);
}

TEST(MissionMenu, AttachedPopupIsBuiltOnAndOutlivesTheObject)
{
    HMENU popup = CreatePopupMenu();
    auto* menu = new MissionMenu;
    menu->Attach(popup);
    // Insert positions traced: First at 0 gives {101}, the bar at 1 gives {101, 0}, Second at 2
    // gives {101, 0, 102}, and Zeroth at 0 gives {100, 101, 0, 102}.
    EXPECT_EQ(menu->InsertItem(MissionMenuItem{101, "First", 0, TRUE}), 1);
    EXPECT_EQ(menu->InsertSeparator(1), 1);
    EXPECT_EQ(menu->InsertItem(MissionMenuItem{102, "Second", 2, FALSE}), 1);
    EXPECT_EQ(menu->InsertItem(MissionMenuItem{100, "Zeroth", 0, TRUE}), 1);
    EXPECT_EQ(Ids(popup), (std::vector<UINT>{100, 101, 0, 102}));
    // FindItem returns the position, not the id: 102 sits at index 3.
    EXPECT_EQ(menu->FindItem(102), 3);
    EXPECT_EQ(menu->FindItem(999), -1);
    EXPECT_EQ(Text(popup, 101), L"First");
    // Second was inserted with FALSE as its last field, so it starts grayed.
    EXPECT_TRUE(GetMenuState(popup, 102, MF_BYCOMMAND) & MF_GRAYED);
    menu->EnableItem(102, TRUE);
    EXPECT_FALSE(GetMenuState(popup, 102, MF_BYCOMMAND) & MF_GRAYED);
    menu->EnableItem(101, FALSE);
    EXPECT_TRUE(GetMenuState(popup, 101, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(menu->EnableItem(999, TRUE), -1); // no such item: nothing changes
    EXPECT_EQ(GetMenuItemCount(popup), 4);

    // Deleted without Detach: the caller's pop-up stays whole.
    delete menu;
    // The pop-up stays a valid menu, and destroying it is still the caller's job.
    ASSERT_TRUE(IsMenu(popup));
    EXPECT_EQ(Ids(popup), (std::vector<UINT>{100, 101, 0, 102}));
    DestroyMenu(popup);
}

// Key presses that the menu loop reads once the menu shows.
void PostKeys(HWND owner, std::initializer_list<WPARAM> keys)
{
    for (WPARAM key : keys) {
        // Each key goes as a down and up pair; 0xC0000001 sets the repeat count to 1 and sets the
        // previous-state and transition bits, as a real release carries.
        PostMessageW(owner, WM_KEYDOWN, key, 0);
        PostMessageW(owner, WM_KEYUP, key, 0xC0000001);
    }
}

TEST(MissionMenu, TrackReturnsTheChosenCommandOrZero)
{
    HWND owner = CreateWindowExW(0, L"STATIC", L"Owner", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    // Track blocks inside the menu loop, so the keys are posted to the owner's queue before each
    // call and that loop consumes them.
    SetForegroundWindow(owner);

    MissionMenu grid(MissionMenuContext::WaypointGrid);
    PostKeys(owner, {VK_ESCAPE});
    // Escape dismisses the menu without a choice, so Track returns 0.
    EXPECT_EQ(grid.Track(owner, TRUE, 20, 20), 0);

    // Down, Down: Cut, then Copy, the one enabled entry.
    grid.EnableItem(ID_EDIT_COPY, TRUE);
    PostKeys(owner, {VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ(grid.Track(owner, TRUE, 20, 20), ID_EDIT_COPY);
    DestroyWindow(owner);
}

TEST(MissionPreviewData, OneObjectUntilDestroyedThenAFreshOne)
{
    MissionPreviewData* data = MissionPreviewData::Instance();
    // A second Instance call returns the same object rather than a new one.
    EXPECT_EQ(MissionPreviewData::Instance(), data);
    EXPECT_EQ(data->GetWaypointDisplay(), 0);
    data->SetWaypointDisplay(0);
    data->SetRouteDisplay(7);
    data->SetAlertDisplay(4);
    data->SetEditorEnabled(TRUE);
    data->SetTool(32834);
    data->SetWaypointIdentity(3);
    data->SetAlertTool(32829);
    EXPECT_EQ(data->GetWaypointDisplay(), 0);
    EXPECT_EQ(data->GetRouteDisplay(), 7);
    EXPECT_EQ(data->GetAlertDisplay(), 4);
    EXPECT_EQ(data->IsEditorEnabled(), 1);
    EXPECT_EQ(data->GetTool(), 32834u);
    EXPECT_EQ(data->GetWaypointIdentity(), 3);
    EXPECT_EQ(data->GetAlertTool(), 32829u);

    MissionPreviewData::DestroyInstance();
    // Destroying with no instance left must be harmless.
    MissionPreviewData::DestroyInstance(); // none left: nothing happens
    MissionPreviewData* fresh = MissionPreviewData::Instance();
    // The new object starts from zero on every field set above, so nothing survives
    // DestroyInstance.
    EXPECT_EQ(fresh->GetRouteDisplay(), 0);
    EXPECT_EQ(fresh->GetAlertDisplay(), 0);
    EXPECT_EQ(fresh->IsEditorEnabled(), 0);
    EXPECT_EQ(fresh->GetTool(), 0u);
    EXPECT_EQ(fresh->GetWaypointIdentity(), 0);
    EXPECT_EQ(fresh->GetAlertTool(), 0u);
    MissionPreviewData::DestroyInstance();
}

} // namespace
