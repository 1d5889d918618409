// The main window's menu and tool-bar state, tool tips, the routing of the
// preview commands and the coordinate-grid menu, on the real window.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/MessageBoxSeam.h"
#include "core/Preferences.h"
#include "framework/DialogSeam.h"
#include "framework/Framework.h"
#include "mapset/detail/DetailSettings.h"
#include "mapset/document/TessarySet.h"
#include "mission/MissionDatabase.h"
#include "missionedit/pages/MissionDataTabPage.h"
#include "resources/resource.h"
#include "shell/Quendel.h"
#include "shell/QuendelApp.h"
#include "shell/QuendelToolBar.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/TabControl.h"
#include "tests/mapset/document/MapSetTestSupport.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/Screenshot.h"
#include "views/mapset/MSOTabPage.h"
#include "views/preview/ImagePreviewTabPage.h"
#include "views/preview/RasterPreviewTabPage.h"
#include "views/preview/VectorPreview.h"
#include "views/preview/VectorPreviewTabPage.h"

namespace {

// Passed to every fixture in this file and to the program screenshot, so all pictures these tests
// take are filed under this one name.
const char* const TestName = "menu_state";

// Records the messages of one kind that a window is sent.
class MessageRecorder : public CMessageMap
{
public:
    // m_Message is the only message recorded; all others pass by unseen.
    explicit MessageRecorder(UINT message) : m_Message(message) {}
    // Always returns FALSE, so the subclassed window still handles the message itself and the
    // recorder only watches. Only wParam is kept: the menu handle for WM_INITMENUPOPUP, or the
    // command with its notification code for WM_COMMAND.
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&, DWORD) override
    {
        if (msg == m_Message)
            seen.push_back(wParam);
        return FALSE;
    }
    std::vector<WPARAM> seen;

private:
    UINT m_Message;
};

// Records the commands a page is sent, before the page's own map sees them;
// with a result set, answers them itself.
class CommandSpy : public CMessageMap
{
public:
    // Subclasses the page when constructed, so each command reaches the spy before the page's own
    // map; the destructor removes the subclass when the spy goes out of scope.
    explicit CommandSpy(HWND page) : m_Window(this) { m_Window.SubclassWindow(page); }
    ~CommandSpy() override { m_Window.UnsubclassWindow(); }
    // Each command's wParam and lParam are stored at the same index. With result 0 the spy returns
    // FALSE and the page still handles the command; with a nonzero result it claims the message,
    // and SendMessage hands that value back to the sender. For example, result 4 makes the page's
    // answer 4.
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& answer, DWORD) override
    {
        if (msg != WM_COMMAND)
            return FALSE;
        commands.push_back(wParam);
        params.push_back(lParam);
        answer = result;
        return result != 0;
    }
    // Empties both lists together, so commands[i] and params[i] stay a pair.
    void Clear()
    {
        commands.clear();
        params.clear();
    }
    std::vector<WPARAM> commands;
    std::vector<LPARAM> params;
    // Zero means pass the command on; any other value is returned as the page's answer.
    LRESULT result = 0;

private:
    // Routes the subclassed page's messages to this object's ProcessWindowMessage.
    CContainedWindow m_Window;
};

// GetMenuState returns -1 for an item that does not exist, and that value has the MF_GRAYED bit
// set, so a missing item reads as grayed. Pass MF_BYPOSITION to test a top-level popup, which has
// no command id.
bool Grayed(HMENU menu, UINT item, UINT by = MF_BYCOMMAND)
{
    return (GetMenuState(menu, item, by) & MF_GRAYED) != 0;
}

