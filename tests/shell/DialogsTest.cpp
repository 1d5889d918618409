// The shell's dialogs: the Open and Save As decisions and the New,
// Properties and About dialogs, through the dialog seam and once each for
// real under the display.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <cderr.h>
#include <commdlg.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "core/MessageBoxSeam.h"
#include "mapset/document/TessarySet.h"
#include "mission/MissionDatabase.h"
#include "resources/resource.h"
#include "shell/dialogs/AboutDlg.h"
#include "framework/DialogSeam.h"
#include "shell/dialogs/FileDialogs.h"
#include "shell/dialogs/FileNewDlg.h"
#include "shell/dialogs/FilePropertiesDlg.h"
#include "tests/mapset/document/MapSetTestSupport.h"
#include "tests/support/Screenshot.h"

namespace {

namespace fs = std::filesystem;

// The name under which every screenshot in this file is saved.
const char* const TestName = "dialogs";

// Calls drive with the modal dialog of this thread once it is up; a thread
// timer runs inside the dialog's own loop.
class ModalDriver
{
public:
    // State is static because a thread timer's callback gets no object pointer, so one driver is
    // meant to be live at a time. The 20 ms timer has no window, so it fires from any message loop
    // of this thread, including a modal dialog's.
    explicit ModalDriver(std::function<void(HWND)> drive)
    {
        s_Drive = std::move(drive);
        s_Timer = SetTimer(nullptr, 0, 20, &Tick);
    }
    // Kills the timer if the dialog never appeared, so a later dialog is not driven by a leftover
    // callback.
    ~ModalDriver()
    {
        if (s_Timer)
            KillTimer(nullptr, s_Timer);
        s_Timer = 0;
    }

private:
    static BOOL CALLBACK FindDialog(HWND window, LPARAM lParam)
    {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        // A dialog that opened a modal child is disabled, so requiring an enabled window picks the
        // one currently active. Returning FALSE stops at the first match.
        if (lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(window) && IsWindowEnabled(window)) {
            *reinterpret_cast<HWND*>(lParam) = window;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog || !s_Drive)
            return;
        // The timer is stopped and drive is moved to a local before the call. A nested loop inside
        // drive, such as another box, can then not run it a second time.
        KillTimer(nullptr, s_Timer);
        s_Timer = 0;
        auto drive = std::move(s_Drive);
        s_Drive = nullptr;
        drive(dialog);
    }