// A missing item returns -1 here too, so it reads as checked.
bool Checked(HMENU menu, UINT item)
{
    return (GetMenuState(menu, item, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

class MenuStateTest : public MainWindowFixture
{
protected:
    // The same fixture name is shared with the placement and help fixtures below.
    MenuStateTest() : MainWindowFixture(TestName) {}

    // Positions 1 and 2 of this menu bar are opened below as the Edit and Preview popups.
    HMENU Menu() const { return GetMenu(*window); }
    QuendelToolBar& ToolBar() const { return *window->m_ToolBar; }
    // The detail-level control is a combo box on the tool bar, so its enabled state comes from the
    // combo window. TB_GETSTATE returns -1 for an unknown command, which has TBSTATE_ENABLED set
    // and so reads as on.
    bool ButtonOn(UINT command) const
    {
        if (command == ID_PREVIEW_DETAIL_LEVEL)
            return IsWindowEnabled(*ToolBar().m_pDetailCombo) != FALSE;
        return (ToolBar().SendMessage(TB_GETSTATE, command) & TBSTATE_ENABLED) != 0;
    }
    bool ButtonChecked(UINT command) const
    {
        return (ToolBar().SendMessage(TB_GETSTATE, command) & TBSTATE_CHECKED) != 0;
    }
    // The window's map set document, which the cases close and reopen.
    TessarySet& MapSet() const { return *window->m_MapSet; }

    // The tool tip's string number and instance for a button, in either form.
    template <class DispInfo>
    UINT TipOf(UINT command, UINT code)
    {
        // Fakes the tool tip's request: hwndFrom is the tool bar's tool tip control and idFrom the
        // button's command. The window answers by putting a string resource number in lpszText, in
        // MAKEINTRESOURCE form, plus the instance to load it from. The template runs the same
        // check with the ANSI and the wide structures, which use the same member names.
        DispInfo info = {};
        info.hdr.hwndFrom = ToolBar().m_hToolTip;
        info.hdr.idFrom = command;
        info.hdr.code = code;
        window->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        // A null text means the window gave no tip; 0 is returned and the instance is not checked.
        if (info.lpszText == nullptr)
            return 0;
        EXPECT_EQ(info.hinst, instance) << command;
        return static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText));
    }
    std::string StringOf(UINT id)
    {
        // An unknown id leaves the buffer empty, so it compares as "". Text longer than 99
        // characters is cut short.
        char text[100] = {};
        LoadStringA(instance, id, text, sizeof text);
        return text;
    }
};

TEST_F(MenuStateTest, ItemsAndButtonsFollowTabDocumentsSelectionAndPages)
{
    // Each case sets the window's state directly, sends one WM_UPDATE_UI, and then checks only the
    // ids it lists: enabled and grayed against the menu, buttonsOn and buttonsOff against the tool
    // bar. vs and vm set the vector page's two flags, rs and rm the raster page's, and zoomIn and
    // zoomOut choose the vector scale step. previewMenu is whether the top-level popup at position
    // 2 is enabled.
    struct Case
    {
        const char* name;
        int tab;
        bool mapSet;
        int objects;
        bool mission;
        bool waypoint;
        std::vector<int> selectedRows;
        bool canUndo;
        bool vs, vm, rs, rm, im, zoomIn, zoomOut;
        bool previewMenu;
        std::vector<UINT> enabled;
        std::vector<UINT> grayed;
        std::vector<UINT> buttonsOn;
        std::vector<UINT> buttonsOff;
    };
    // The list rows selected: objects from row 0, then "Space Remaining"
    // (or "No map set loaded" alone).
    const Case cases[] = {
        {"no document", 0, false, 0, false, false, {0}, true, true, true, true, true, true, true, true, false,
         {57600, 57601, 57608, 32790, 57610},
         {57602, 32870, 57603, 57604, 32871, 57609, 57607, 57605, 57606, 32843, 57632, 57633, 57634, 57635, 57636,
          57637},
         {57600, 57601, 57608, 57664},
         {57603, 57607, 57632, 57633, 57634, 32777, 32778, 32779, 32780, 32781, 32786}},
        {"first object", 0, true, 2, false, false, {0}, false, false, false, false, false, false, false,
         false, false,
         {57602, 32870, 57603, 57604, 32871, 57609, 57607, 57605, 57606, 57634, 57635, 57636, 57637},
         {57633, 57632, 32843, 32845, 32846, 32847},
         {57603, 57607, 57634},
         {57633, 57632, 32777, 32778, 32779, 32780, 32781, 32786}},
        {"two objects", 0, true, 2, false, false, {0, 1}, true, false, false, false, false, false, false, false,
         false,
         {57632, 57635},
         {57633, 57634, 57605, 57606},
         {57632},
         {57633, 57634}},
        {"space remaining", 0, true, 0, false, false, {0}, false, false, false, false, false, false, false, false,
         false,
         {57605, 57606},
         {57633, 57634, 57635, 57607},
         {},
         {57633, 57634, 57607}},
        {"last object", 0, true, 2, false, false, {1}, false, false, false, false, false, false, false, false,
         false,
         {57633},
         {57634},
         {57633},
         {57634}},
        {"vector maps none enabled", 1, true, 1, false, false, {0}, true, false, true, true, true, true, true, true,
         true,
         {32784, 32785},
         {32777, 32778, 32831, 32786, 57602, 57603, 57632, 57633, 57635, 57636, 57605},
         {},
         {32779, 32780, 32786, 32777, 32778, 32781, 57603}},
        {"vector maps enabled", 1, true, 1, false, false, {}, false, true, true, false, false, false, true, false, true,
         {32778, 32784, 32785, 32831, 32786},
         {32777},
         {32779, 32780, 32786, 32778, 32781},
         {32777}},
        {"raster maps enabled", 2, true, 1, false, false, {}, false, true, true, true, true, false, true, true, true,
         {32784, 32785, 32831, 32786},
         {32777, 32778},
         {32779, 32780, 32786},
         {32777, 32778, 32781}},
        {"images", 3, true, 1, false, false, {}, false, true, true, true, true, true, true, true, true,
         {32786},
         {32831, 32784, 32785, 32777, 32778},
         {32779, 32780, 32786},
         {32777, 32778, 32781}},
        {"empty mission", 4, false, 0, true, false, {}, true, false, false, false, false, false, false, false, false,
         {57602, 32870, 57603, 57604, 32871, 57609, 32843, 57636, 57637},
         {57607, 57632, 57633, 57634, 57635, 57605},
         {57603},
         {57607, 57632, 32779}},
        {"mission with a waypoint", 4, false, 0, true, true, {}, false, false, false, false, false, false, false,
         false, false,
         {57607, 32843},
         {},
         {57607},
         {}},
        {"mission on the map tab", 0, false, 0, true, true, {0}, false, false, false, false, false, false, false,
         false, false,
         {32870, 57609, 57607},
         {57602, 57603, 57604, 32843, 57605, 32845},
         {},
         {57603}},
    };

    // Every pass closes the map set, clears the waypoints and the list selection, and rewrites all
    // the page flags, so no case inherits state from the case before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapSet().Close();
        if (c.mapSet) {
            ASSERT_TRUE(MapSet().New(L"Map Set.tsm"));
            // Adds one image record for each object, with the loop index as its last argument.
            for (int i = 0; i < c.objects; ++i)
                ASSERT_TRUE(AddRecord(MapSet(), MakeImageRecord(8, 1, static_cast<uint16_t>(i))));
        }
        // CreateWaypoint gives the case exactly one waypoint; cases without one keep the empty
        // list.
        window->m_MissionData->DeleteAllWaypoints();
        if (c.waypoint)
            window->m_MissionData->CreateWaypoint(1, 0);
        // These fields are assigned without sending any command or selecting a tab, because
        // WM_UPDATE_UI only reads them.
        window->m_MissionOpen = c.mission;
        window->m_CurrentTab = c.tab;
        window->m_MapSetCanUndo = c.canUndo;
        window->m_ListView->DeselectAll();
        // With two objects, row 0 is the first object and row 1 the last. With no objects, row 0
        // is Space Remaining. With no map set, it is the "No map set loaded" row.
        for (int row : c.selectedRows)
            window->m_ListView->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        window->m_VectorPreviewPage->m_SomeMapEnabled = c.vs;
        window->m_VectorPreviewPage->m_VectorMapsExist = c.vm;
        // Zoom steps: one of the two ends, or between them.
        window->m_VectorPreviewPage->GetPreview()->m_ScaleIndex =
            c.zoomIn && c.zoomOut ? VectorInitialScaleIndex : c.zoomIn ? 0 : VectorScaleStepCount - 1;
        window->m_RasterPreviewPage->m_SomeMapEnabled = c.rs;
        window->m_RasterPreviewPage->m_GroupsExist = c.rm;
        // The image page answers from its last rebuild.
        window->m_ImagePreviewPage->RefreshImageTree();
        ASSERT_EQ(window->m_ImagePreviewPage->HasImages(), c.mapSet && c.objects > 0) << "image objects";
        // Cut, Copy and Paste as the Mission Data page might have left them.
        EnableMenuItem(Menu(), ID_EDIT_CUT, MF_BYCOMMAND | MF_ENABLED);
        EnableMenuItem(Menu(), ID_EDIT_COPY, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(Menu(), ID_EDIT_PASTE, MF_BYCOMMAND | MF_ENABLED);

        // Sent, not posted, so the update has finished before the checks run.
        window->SendMessage(WM_UPDATE_UI);

        // Read by position, because the popup itself has no command id.
        EXPECT_EQ(!Grayed(Menu(), 2, MF_BYPOSITION), c.previewMenu);
        for (UINT id : c.enabled)
            EXPECT_FALSE(Grayed(Menu(), id)) << id;
        for (UINT id : c.grayed)
            EXPECT_TRUE(Grayed(Menu(), id)) << id;
        for (UINT id : c.buttonsOn)
            EXPECT_TRUE(ButtonOn(id)) << id;
        for (UINT id : c.buttonsOff)
            EXPECT_FALSE(ButtonOn(id)) << id;
        if ((!c.mapSet && !c.mission) || c.tab == Quendel::MissionDataTab) {
            EXPECT_FALSE(Grayed(Menu(), ID_EDIT_CUT));
            EXPECT_TRUE(Grayed(Menu(), ID_EDIT_COPY));
            EXPECT_FALSE(Grayed(Menu(), ID_EDIT_PASTE));
        }
    }
    // The last case leaves a mission marked open; it is cleared before the fixture tears the
    // window down.
    window->m_MissionOpen = 0;
}

TEST_F(MenuStateTest, MenuOpeningRecomputesOnTheListTabAndAsksThePagesElsewhere)
{
    OpenMapSet();
    // All three recorders return FALSE, so each preview page still handles the popup message after
    // it is recorded.
    MessageRecorder vector(WM_INITMENUPOPUP), raster(WM_INITMENUPOPUP), image(WM_INITMENUPOPUP);
    CContainedWindow vectorSpy(&vector), rasterSpy(&raster), imageSpy(&image);
    vectorSpy.SubclassWindow(*window->m_VectorPreviewPage);
    rasterSpy.SubclassWindow(*window->m_RasterPreviewPage);
    imageSpy.SubclassWindow(*window->m_ImagePreviewPage);
    // The lParam of 1 sent below is this popup's position on the menu bar.
    HMENU edit = GetSubMenu(Menu(), 1);

    // Precondition: with a row selected, a normal update enables Delete. This shows that the
    // graying checked next comes from opening the menu.
    ASSERT_TRUE(AddRecord(*window->m_MapSet, MakeImageRecord(8, 1, 1)));
    window->m_ListView->SelectRow(0);
    window->SendMessage(WM_UPDATE_UI);
    ASSERT_FALSE(Grayed(Menu(), ID_EDIT_DELETE));
    window->m_ListView->DeselectAll();
    // On the list tab, opening the menu recomputes the state at once and does not ask the
    // previews. Delete grays with no WM_UPDATE_UI sent.
    window->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 1);
    EXPECT_TRUE(Grayed(Menu(), ID_EDIT_DELETE));
    EXPECT_TRUE(vector.seen.empty());

    // The tab field is changed without selecting the page, and a row is selected again. Opening
    // the menu now leaves Delete grayed from before, and passes the same menu handle on to the
    // vector and raster pages but not to the image page.
    window->m_CurrentTab = Quendel::VectorPreviewTab;
    window->m_ListView->SelectRow(0);
    window->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 1);
    EXPECT_TRUE(Grayed(Menu(), ID_EDIT_DELETE)) << "not recomputed off the list tab";
    EXPECT_EQ(vector.seen, std::vector<WPARAM>{reinterpret_cast<WPARAM>(edit)});
    EXPECT_EQ(raster.seen, std::vector<WPARAM>{reinterpret_cast<WPARAM>(edit)});
    EXPECT_TRUE(image.seen.empty());
    // Puts the pages' window procedures back before the recorders go out of scope.
    vectorSpy.UnsubclassWindow();
    rasterSpy.UnsubclassWindow();
    imageSpy.UnsubclassWindow();
}

TEST_F(MenuStateTest, ToolTipsNameTheButtonAndFollowTheUndoKind)
{
    TessarySet& set = *OpenMapSet();
    // A newly opened map set has nothing to undo. After two inserts, a move and a delete, the tip
    // names the latest action each time.
    EXPECT_EQ(StringOf(TipOf<NMTTDISPINFOA>(ID_EDIT_UNDO, TTN_GETDISPINFOA)), "Can't Undo");
    ASSERT_TRUE(AddRecord(set, MakeImageRecord(8, 1, 1)));
    ASSERT_TRUE(AddRecord(set, MakeImageRecord(8, 1, 2)));
    EXPECT_EQ(StringOf(TipOf<NMTTDISPINFOA>(ID_EDIT_UNDO, TTN_GETDISPINFOA)), "Undo Map/Image Insert");
    // One check uses the wide structure, to show the wide request gives the same string number.
    set.MoveObject(1, -1);
    EXPECT_EQ(StringOf(TipOf<NMTTDISPINFOW>(ID_EDIT_UNDO, TTN_GETDISPINFOW)), "Undo Map/Image Move");
    // DeleteObjects takes an array of row indices and a count: here one index, 0.
    const int first = 0;
    ASSERT_TRUE(set.DeleteObjects(&first, 1));
    EXPECT_EQ(StringOf(TipOf<NMTTDISPINFOA>(ID_EDIT_UNDO, TTN_GETDISPINFOA)), "Undo Map/Image Delete");

    const std::pair<UINT, const char*> tips[] = {
        {57600, "Create New File"},   {57601, "Open Existing File"},
        {57603, "Save Current File"}, {57607, "Send File To Receiver"},
        {57608, "Receive File From Receiver"}, {57633, "Move Map/Image Up In List"},
        {57634, "Move Map/Image Down In List"}, {57664, "Display Help"},
        {32777, "Zoom Out"},          {32778, "Zoom In"},
        {32779, "Pan Map/Image"},     {32780, "Select"},
        {32781, "Vector Detail Settings"}, {32786, "Simulate Receiver Display View"},
        {32831, "Mission Editor"},    {32832, "Select"},
        {32833, "Create Waypoints"},  {32834, "Create Routes"},
        {32835, "Create Alerts"},
    };
    // Each button is asked in both the ANSI and the wide form, and both must give the same string
    // from the module's instance.
    for (const auto& tip : tips) {
        EXPECT_EQ(StringOf(TipOf<NMTTDISPINFOA>(tip.first, TTN_GETDISPINFOA)), tip.second) << tip.first;
        EXPECT_EQ(StringOf(TipOf<NMTTDISPINFOW>(tip.first, TTN_GETDISPINFOW)), tip.second) << tip.first;
    }
    // A command with no tip leaves lpszText null, so TipOf returns 0.
    EXPECT_EQ(TipOf<NMTTDISPINFOA>(ID_APP_EXIT, TTN_GETDISPINFOA), 0u);
}