    static inline std::function<void(HWND)> s_Drive;
    static inline UINT_PTR s_Timer = 0;
};

std::string TextOf(HWND dialog, int control)
{
    char text[512] = {};
    // Reads ANSI text, up to 511 characters.
    GetDlgItemTextA(dialog, control, text, sizeof text);
    return text;
}

std::string CaptionOf(HWND window)
{
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

bool Visible(HWND dialog, int control)
{
    return IsWindowVisible(GetDlgItem(dialog, control)) != FALSE;
}

// A filter list as the dialog is given it, '|' for each NUL.
std::string Bars(std::string text)
{
    // For example "a\0*.a" becomes "a|*.a", so expected filter lists can be written as plain
    // strings.
    for (char& c : text)
        if (c == '\0')
            c = '|';
    return text;
}

fs::path TempFolder(const char* name)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id in the name keeps parallel runs apart; the folder is emptied and recreated
    // each call.
    fs::path folder = fs::path(temp) / (std::string(name) + "-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// ---- Open and Save As

const char* const MapSetFilters = "Tessary Sets (*.tsm)|*.tsm";
const char* const MissionFilters = "GPS Mission Data (*.tsd)|*.tsd|Text Files (*.csv)|*.csv|All Files (*.*)|*.*";

TEST(FileDialogTest, OpenDecidesTheKindFromTheModeAndTheExtension)
{
    const struct
    {
        int mode, kindIn;
        const char* chosen;
        int result, kindOut;
        int preselected;
        const char* extension;
        std::string filters;
    } cases[] = {
        {1, 0, "C:\\d\\a.TSD", 1, 4, 1, "tsm", std::string(MapSetFilters) + "|" + MissionFilters},
        {1, 2, "C:\\d\\a.csv", 1, 5, 1, "tsm", ""},
        {1, 4, "C:\\d\\a.tsm", 1, 2, 2, "tsm", ""},
        {1, 5, "C:\\d\\a.txt", 0, 0, 3, "tsm", ""},
        {1, 0, "C:\\my.dir\\file", 0, 0, 1, "tsm", ""},
        {2, 0, "C:\\d\\a.tsm", 1, 2, 1, "tsm", MapSetFilters},
        {2, 0, "C:\\d\\a.tsd", 0, 0, 1, "tsm", ""},
        {3, 0, "C:\\d\\a.png", 1, 3, 1, "tsm",
         "Image Files (*.bmp;*.gif;*.jpg;*.png;*.tif;*.wmf;*.emf;*.exif)|"
         "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.exif;*.wmf;*.emf|All Files (*.*)|*.*"},
        {4, 0, "C:\\d\\a.tsd", 1, 4, 1, "tsd", MissionFilters},
        {4, 5, "C:\\d\\a.tsd", 1, 4, 2, "tsd", ""},
        {4, 4, "C:\\d\\a.CSV", 1, 5, 1, "tsd", ""},
        {4, 4, "C:\\d\\a.txt", 0, 0, 1, "tsd", ""},
        {5, 5, "C:\\d\\a.txt", 1, 5, 2, "csv", MissionFilters},
        {5, 2, "C:\\d\\a.csv", 1, 4, 1, "csv", ""},
    };
    HWND owner = GetDesktopWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.chosen);
        DialogAnswers answers;
        // A preset answer with result 1 and the chosen path. A fresh DialogAnswers each case keeps
        // the shown list to this call.
        answers.Push(DialogAnswers::OpenFile, {1, c.chosen});
        int kind = c.kindIn;
        std::string path = "unchanged";
        EXPECT_EQ(ShowOpenFileDialog(owner, c.mode, &kind, &path), c.result);
        EXPECT_EQ(kind, c.kindOut);
        // A rejected choice leaves path untouched and, per the cases, sets kind to 0.
        EXPECT_EQ(path, c.result ? c.chosen : "unchanged");
        ASSERT_EQ(answers.GetShown().size(), 1u);
        const DialogAnswers::Shown& shown = answers.GetShown()[0];
        EXPECT_EQ(shown.dialog, DialogAnswers::OpenFile);
        EXPECT_EQ(shown.owner, owner);
        EXPECT_EQ(shown.title, "Open");
        // The flags are compared as one whole number.
        EXPECT_EQ(shown.flags, 0x2081800u);
        EXPECT_EQ(shown.structSize, sizeof(OPENFILENAMEA));
        EXPECT_EQ(shown.filterIndex, c.preselected);
        EXPECT_EQ(shown.defaultExtension, c.extension);
        EXPECT_EQ(shown.initialPath, "");
        if (!c.filters.empty()) {
            EXPECT_EQ(Bars(shown.filters), c.filters);
        }
    }
#ifndef _WIN64
    // The structure's size is checked only in 32-bit builds.
    EXPECT_EQ(sizeof(OPENFILENAMEA), 88u);
#endif
}

TEST(FileDialogTest, SaveAsGivesTheFormatAndAddsTheMissingExtension)
{
    const struct
    {
        int mode;
        const char* current;
        const char* chosen;
        int filter;
        const char* path;
        int format;
        int preselected;
        const char* extension;
        const char* filters;
    } cases[] = {
        {4, "C:\\m\\Mission.tsd", "C:\\m\\plan", 2, "C:\\m\\plan.csv", 8, 1, "tsd",
         "GPS Mission Data (encrypted) (*.tsd)|*.tsd|Text Files (unencrypted) (*.csv)|*.csv"},
        {4, "", "C:\\m\\plan.csv", 1, "C:\\m\\plan.csv.tsd", 4, 1, "tsd", nullptr},
        {5, "C:\\m\\old.csv", "C:\\m\\plan.CSV", 2, "C:\\m\\plan.CSV", 8, 2, "csv", nullptr},
        {4, "", "C:\\m\\plan.tsd", 1, "C:\\m\\plan.tsd", 4, 1, "tsd", nullptr},
        {2, "C:\\s\\Map Set.tsm", "C:\\s\\set.dat", 2, "C:\\s\\set.dat.tsm", 2, 1, "tsm",
         "Tessary Sets (Uncompressed) (*.tsm)|*.tsm|Tessary Sets (Compressed) (*.tsm)|*.tsm"},
        {2, "", "C:\\s\\set.tsm", 1, "C:\\s\\set.tsm", 1, 1, "tsm", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        DialogAnswers answers;
        // The answer carries result 1, the chosen path and the filter index the user picked.
        answers.Push(DialogAnswers::SaveFile, {1, c.chosen, c.filter});
        std::string path = c.current;
        int format = 0;
        const int kind = c.mode;
        EXPECT_EQ(ShowSaveAsDialog(nullptr, c.mode, &kind, &path, &format), 1);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(format, c.format);
        const DialogAnswers::Shown& shown = answers.GetShown().at(0);
        EXPECT_EQ(shown.dialog, DialogAnswers::SaveFile);
        EXPECT_EQ(shown.title, "Save As");
        EXPECT_EQ(shown.flags, 0x2000802u);
        EXPECT_EQ(shown.initialPath, c.current);
        EXPECT_EQ(shown.filterIndex, c.preselected);
        EXPECT_EQ(shown.defaultExtension, c.extension);
        if (c.filters) {
            EXPECT_EQ(Bars(shown.filters), c.filters);
        }
    }

    // A proposed path too long for the buffer: its file name alone.
    DialogAnswers answers;
    // The folder name alone is 300 characters, longer than a MAX_PATH buffer. No answer is pushed,
    // so the dialog cancels and returns 0.
    std::string path = "C:\\" + std::string(300, 'f') + "\\plan.tsd";
    int format = 0;
    const int kind = 4;
    EXPECT_EQ(ShowSaveAsDialog(nullptr, 4, &kind, &path, &format), 0);
    EXPECT_EQ(answers.GetShown().at(0).initialPath, "plan.tsd");
}

TEST(FileDialogTest, OnlyFailuresAreReported)
{
    const struct
    {
        DWORD error;
        const wchar_t* caption;
        const wchar_t* text;
    } cases[] = {
        {0, nullptr, nullptr},
        {CDERR_INITIALIZATION, L"Memory Allocation Failed", L"could not allocate memory"},
        {CDERR_MEMALLOCFAILURE, L"Memory Allocation Failed", L"could not allocate memory"},
        {FNERR_SUBCLASSFAILURE, L"Memory Allocation Failed", L"could not allocate memory"},
        {FNERR_BUFFERTOOSMALL, L"Open/Save As Dialog Failed", L"path/filename is too long"},
        {FNERR_INVALIDFILENAME, L"Open/Save As Dialog Failed", L"could not display"},
        {CDERR_DIALOGFAILURE, L"Open/Save As Dialog Failed", L"could not display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        MessageBoxCapture boxes(IDOK);
        DialogAnswers answers;
        // Result 0 with the case's extended error, one answer for each of the two dialogs.
        answers.Push(DialogAnswers::OpenFile, {0, "", 1, c.error});
        answers.Push(DialogAnswers::SaveFile, {0, "", 1, c.error});
        int kind = 2;
        std::string path = "kept";
        int format = 7;
        EXPECT_EQ(ShowOpenFileDialog(nullptr, 1, &kind, &path), 0);
        EXPECT_EQ(ShowSaveAsDialog(nullptr, 2, &kind, &path, &format), 0);
        // A failed or cancelled dialog leaves both path and format as they were.
        EXPECT_EQ(path, "kept");
        EXPECT_EQ(format, 7);
        const auto shown = boxes.GetShown();
        if (!c.caption) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        // Two boxes: one from Open and one from Save As. The text is matched as a substring.
        ASSERT_EQ(shown.size(), 2u);
        for (const auto& box : shown) {
            EXPECT_EQ(box.caption, c.caption);
            EXPECT_NE(box.text.find(c.text), std::wstring::npos) << box.text;
        }
    }
}

TEST(FileDialogTest, TheRealOpenDialogReturnsTheFileTypedAndSaveAsCancels)
{
    const fs::path folder = TempFolder("open");
    // A real one-byte file, so the path typed into the dialog names something that exists.
    std::ofstream(folder / "route.tsd") << "x";
    const std::string file = (folder / "route.tsd").string();
    char saved[MAX_PATH];
    // Saved here and restored after both dialogs, which move the working directory.
    GetCurrentDirectoryA(MAX_PATH, saved);
    int kind = 0;
    std::string path;
    {
        ModalDriver driver([&](HWND dialog) {
            testsupport::SaveScreenshot(dialog, TestName, "open");
            // The file-name box: a combo box in the explorer-style dialog,
            // an edit box in the older one.
            SetDlgItemTextA(dialog, 0x47c, file.c_str());
            SetDlgItemTextA(dialog, 0x480, file.c_str());
            // IDOK is posted so the dialog handles the typed name in its own loop.
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(ShowOpenFileDialog(nullptr, 1, &kind, &path), 1);
    }
    // In mode 1 the ".tsd" extension gives kind 4, as in the first seam case.
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(lstrcmpiA(path.c_str(), file.c_str()), 0) << path;

    // Any box is answered with OK. The list must stay empty, since a cancel is not reported as a
    // failure.
    MessageBoxCapture boxes(IDOK);
    {
        ModalDriver driver([&](HWND dialog) {
            testsupport::SaveScreenshot(dialog, TestName, "save-as");
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        int format = 0;
        const int mapSet = 2;
        std::string current = (folder / "Map Set.tsm").string();
        EXPECT_EQ(ShowSaveAsDialog(nullptr, 2, &mapSet, &current, &format), 0);
        EXPECT_EQ(format, 0);
    }
    EXPECT_TRUE(boxes.GetShown().empty());
    // The dialogs move the working directory to the folder they showed.
    SetCurrentDirectoryA(saved);
    fs::remove_all(folder);
}

// ---- New

TEST(FileNewDialogTest, TheChoiceAndItsDescription)
{
    FileNewDlg dialog;
    std::vector<std::string> descriptions;
    {
        ModalDriver driver([&](HWND window) {
            EXPECT_EQ(CaptionOf(window), "New File");
            // Each run starts with Map Set checked.
            EXPECT_EQ(IsDlgButtonChecked(window, IDC_NEW_MAP_SET), BST_CHECKED);
            descriptions.push_back(TextOf(window, IDC_NEW_DESCRIPTION));
            testsupport::SaveScreenshot(window, TestName, "new");
            SendDlgItemMessageW(window, IDC_NEW_MISSION_DATA, BM_CLICK, 0, 0);
            descriptions.push_back(TextOf(window, IDC_NEW_DESCRIPTION));
            SendDlgItemMessageW(window, IDC_NEW_MAP_SET, BM_CLICK, 0, 0);
            descriptions.push_back(TextOf(window, IDC_NEW_DESCRIPTION));
            SendDlgItemMessageW(window, IDC_NEW_MISSION_DATA, BM_CLICK, 0, 0);
            descriptions.push_back(TextOf(window, IDC_NEW_DESCRIPTION));
            testsupport::SaveScreenshot(window, TestName, "new-mission");
            SendMessageW(window, WM_COMMAND, IDOK, 0);
        });
        // The result is the id of the chosen radio button, not IDOK.
        EXPECT_EQ(RunModalDialog(dialog, nullptr), IDC_NEW_MISSION_DATA);
    }
    EXPECT_EQ(descriptions, (std::vector<std::string>{"Creates a Map Set file.", "Creates a Mission Data file.",
                                                      "Creates a Map Set file.", "Creates a Mission Data file."}));
    {
        ModalDriver driver([](HWND window) { SendMessageW(window, WM_COMMAND, IDOK, 0); });
        // The same object run again: Map Set is checked afresh, despite Mission Data chosen last
        // time, so OK gives IDC_NEW_MAP_SET.
        EXPECT_EQ(RunModalDialog(dialog, nullptr), IDC_NEW_MAP_SET);
    }
    {
        ModalDriver driver([](HWND window) { SendMessageW(window, WM_COMMAND, IDCANCEL, 0); });
        EXPECT_EQ(RunModalDialog(dialog, nullptr), IDCANCEL);
    }
}

TEST(DialogSeamTest, PresetAnswersInOrderAndCancelWhenNoneIsLeft)
{
    DialogAnswers answers;
    // The About answer is pushed second yet used first, so answers match their dialog id. The
    // second FileNew run finds none left and gets IDCANCEL.
    answers.Push(IDD_FILE_NEW, {IDC_NEW_MISSION_DATA});
    answers.Push(IDD_ABOUT, {IDOK});
    FileNewDlg dialog;
    AboutDlg about(GetModuleHandleW(nullptr));
    HWND owner = GetDesktopWindow();
    EXPECT_EQ(RunModalDialog(about, owner), IDOK);
    EXPECT_EQ(RunModalDialog(dialog, owner), IDC_NEW_MISSION_DATA);
    EXPECT_EQ(RunModalDialog(dialog, owner), IDCANCEL);
    EXPECT_EQ(answers.Pending(), 0u);
    ASSERT_EQ(answers.GetShown().size(), 3u);
    EXPECT_EQ(answers.GetShown()[0].dialog, IDD_ABOUT);
    EXPECT_EQ(answers.GetShown()[1].dialog, IDD_FILE_NEW);
    EXPECT_EQ(answers.GetShown()[2].owner, owner);
    int kind = 0;
    std::string path;
    // With no answer left, Open returns 0, yet the call is still recorded as shown.
    EXPECT_EQ(ShowOpenFileDialog(nullptr, 1, &kind, &path), 0);
    EXPECT_EQ(answers.GetShown().back().dialog, DialogAnswers::OpenFile);
}

// ---- Properties

TEST(FilePropertiesDialogTest, MapDataOfAFileInAFolderAndMissionDataWithoutAFile)
{
    const fs::path folder = TempFolder("properties");
    const fs::path file = folder / "set.tsm";
    // The file is 3000 bytes, shown below as "3  KB".
    std::ofstream(file, std::ios::binary) << std::string(3000, 'x');
    MessageBoxCapture boxes(IDOK);
    TessarySet set;
    ASSERT_TRUE(set.New(file.wstring()));
    // One vector, two raster and one image record, giving an object count of 4.
    ASSERT_TRUE(AddRecord(set, MakeVectorRecord({{6}})));
    ASSERT_TRUE(AddRecord(set, MakeRasterRecord(8, 2, 1)));
    ASSERT_TRUE(AddRecord(set, MakeRasterRecord(8, 2, 2)));
    ASSERT_TRUE(AddRecord(set, MakeImageRecord(8, 1, 3)));
    MissionDatabase mission;
    // Two waypoints and no routes, as the Mission Data tab shows below.
    mission.CreateWaypoint(1, 0);
    mission.CreateWaypoint(7, 0);

    // An empty mission path, so the Mission Data tab starts with no file.
    FilePropertiesDlg dialog(&set, &mission, "");
    {
        ModalDriver driver([&](HWND window) {
            EXPECT_EQ(CaptionOf(window), "set.tsm Properties");
            EXPECT_EQ(TextOf(window, IDC_PROP_NAME), "set.tsm");
            EXPECT_EQ(TextOf(window, IDC_PROP_TYPE), "Quendel - Map Data");
            const std::string location = TextOf(window, IDC_PROP_LOCATION);
            EXPECT_EQ(lstrcmpiA(location.c_str(), (folder.string() + "\\").c_str()), 0) << location;
            EXPECT_EQ(TextOf(window, IDC_PROP_SIZE), "3  KB");
            EXPECT_FALSE(TextOf(window, IDC_PROP_SHORT_NAME).empty());
            EXPECT_NE(TextOf(window, IDC_PROP_MODIFIED).find(" "), std::string::npos);
            EXPECT_TRUE(Visible(window, IDC_PROP_ACCESSED));
            EXPECT_EQ(TextOf(window, IDC_PROP_VECTOR_COUNT), "1");
            EXPECT_EQ(TextOf(window, IDC_PROP_RASTER_COUNT), "2");
            EXPECT_EQ(TextOf(window, IDC_PROP_IMAGE_COUNT), "1");
            EXPECT_EQ(TextOf(window, IDC_PROP_OBJECT_COUNT), "4");
            EXPECT_TRUE(Visible(window, IDC_PROP_OBJECTS_LABEL));
            EXPECT_FALSE(Visible(window, IDC_PROP_WAYPOINTS_LABEL));
            // The dialog answers NFR_ANSI, so its controls send ANSI notifications.
            EXPECT_EQ(SendMessageW(window, WM_NOTIFYFORMAT, 0, NF_QUERY), NFR_ANSI);
            testsupport::SaveScreenshot(window, TestName, "properties-map");

            // The Mission Data tab without a file.
            HWND tabs = GetDlgItem(window, IDC_PROP_TABS);
            // The page is switched by a TCN_SELCHANGE sent by hand, so the test does not depend on
            // the tab control's own notification.
            SendMessageW(tabs, TCM_SETCURFOCUS, 1, 0);
            // TCN_SELCHANGE is a negative constant, so it is cast to the UINT code field.
            NMHDR change = {tabs, IDC_PROP_TABS, static_cast<UINT>(TCN_SELCHANGE)};
            SendMessageW(window, WM_NOTIFY, IDC_PROP_TABS, reinterpret_cast<LPARAM>(&change));
            EXPECT_EQ(CaptionOf(window), "No mission data loaded");
            EXPECT_EQ(TextOf(window, IDC_PROP_TYPE), "Quendel - Mission Data");
            EXPECT_FALSE(Visible(window, IDC_PROP_LOCATION));
            EXPECT_FALSE(Visible(window, IDC_PROP_CREATED));
            EXPECT_EQ(TextOf(window, IDC_PROP_WAYPOINT_COUNT), "2");
            EXPECT_EQ(TextOf(window, IDC_PROP_ROUTE_COUNT), "0");
            EXPECT_TRUE(Visible(window, IDC_PROP_ALERTS_LABEL));
            EXPECT_FALSE(Visible(window, IDC_PROP_VECTOR_LABEL));
            testsupport::SaveScreenshot(window, TestName, "properties-mission");

            // Untitled mission data.
            dialog.m_MissionPath = "Mission.tsd";
            dialog.UpdatePage();
            EXPECT_EQ(CaptionOf(window), "Mission.tsd");
            EXPECT_EQ(TextOf(window, IDC_PROP_NAME), "Mission.tsd");
            EXPECT_FALSE(Visible(window, IDC_PROP_MODIFIED));
            SendMessageW(window, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(RunModalDialog(dialog, nullptr), IDOK);
    }

    // The file gone: the value fields are hidden.
    fs::remove(file);
    {
        ModalDriver driver([&](HWND window) {
            EXPECT_EQ(CaptionOf(window), "set.tsm Properties");
            EXPECT_FALSE(Visible(window, IDC_PROP_SIZE));
            SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(RunModalDialog(dialog, nullptr), IDCANCEL);
    }
    EXPECT_TRUE(boxes.GetShown().empty());
    fs::remove_all(folder);
}

// The colour most of a control's pixels have on the dialog: its background.
COLORREF BackgroundOf(HWND dialog, HWND control)
{
    RECT place = {};
    GetWindowRect(control, &place);
    // Maps the control's screen rectangle into dialog client coordinates; the two corners are
    // converted as two points.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    HDC dc = GetDC(dialog);
    std::map<COLORREF, int> counts;
    for (int y = place.top; y < place.bottom; ++y)
        for (int x = place.left; x < place.right; ++x)
            ++counts[GetPixel(dc, x, y)];
    ReleaseDC(dialog, dc);
    COLORREF most = CLR_INVALID;
    int mostCount = 0;
    // Map order is ascending COLORREF and the test is strict. A tie goes to the lower colour, and
    // an empty rectangle gives CLR_INVALID.
    for (const auto& [colour, count] : counts)
        if (count > mostCount) {
            most = colour;
            mostCount = count;
        }
    return most;
}

// Every label and read-only field shown on the tab page has the page's own
// background, on both tabs: no grey boxes on a page of another colour.
TEST(FilePropertiesDialogTest, LabelsAndFieldsAreDrawnOnThePagesBackground)
{
    const fs::path folder = TempFolder("properties-page");
    const fs::path file = folder / "page.tsm";
    std::ofstream(file, std::ios::binary) << std::string(100, 'x');
    TessarySet set;
    ASSERT_TRUE(set.New(file.wstring()));
    MissionDatabase mission;
    FilePropertiesDlg dialog(&set, &mission, "");
    std::vector<std::string> patchy;
    COLORREF page = CLR_INVALID;
    {
        ModalDriver driver([&](HWND window) {
            HWND tabs = GetDlgItem(window, IDC_PROP_TABS);
            for (int tab = 0; tab < 2; ++tab) {
                SendMessageW(tabs, TCM_SETCURFOCUS, tab, 0);
                NMHDR change = {tabs, IDC_PROP_TABS, static_cast<UINT>(TCN_SELCHANGE)};
                SendMessageW(window, WM_NOTIFY, IDC_PROP_TABS, reinterpret_cast<LPARAM>(&change));
                // RDW_UPDATENOW paints before returning, so the pixels below show the selected
                // tab.
                RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                // The page left of the labels, where no control lies.
                RECT label = {};
                GetWindowRect(GetDlgItem(window, IDC_PROP_TYPE_LABEL), &label);
                MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&label), 2);
                HDC dc = GetDC(window);
                // Samples 4 pixels left of the type label, halfway down it.
                page = GetPixel(dc, label.left - 4, (label.top + label.bottom) / 2);
                ReleaseDC(window, dc);
                // Walks only the dialog's direct children, in z-order.
                for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                    wchar_t name[16] = {};
                    GetClassNameW(child, name, 16);
                    const LONG style = GetWindowLongW(child, GWL_STYLE);
                    // Edit controls and statics whose type is SS_LEFT, SS_CENTER or SS_RIGHT count
                    // as text. Icons, frames and other static kinds are skipped.
                    const bool text = lstrcmpiW(name, L"Edit") == 0 ||
                                      (lstrcmpiW(name, L"Static") == 0 && (style & SS_TYPEMASK) <= SS_RIGHT);
                    if (!text || !IsWindowVisible(child))
                        continue;
                    const COLORREF background = BackgroundOf(window, child);
                    if (background != page) {
                        char entry[64];
                        // Records the tab, the control id and its colour in hex for the failure
                        // message.
                        snprintf(entry, sizeof entry, "tab %d control %d: %06lx", tab, GetDlgCtrlID(child),
                                 static_cast<unsigned long>(background));
                        patchy.push_back(entry);
                    }
                }
                testsupport::SaveScreenshot(window, TestName, tab == 0 ? "properties-page-map" : "properties-page-mission");
            }
            SendMessageW(window, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(RunModalDialog(dialog, nullptr), IDOK);
    }
    // Stays CLR_INVALID if the driver never ran.
    EXPECT_NE(page, CLR_INVALID);
    EXPECT_TRUE(patchy.empty()) << "page " << std::hex << page << "; " << testing::PrintToString(patchy);
    fs::remove_all(folder);
}

// ---- About

TEST(AboutDialogTest, ShowsTheVersionTextsOfItsModuleAndDrawsThePicture)
{
    AboutDlg dialog(GetModuleHandleW(nullptr));
    // The picture is loaded when the dialog is constructed, and its size and depth are checked
    // before it is shown.
    ASSERT_FALSE(dialog.m_Image.IsNull());
    EXPECT_EQ(dialog.m_Image.GetWidth(), 208);
    EXPECT_EQ(dialog.m_Image.GetHeight(), 67);
    EXPECT_EQ(dialog.m_Image.GetBPP(), 24);
    std::string text;
    COLORREF picture = 0, background = 0, repainted = 0;
    {
        ModalDriver driver([&](HWND window) {
            text = TextOf(window, IDC_ABOUT_TEXT);
            EXPECT_EQ(SendMessageW(window, WM_NOTIFYFORMAT, 0, NF_QUERY), NFR_ANSI);
            UpdateWindow(window);
            HDC dc = GetDC(window);
            // A pixel of the globe's outline, and one left of the picture.
            picture = GetPixel(dc, 35 + 33, 31 + 5);
            background = GetPixel(dc, 20, 40);
            // An erase and repaint check that the picture is drawn again, not only on the first
            // paint.
            InvalidateRect(window, nullptr, TRUE);
            UpdateWindow(window);
            repainted = GetPixel(dc, 35 + 33, 31 + 5);
            ReleaseDC(window, dc);
            testsupport::SaveScreenshot(window, TestName, "about");
            SendMessageW(window, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(RunModalDialog(dialog, nullptr), IDOK);
    }
    EXPECT_TRUE(std::regex_match(text, std::regex("Copyright .*\r\nQuendel\r\nVersion \\d\\d-[A-Z][a-z]{2}-\\d{4}")))
        << text;
    // The shown text ends with the version read from the module.
    EXPECT_EQ(text.substr(text.size() - dialog.m_FileVersion.size()), dialog.m_FileVersion);
    // A channel sum under 300 out of 765 means a dark pixel.
    EXPECT_LT(GetRValue(picture) + GetGValue(picture) + GetBValue(picture), 300) << std::hex << picture;
    EXPECT_EQ(repainted, picture);
    EXPECT_NE(background, picture);
}

TEST(AboutDialogTest, VersionBlocksWithoutADescriptionOrWithoutAnyVersion)
{
    // Language and code page each become four lowercase hex digits, e.g. 0x0407 and 0x04E4 give
    // "040704e4". A field name too long for the query gives "".
    EXPECT_EQ(AboutDlg::VersionQuery(0x0409, 0x04b0, "FileVersion"), "\\StringFileInfo\\040904b0\\FileVersion");
    EXPECT_EQ(AboutDlg::VersionQuery(0x0407, 0x04E4, "LegalCopyright"), "\\StringFileInfo\\040704e4\\LegalCopyright");
    EXPECT_EQ(AboutDlg::VersionQuery(0x0409, 0x04b0, "AVeryLongFieldNameThatDoesNotFitTheQuery"), "");

    // Both resource-only modules are loaded by name, from the DLL search path.
    HMODULE noDescription = LoadLibraryW(L"about_no_description.dll");
    HMODULE noVersion = LoadLibraryW(L"about_no_version.dll");
    ASSERT_NE(noDescription, nullptr);
    ASSERT_NE(noVersion, nullptr);
    {
        AboutDlg dialog(noDescription);
        std::string text;
        ModalDriver driver([&](HWND window) {
            text = TextOf(window, IDC_ABOUT_TEXT);
            SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(RunModalDialog(dialog, nullptr), IDCANCEL);
        // With no description, the middle line is empty.
        EXPECT_EQ(text, "Test notice\r\n\r\nVersion 01-Jan-2000");
    }
    {
        AboutDlg dialog(noVersion);
        // With no version resource, ReadVersionInfo returns 0, no picture is loaded and the dialog
        // shows no text.
        EXPECT_EQ(dialog.ReadVersionInfo(), 0);
        EXPECT_TRUE(dialog.m_Image.IsNull());
        std::string text = "unset";
        ModalDriver driver([&](HWND window) {
            text = TextOf(window, IDC_ABOUT_TEXT);
            testsupport::SaveScreenshot(window, TestName, "about-no-version");
            SendMessageW(window, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(RunModalDialog(dialog, nullptr), IDOK);
        EXPECT_EQ(text, "");
    }
    FreeLibrary(noDescription);
    FreeLibrary(noVersion);
}

} // namespace