TEST_F(MenuStateTest, PreviewCommandsReachThePagesAndTheTwoModesExcludeEachOther)
{
    OpenMapSet();
    // The spies start with result 0, so every page still handles each command after the spy
    // records it.
    CommandSpy vector(*window->m_VectorPreviewPage), raster(*window->m_RasterPreviewPage),
        image(*window->m_ImagePreviewPage);
    // The Mission Data page's commands, before its own map sees them.
    MessageRecorder mission(WM_COMMAND);
    CContainedWindow missionSpy(&mission);
    missionSpy.SubclassWindow(*window->m_MissionDataPage);
    CommandSpy* previews[] = {&vector, &raster, &image};
    // Empties every spy and the recorder between steps, so each step's expectations start from
    // nothing.
    auto clear = [&] {
        for (CommandSpy* page : previews)
            page->Clear();
        mission.seen.clear();
    };
    HMENU preview = GetSubMenu(Menu(), 2);
    // Used as lParam, as if the click came from the tool bar control.
    const LPARAM pageToolBar = reinterpret_cast<LPARAM>(ToolBar().m_hWnd);

    // Receiver Display on: menu and button checked, the three previews told.
    window->SendMessage(WM_COMMAND, MAKEWPARAM(ID_PREVIEW_RECEIVER_DISPLAY, BN_CLICKED), pageToolBar);
    EXPECT_TRUE(Checked(preview, ID_PREVIEW_RECEIVER_DISPLAY));
    EXPECT_TRUE(ButtonChecked(ID_PREVIEW_RECEIVER_DISPLAY));
    for (CommandSpy* page : previews) {
        EXPECT_EQ(page->commands, std::vector<WPARAM>{ID_PREVIEW_RECEIVER_DISPLAY});
        EXPECT_EQ(page->params, std::vector<LPARAM>{pageToolBar});
    }
    EXPECT_TRUE(mission.seen.empty());

    // Mission Editor: Receiver Display goes off first, and the editor command
    // comes back without the page tool bar's window.
    clear();
    // Each page is sent Receiver Display first, to turn it off, and then Mission Editor. Both
    // carry lParam 0, so the tool bar handle in the original message is not passed on.
    window->SendMessage(WM_COMMAND, ID_PREVIEW_MISSION_EDITOR, pageToolBar);
    EXPECT_FALSE(Checked(preview, ID_PREVIEW_RECEIVER_DISPLAY));
    EXPECT_FALSE(ButtonChecked(ID_PREVIEW_RECEIVER_DISPLAY));
    EXPECT_TRUE(Checked(preview, ID_PREVIEW_MISSION_EDITOR));
    for (CommandSpy* page : previews) {
        EXPECT_EQ(page->commands, (std::vector<WPARAM>{ID_PREVIEW_RECEIVER_DISPLAY, ID_PREVIEW_MISSION_EDITOR}));
        EXPECT_EQ(page->params, (std::vector<LPARAM>{0, 0}));
    }
    Shot("mission-editor-on");

    // And back: the editor goes off before Receiver Display comes on.
    clear();
    // The reverse order: Mission Editor off first, then Receiver Display on. Only the vector
    // page's order is checked here.
    window->SendMessage(WM_COMMAND, ID_PREVIEW_RECEIVER_DISPLAY, 0);
    EXPECT_FALSE(Checked(preview, ID_PREVIEW_MISSION_EDITOR));
    EXPECT_TRUE(Checked(preview, ID_PREVIEW_RECEIVER_DISPLAY));
    EXPECT_EQ(vector.commands, (std::vector<WPARAM>{ID_PREVIEW_MISSION_EDITOR, ID_PREVIEW_RECEIVER_DISPLAY}));

    // A mission-editor tool: Select checked, Pan not, other bits kept;
    // nothing passed on.
    clear();
    // Pan is preset enabled and checked, and Select preset to indeterminate only, to see which
    // bits the tool command changes.
    ToolBar().SendMessage(TB_SETSTATE, ID_PREVIEW_PAN, MAKELPARAM(TBSTATE_ENABLED | TBSTATE_CHECKED, 0));
    ToolBar().SendMessage(TB_SETSTATE, ID_PREVIEW_SELECT, MAKELPARAM(TBSTATE_INDETERMINATE, 0));
    window->SendMessage(WM_COMMAND, ID_MISSION_TOOL_WAYPOINTS, 0);
    // TBSTATE_WRAP is masked because the tool bar can set it during layout. Pan loses only its
    // check; Select gains the check and keeps indeterminate.
    EXPECT_EQ(ToolBar().SendMessage(TB_GETSTATE, ID_PREVIEW_PAN) & ~TBSTATE_WRAP, TBSTATE_ENABLED);
    EXPECT_EQ(ToolBar().SendMessage(TB_GETSTATE, ID_PREVIEW_SELECT) & ~TBSTATE_WRAP,
              TBSTATE_INDETERMINATE | TBSTATE_CHECKED);
    for (CommandSpy* page : previews)
        EXPECT_TRUE(page->commands.empty());
    EXPECT_TRUE(mission.seen.empty());

    // Pan and Select go to the three previews, visible or not.
    window->SendMessage(WM_COMMAND, ID_PREVIEW_PAN, 0);
    EXPECT_EQ(image.commands, std::vector<WPARAM>{ID_PREVIEW_PAN});
    EXPECT_TRUE(mission.seen.empty());

    // Zoom and the like go to the visible pages only, with the notification
    // code dropped and lParam kept; the answer is the OR of theirs.
    clear();
    // Only the raster page is shown. The value 4 is its answer, and the window returns the OR of
    // all visible pages' answers, which here is 4. The notification code 1 is removed from wParam,
    // and lParam 77 arrives unchanged.
    window->m_TabControl->SelectPage(Quendel::RasterPreviewTab, true);
    raster.result = 4;
    EXPECT_EQ(window->SendMessage(WM_COMMAND, MAKEWPARAM(ID_PREVIEW_CONTEXT_ZOOM_IN, 1), 77), 4);
    EXPECT_EQ(raster.commands, std::vector<WPARAM>{ID_PREVIEW_CONTEXT_ZOOM_IN});
    EXPECT_EQ(raster.params, std::vector<LPARAM>{77});
    EXPECT_TRUE(vector.commands.empty());
    EXPECT_TRUE(image.commands.empty());
    EXPECT_TRUE(mission.seen.empty());
    // On the Mission Data tab, a preview command goes to that page instead of the previews.
    window->m_TabControl->SelectPage(Quendel::MissionDataTab, true);
    window->SendMessage(WM_COMMAND, ID_PREVIEW_CENTER_HERE, 0);
    EXPECT_EQ(mission.seen, std::vector<WPARAM>{ID_PREVIEW_CENTER_HERE});
    // Reset so the raster spy passes commands on again before it goes out of scope.
    raster.result = 0;
}

TEST_F(MenuStateTest, CoordinateGridItemsSetThePreferenceAndStayChecked)
{
    // Saved and restored at the end, so the test leaves the preference as it found it.
    const int saved = GetCoordGridPreference();
    HMENU edit = GetSubMenu(Menu(), 1);
    // Each item paired with the preference value it must store. The order ends on a value
    // different from the first, so each step is a real change.
    const std::pair<UINT, int> choices[] = {{ID_COORD_GRID_MGRS_OLD, 1}, {ID_COORD_GRID_LATLON, 2},
                                            {ID_COORD_GRID_MGRS_NEW, 0}};
    for (const auto& choice : choices) {
        EXPECT_EQ(window->SendMessage(WM_COMMAND, choice.first, 0), 0);
        EXPECT_EQ(GetCoordGridPreference(), choice.second);
        window->SendMessage(WM_UPDATE_UI);
        // Assumes the grid item ids are consecutive from MGRS_NEW to LATLON. After the update
        // exactly one of them, the chosen item, is checked.
        for (UINT id = ID_COORD_GRID_MGRS_NEW; id <= ID_COORD_GRID_LATLON; ++id) {
            EXPECT_EQ(Checked(edit, id), id == choice.first) << id;
        }
        // The chosen item must also have the radio-check type, so it is drawn as a bullet instead
        // of a tick.
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(edit, choice.first, FALSE, &info);
        EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
    }
    // Set through the preference and not through a command, to show the menu follows the stored
    // preference after an update.
    SetCoordGridPreference(CoordGridPreference::MgrsOld);
    window->SendMessage(WM_UPDATE_UI);
    EXPECT_TRUE(Checked(edit, ID_COORD_GRID_MGRS_OLD));
    EXPECT_FALSE(Checked(edit, ID_COORD_GRID_MGRS_NEW));
    SetCoordGridPreference(saved);
}

// ---- Window placement

const char* const PlacementKey = "Software\\Halcyra\\GPS\\Quendel\\Windows\\";

class PlacementTest : public MainWindowFixture
{
protected:
    PlacementTest() : MainWindowFixture(TestName) {}

    // Does not run the base SetUp: each test creates the window itself with Start and a show
    // command. The key is deleted first, so only what a test stores is read.
    void SetUp() override { RegDeleteKeyA(HKEY_CURRENT_USER, PlacementKey); }
    void TearDown() override
    {
        // The base teardown runs first, because closing the window writes the placement. Deleting
        // the key afterwards removes what was written at exit.
        MainWindowFixture::TearDown();
        RegDeleteKeyA(HKEY_CURRENT_USER, PlacementKey);
    }

    static void Store(std::vector<std::pair<const char*, LONG>> values)
    {
        HKEY key;
        // Each value is written as REG_DWORD. A negative LONG such as -5000 is stored as its
        // two's-complement DWORD and read back as the same LONG.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, PlacementKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        for (const auto& value : values) {
            DWORD data = static_cast<DWORD>(value.second);
            RegSetValueExA(key, value.first, 0, REG_DWORD, reinterpret_cast<BYTE*>(&data), sizeof data);
        }
        RegCloseKey(key);
    }
    // Left, top, right, bottom, maximized; -1 for each value missing.
    static std::vector<LONG> Stored()
    {
        // A value that cannot be read gives -1, so a test can tell a missing value from 0.
        std::vector<LONG> values;
        for (const char* name : {"Left", "Top", "Right", "Bottom", "Maximized"}) {
            DWORD data = 0;
            DWORD size = sizeof data;
            if (RegGetValueA(HKEY_CURRENT_USER, PlacementKey, name, RRF_RT_REG_DWORD, nullptr, &data, &size) !=
                ERROR_SUCCESS)
                data = static_cast<DWORD>(-1);
            values.push_back(static_cast<LONG>(data));
        }
        return values;
    }
    static RECT Desktop()
    {
        RECT desktop;
        // The desktop window's rectangle, in screen coordinates.
        GetWindowRect(GetDesktopWindow(), &desktop);
        return desktop;
    }
    static RECT DefaultRect()
    {
        // 586 wide and 445 tall, with the right edge on the desktop's right and the bottom 30
        // pixels above its bottom. On a 1024×768 desktop this is {438, 293, 1024, 738}, the
        // defaults used in the PlaceWindow test.
        RECT d = Desktop();
        return {d.right - 586, d.bottom - 475, d.right, d.bottom - 30};
    }
    RECT WindowRect() const
    {
        RECT rect;
        window->GetWindowRect(&rect);
        return rect;
    }
    static std::vector<LONG> Values(const RECT& rect, LONG maximized)
    {
        // In the same order Stored returns them.
        return {rect.left, rect.top, rect.right, rect.bottom, maximized};
    }
};

TEST_F(PlacementTest, FirstRunOpensAtTheRightEdgeAndStoresTheWindowAtExit)
{
    // With no stored values, both the saved normal rectangle and the actual window equal the
    // default, not maximized.
    Start(SW_SHOWNORMAL);
    const RECT expected = DefaultRect();
    EXPECT_TRUE(EqualRect(&expected, &window->m_NormalRect));
    RECT rect = WindowRect();
    EXPECT_TRUE(EqualRect(&expected, &rect));
    EXPECT_FALSE(::IsZoomed(*window));
    Shot("first-run");
    // Moves to x 40 and y 50 with size 600×470. At exit this is stored as 40, 50, 640, 520, not
    // maximized.
    window->SetWindowPos(nullptr, 40, 50, 600, 470, SWP_NOZORDER);
    Close();
    EXPECT_EQ(Stored(), Values({40, 50, 640, 520}, 0));
}

TEST_F(PlacementTest, StoredEdgesArePutInOrderAndAMissingValueGivesTheDefault)
{
    // The left edge is greater than the right, and the top greater than the bottom. They are
    // swapped into the rectangle {100, 50, 700, 500}.
    Store({{"Left", 700}, {"Top", 500}, {"Right", 100}, {"Bottom", 50}, {"Maximized", 0}});
    Start(SW_SHOWNORMAL);
    RECT rect = WindowRect();
    const RECT swapped = {100, 50, 700, 500};
    EXPECT_TRUE(EqualRect(&swapped, &rect));
    Close();
    // Deleted and nulled so Start can create a second window in the same test.
    delete window;
    window = nullptr;

    Store({{"Left", 100}, {"Top", 50}, {"Right", 700}, {"Bottom", 500}});
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, PlacementKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // All four edges are valid, but without Maximized the whole stored placement is ignored and
    // the default rectangle is used.
    RegDeleteValueA(key, "Maximized");
    RegCloseKey(key);
    Start(SW_SHOWNORMAL);
    rect = WindowRect();
    const RECT expected = DefaultRect();
    EXPECT_TRUE(EqualRect(&expected, &rect));
}

TEST_F(PlacementTest, OffTheDesktopTheDefaultOpensMaximizedWithItsBarsLaidOut)
{
    // The stored rectangle does not touch the desktop, so the default rectangle becomes the normal
    // one, while the stored Maximized flag still opens the window maximized.
    Store({{"Left", -5000}, {"Top", -5000}, {"Right", -4000}, {"Bottom", -4200}, {"Maximized", 1}});
    Start(SW_SHOWNORMAL);
    EXPECT_TRUE(::IsZoomed(*window));
    const RECT expected = DefaultRect();
    EXPECT_TRUE(EqualRect(&expected, &window->m_NormalRect));
    // The posted WM_SIZE has laid the bars out for the maximized window.
    RECT client, status;
    window->GetClientRect(&client);
    window->m_StatusBar->GetWindowRect(&status);
    // Converts the status bar's two corners from screen coordinates to the main window's client
    // coordinates.
    MapWindowPoints(nullptr, *window, reinterpret_cast<POINT*>(&status), 2);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(status.right, client.right);
    Shot("maximized");
    Close();
    // At exit the default rectangle is written back, together with the maximized flag.
    EXPECT_EQ(Stored(), Values(expected, 1));
}

TEST_F(PlacementTest, ExitWhileMaximizedKeepsTheRestoredRectangle)
{
    Store({{"Left", 60}, {"Top", 40}, {"Right", 700}, {"Bottom", 520}, {"Maximized", 0}});
    Start(SW_SHOWNORMAL);
    window->ShowWindow(SW_MAXIMIZE);
    // Lets the maximize finish before it is checked.
    Pump();
    ASSERT_TRUE(::IsZoomed(*window));
    // Moving the window while maximized must not change the stored restored rectangle, which stays
    // 60, 40, 700, 520, with maximized 1.
    window->SetWindowPos(nullptr, 0, 0, 900, 700, SWP_NOZORDER);
    Close();
    EXPECT_EQ(Stored(), Values({60, 40, 700, 520}, 1));
}

TEST_F(PlacementTest, AMinimizedStartIgnoresTheStoredMaximizedState)
{
    Store({{"Left", 60}, {"Top", 40}, {"Right", 700}, {"Bottom", 520}, {"Maximized", 1}});
    // A minimized show command wins over the stored Maximized 1.
    Start(SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(::IsIconic(*window));
}

TEST(PlaceWindowTest, TheStoredRectangleCountsWhenItTouchesTheDesktop)
{
    const RECT desktop = {0, 0, 1024, 768};
    // The default for this 1024×768 desktop, as DefaultRect computes it.
    const RECT defaults = {438, 293, 1024, 738};
    const struct
    {
        LONG stored[4];
        RECT expected;
    } cases[] = {
        {{10, 20, 300, 400}, {10, 20, 300, 400}},
        {{-300, 20, 0, 400}, {-300, 20, 0, 400}},       // right edge on the desktop's left
        {{-300, 20, -1, 400}, defaults},                // one pixel off
        {{1024, 20, 1300, 400}, defaults},              // starts at the desktop's right
        {{1023, 767, 1300, 900}, {1023, 767, 1300, 900}},
        {{10, -400, 300, 0}, {10, -400, 300, 0}},
        {{10, 768, 300, 900}, defaults},
        {{300, 400, 10, 20}, {10, 20, 300, 400}},
    };
    // With no stored values, the default is returned.
    RECT rect = Quendel::PlaceWindow(desktop, nullptr);
    EXPECT_TRUE(EqualRect(&rect, &defaults));
    // A stored rectangle is kept when it touches the desktop, even by one pixel or along a shared
    // edge. A right edge of 0 counts, but -1 does not; a left edge of 1024 does not count, because
    // the desktop's right edge is exclusive. Swapped edges are put in order first.
    for (const auto& c : cases) {
        rect = Quendel::PlaceWindow(desktop, c.stored);
        EXPECT_TRUE(EqualRect(&rect, &c.expected)) << c.stored[0] << "," << c.stored[1];
    }
}

// ---- Help

class HelpTest : public MainWindowFixture
{
protected:
    HelpTest() : MainWindowFixture(TestName) {}
};

TEST_F(HelpTest, WithoutTheProgramNameHelpReportsTheMissingFile)
{
    // Answers the message box with IDOK and records it.
    MessageBoxCapture boxes(IDOK);
    // The fixture window finds no help file, so Help shows the error box. Its text names the file
    // in parentheses, and it is owned by the main window.
    window->SendMessage(WM_COMMAND, ID_HELP, 0);
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_EQ(boxes.GetLast().caption, L"Help Error");
    EXPECT_NE(boxes.GetLast().text.find(L"(QuendelHelp.chm)"), std::wstring::npos);
    EXPECT_EQ(boxes.GetLast().owner, window->m_hWnd);
}

TEST_F(HelpTest, AboutRunsTheAboutDialogOverTheActiveWindow)
{
    DialogAnswers answers;
    // Queues IDOK as the answer for the About dialog. The command returns the dialog's result, and
    // its owner is the window active at the time.
    answers.Push(IDD_ABOUT, {IDOK});
    EXPECT_EQ(window->SendMessage(WM_COMMAND, ID_APP_ABOUT, 0), IDOK);
    ASSERT_EQ(answers.GetShown().size(), 1u);
    EXPECT_EQ(answers.GetShown()[0].dialog, IDD_ABOUT);
    EXPECT_EQ(answers.GetShown()[0].owner, GetActiveWindow());
}

TEST(FindHelpFileTest, BesideTheProgramOrInItsHlpFolderNeverTheWorkingDirectory)
{
    namespace fs = std::filesystem;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id in the folder name keeps separate test processes from sharing one tree.
    const fs::path root = fs::path(temp) / ("help-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(root);
    // Creates the parent folders, then writes a one-character file.
    auto touch = [&](const std::string& path) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << "x";
    };
    // "beside" has a help file both next to the program and in hlp, to show the file next to the
    // program wins.
    touch("beside\\Quendel.exe");
    touch("beside\\QuendelHelp.chm");
    touch("beside\\hlp\\QuendelHelp.chm");
    touch("hlp\\Quendel.exe");
    touch("hlp\\hlp\\QuendelHelp.chm");
    touch("none\\Quendel.exe");
    touch("work\\hlp\\QuendelHelp.chm");
    // Other.exe and MyQuendel.exe each sit next to a help file. Both must find nothing, so the
    // result depends on the program's file name and not only on its folder.
    touch("other\\Other.exe");
    touch("other\\QuendelHelp.chm");
    touch("other\\MyQuendel.exe");
    // Ends with a backslash, so the relative case paths can be appended.
    const std::string base = root.string() + "\\";

    char saved[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, saved);
    // The working directory has hlp\QuendelHelp.chm. A search relative to the current directory
    // would find it in the "none" case, which must return "".
    ASSERT_TRUE(SetCurrentDirectoryA((base + "work").c_str()));
    const std::pair<std::string, std::string> cases[] = {
        {"beside\\Quendel.exe", "beside\\QuendelHelp.chm"},
        {"hlp\\Quendel.exe", "hlp\\hlp\\QuendelHelp.chm"},
        {"none\\Quendel.exe", ""},
        {"other\\Other.exe", ""},
        {"other\\MyQuendel.exe", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Quendel::FindHelpFile(base + c.first), c.second.empty() ? "" : base + c.second) << c.first;
    // The working directory is restored before the tree is removed, because Windows cannot delete
    // a folder that is a process's current directory.
    SetCurrentDirectoryA(saved);
    fs::remove_all(root);
}

// The program itself, with the help file the build put beside it.
BOOL CALLBACK FindProcessWindow(HWND window, LPARAM lParam)
{
    // lParam points to the process id and the list to fill. Visible top-level windows of that
    // process are added, and TRUE keeps the enumeration going.
    auto* search = reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == search->first && IsWindowVisible(window))
        search->second.push_back(window);
    return TRUE;
}

std::wstring ClassOf(HWND window)
{
    // Class names longer than 63 characters are cut short.
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Waits up to 30 s for a visible top-level window of the process whose
// class passes the test.
template <class Test>
HWND WaitForWindow(HANDLE process, DWORD processId, Test test)
{
    // Polls about every 50 ms, with the wait on the process doing the sleeping. It stops early if
    // the process exits. The unsigned tick subtraction stays correct across a GetTickCount wrap.
    // It returns the first matching window in enumeration order, or null.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 30000;) {
        std::pair<DWORD, std::vector<HWND>> search{processId, {}};
        EnumWindows(&FindProcessWindow, reinterpret_cast<LPARAM>(&search));
        for (HWND window : search.second)
            if (test(ClassOf(window)))
                return window;
        if (WaitForSingleObject(process, 50) == WAIT_OBJECT_0)
            break;
    }
    return nullptr;
}

// Quendel.exe started from a path, its main window found, and closed again
// as a user closes it.
struct StartedProgram
{
    explicit StartedProgram(const std::wstring& program)
    {
        // Quoted so a path with spaces stays one argument. CreateProcessW may write to the
        // command-line buffer, so a writable string is passed.
        std::wstring commandLine = L"\"" + program + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        // If the process fails to start, process stays zeroed and main stays null. main is also
        // null when no QUENDEL window appears within 30 s.
        if (CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &process))
            main = WaitForWindow(process.hProcess, process.dwProcessId,
                                 [](const std::wstring& name) { return name == L"QUENDEL"; });
    }
    ~StartedProgram()
    {
        // Skips cleanup if the process never started.
        if (!process.hProcess)
            return;
        // A program still running after 30 s is terminated, so the test run cannot hang. The
        // placement key is then deleted, because the program writes its placement when it exits.
        if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0)
            TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        RegDeleteKeyA(HKEY_CURRENT_USER, PlacementKey);
    }
    // The first other window of the program after Help.
    HWND Help()
    {
        // Posted, not sent, so the test is not blocked while the program shows a modal box. The
        // next visible window of another class is either the help viewer or a message box.
        PostMessageW(main, WM_COMMAND, ID_HELP, 0);
        return WaitForWindow(process.hProcess, process.dwProcessId,
                             [](const std::wstring& name) { return name != L"QUENDEL"; });
    }
    // Closes the main window; the program's exit code, or -1.
    int Close()
    {
        // Returns -1 on a timeout or when the exit code cannot be read, so a hang fails the same
        // check as a nonzero exit.
        PostMessageW(main, WM_CLOSE, 0, 0);
        DWORD code = 0;
        if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0 ||
            !GetExitCodeProcess(process.hProcess, &code))
            return -1;
        return static_cast<int>(code);
    }

    // Zeroed, so the destructor can tell whether a process was started.
    PROCESS_INFORMATION process = {};
    HWND main = nullptr;
};

TEST(ProgramHelpTest, TheHelpWindowOpensFromTheFileBesideTheProgram)
{
    StartedProgram program(QUENDEL_EXE);
    ASSERT_NE(program.main, nullptr);
    HWND help = program.Help();
    ASSERT_NE(help, nullptr);
    // #32770 is the standard dialog class, which message boxes use.
    EXPECT_NE(ClassOf(help), L"#32770") << "a message box came instead";
    testsupport::SaveScreenshot(help, TestName, "help-window");
    EXPECT_EQ(program.Close(), 0);
}

// A help file that the viewer cannot open is reported as one that is
// missing, and the program runs on.
TEST(ProgramHelpTest, AHelpFileTheViewerCannotOpenIsReported)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The program is copied into its own folder, so the help file next to it is the damaged one.
    const std::wstring folder = std::wstring(temp) + L"quendel-damaged-help\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring program = folder + L"Quendel.exe";
    ASSERT_TRUE(CopyFileW(QUENDEL_EXE, program.c_str(), FALSE));
    {
        HANDLE file = CreateFileW((folder + L"QuendelHelp.chm").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        const char damaged[] = "not a help file";
        DWORD written = 0;
        // Writes the text with its terminating null: plain bytes that are not a help file.
        WriteFile(file, damaged, sizeof damaged, &written, nullptr);
        CloseHandle(file);
    }
    {
        // Scoped, so the program has exited and its handles are closed before the files are
        // deleted.
        StartedProgram started(program);
        ASSERT_NE(started.main, nullptr);
        HWND box = started.Help();
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(ClassOf(box), L"#32770");
        wchar_t caption[64] = {};
        GetWindowTextW(box, caption, 64);
        EXPECT_STREQ(caption, L"Help Error");
        // Dismisses the error box. The program must then still close normally, with exit code 0.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(started.Close(), 0);
    }
    DeleteFileW((folder + L"QuendelHelp.chm").c_str());
    DeleteFileW(program.c_str());
    RemoveDirectoryW(folder.c_str());
}

} // namespace
