// The document commands on a real main window: New, Open, Close, Save in the
// form of the file, Save As, Save All, Insert, Delete routing, Merge and the
// members each leaves behind. Dialogs and message boxes are answered through
// their seams; files are read back.
#include <gtest/gtest.h>

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Keys.h"
#include "core/MessageBoxSeam.h"
#include "mapset/document/TSMFile.h"
#include "mission/MissionDatabase.h"
#include "mission/files/CSVArchiver.h"
#include "mission/files/TSDArchiver.h"
#include "missionedit/pages/MissionDataTabPage.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/ShellMessages.h"
#include "shell/controls/TabControl.h"
#include "shell/dialogs/DialogSeam.h"
#include "tests/mapset/document/MapSetTestSupport.h"
#include "tests/mission/files/FilesTestSupport.h"
#include "tests/shell/MainWindowFixture.h"
#include "views/mapset/MSOTabPage.h"
#include "views/mapset/MapInformation.h"
#include "views/preview/RasterPreviewTabPage.h"
#include "views/preview/VectorPreviewTabPage.h"

namespace {

// Message boxes answered in turn from a queue (IDCANCEL once it is empty),
// with their captions and texts kept.
class BoxAnswers
{
public:
    // The constructor registers Handle with this object as its context, so every message box
    // raised while it lives is answered and recorded here. The destructor removes the handler
    // again. Copies are deleted because the registration holds this object's address.
    BoxAnswers() { SetMessageBoxHandler(&BoxAnswers::Handle, this); }
    ~BoxAnswers() { SetMessageBoxHandler(nullptr, nullptr); }
    BoxAnswers(const BoxAnswers&) = delete;
    BoxAnswers& operator=(const BoxAnswers&) = delete;

    void Push(int answer) { answers.push_back(answer); }
    // Joins the captions with commas in the order the boxes were shown. For example, "Save
    // Changes" and then "Corrupt File" gives "Save Changes,Corrupt File". With no box shown the
    // result is empty, which the Missing Key cases compare against for CSV.
    std::wstring Captions() const
    {
        std::wstring all;
        for (const auto& caption : captions)
            all += (all.empty() ? L"" : L",") + caption;
        return all;
    }

    // Consumed from the front, one per box; boxes beyond the queue get IDCANCEL.
    std::deque<int> answers;
    std::vector<std::wstring> captions;
    std::vector<std::wstring> texts;
    // Owner window of each box, index-aligned with captions and texts, so a test can check which
    // window a given box was shown on.
    std::vector<HWND> owners;

private:
    // Owner, caption and text are recorded before an answer is chosen, so boxes answered with the
    // IDCANCEL default are still counted. The style flags are ignored.
    static int Handle(void* context, HWND owner, const wchar_t* text, const wchar_t* caption, UINT)
    {
        auto* self = static_cast<BoxAnswers*>(context);
        self->owners.push_back(owner);
        self->captions.push_back(caption);
        self->texts.push_back(text);
        if (self->answers.empty())
            return IDCANCEL;
        int answer = self->answers.front();
        self->answers.pop_front();
        return answer;
    }
};

// Binary mode keeps the bytes exact for comparing whole files. If the file cannot be opened, the
// stream yields nothing and the result is empty.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
// the next step reads or opens the file.
void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A 4x3 grey PNG written with GDI+.
void WritePng(const std::wstring& path)
{
    // GDI+ is started and shut down around this one bitmap. The inner block destroys the Bitmap
    // before GdiplusShutdown runs.
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    {
        Gdiplus::Bitmap bitmap(4, 3, PixelFormat24bppRGB);
        // Each pixel's colour comes from its column and row. For example, pixel (2,1) gets red 80,
        // green 60 and blue 90.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                bitmap.SetPixel(x, y, Gdiplus::Color(255, BYTE(40 * x), BYTE(60 * y), 90));
        const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
        // EXPECT rather than ASSERT, so a failed write is reported while the caller goes on to the
        // dialog step.
        EXPECT_EQ(Gdiplus::Ok, bitmap.Save(path.c_str(), &png, nullptr));
    }
    Gdiplus::GdiplusShutdown(token);
}

// The mission as CSV text, for comparing what CSV keeps.
std::string CsvText(const MissionDatabase& mission, const std::string& scratch)
{
    // The mission is exported through a CSVArchiver built on the scratch path, and its text is
    // returned. Comparing two missions this way compares only what the CSV form holds.
    CSVArchiver writer(scratch);
    mission.Export(writer);
    return writer.GetText();
}

// Records the WM_COMMAND wParams a window is sent, then lets it handle them.
class CommandRecorder
{
public:
    // Swaps in Procedure as the window procedure and keeps the previous one to chain to. The
    // active recorder lives in a static, because a window procedure has no context pointer, so
    // only one recorder can be live at a time.
    explicit CommandRecorder(HWND window) : m_Window(window)
    {
        s_Active = this;
        m_Previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CommandRecorder::Procedure)));
    }
    ~CommandRecorder()
    {
        // The old procedure is restored before s_Active is cleared, so no message can reach
        // Procedure after it stops pointing at this recorder.
        SetWindowLongPtrW(m_Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_Previous));
        s_Active = nullptr;
    }
    CommandRecorder(const CommandRecorder&) = delete;
    CommandRecorder& operator=(const CommandRecorder&) = delete;

    std::vector<WPARAM> commands;

private:
    // Records the wParam of each WM_COMMAND and then forwards every message to the saved
    // procedure, so the page still carries out the command it was sent.
    static LRESULT CALLBACK Procedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_COMMAND)
            s_Active->commands.push_back(wParam);
        return CallWindowProcW(s_Active->m_Previous, window, msg, wParam, lParam);
    }

    static CommandRecorder* s_Active;
    HWND m_Window;
    WNDPROC m_Previous = nullptr;
};

CommandRecorder* CommandRecorder::s_Active = nullptr;

// A file that fails to open counts as not compressed, the same as a plain one.
bool IsCompressedFile(const std::string& path)
{
    TSMFile file;
    return file.Open(Wide(path), GENERIC_READ) && file.IsCompressed();
}

class DocumentCommandsTest : public MainWindowFixture
{
protected:
    DocumentCommandsTest() : MainWindowFixture("document_commands") {}

    // Each test gets its own temp folder named from the process id and the test name.
    // HKEY_LOCAL_MACHINE is redirected for this process to a scratch key under HKEY_CURRENT_USER.
    // The keys are written at full length before MainWindowFixture::SetUp, so the window starts
    // with both keys present.
    void SetUp() override
    {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder = std::string(temp) + "qdoc-" + std::to_string(GetCurrentProcessId()) + "-" + test;
        CreateDirectoryA(folder.c_str(), nullptr);
        root = L"Software\\QuendelTest\\DocumentKeys-" + std::to_wstring(GetCurrentProcessId());
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, root.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &machine, nullptr));
        // From here on, HKEY_LOCAL_MACHINE opens in this process land in the scratch key,
        // including the one PutKeys makes.
        ASSERT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine));
        PutKeys(KeyLength);
        MainWindowFixture::SetUp();
    }

    // Both test keys cut to 'length' bytes; 0 removes them.
    void PutKeys(DWORD length)
    {
        HKEY keys = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeysRegistryPath, 0, nullptr, 0, KEY_SET_VALUE,
                                                 nullptr, &keys, nullptr));
        const wchar_t* const names[2] = {MapDataKeyValueName, MissionKeyValueName};
        const int seeds[2][2] = {{0x3C, 13}, {0x71, 7}};
        for (int kind = 0; kind < 2; ++kind) {
            unsigned char key[KeyLength];
            for (int i = 0; i < KeyLength; ++i)
                key[i] = static_cast<unsigned char>(seeds[kind][0] ^ (i * seeds[kind][1]));
            // A zero length deletes both values instead of writing them; deleting an absent value
            // is not checked.
            if (length)
                RegSetValueExW(keys, names[kind], 0, REG_BINARY, key, length);
            else
                RegDeleteValueW(keys, names[kind]);
        }
        RegCloseKey(keys);
    }

    void TearDown() override
    {
        // The window is torn down first, while the registry override is still in place. Then the
        // override is undone, the key is closed and its tree deleted. Every file in the folder is
        // deleted before RemoveDirectoryA, which only removes an empty folder.
        MainWindowFixture::TearDown();
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegCloseKey(machine);
        RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            // The search also returns "." and ".."; DeleteFileA is called on those too and its
            // result is ignored.
            do
                DeleteFileA(Path(found.cFileName).c_str());
            while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(folder.c_str());
    }

    std::string Path(const std::string& name) const { return folder + "\\" + name; }

    // SendMessage runs the command synchronously; Pump then handles anything it posted before the
    // test asserts.
    void Command(UINT id)
    {
        window->SendMessage(WM_COMMAND, id);
        Pump();
    }

    std::wstring Title()
    {
        // Titles longer than 199 characters would come back cut off.
        wchar_t text[200] = {};
        window->GetWindowText(text, 200);
        return text;
    }

    // These dereference the window's members, so they are valid only between SetUp and TearDown.
    TessarySet& MapSet() { return *window->m_MapSet; }
    MissionDatabase& Mission() { return *window->m_MissionData; }
    QuendelListView& List() { return *window->m_ListView; }

    // A mission with the sample's waypoints, routes and alerts, marked modified.
    void NewSampleMission()
    {
        // The New dialog's answer is queued before the command. BuildSampleMission's change events
        // then reach the window during Pump, which is what marks the mission modified and puts "*"
        // in the title.
        DialogAnswers dialogs;
        dialogs.Push(IDD_FILE_NEW, {IDC_NEW_MISSION_DATA});
        Command(ID_FILE_NEW);
        BuildSampleMission(Mission());
        Pump();
    }

    void InsertImage(const std::string& name)
    {
        // The object takes the file's name without its extension, so "Harbour view.png" becomes
        // "Harbour view".
        WritePng(Wide(Path(name)));
        DialogAnswers dialogs;
        dialogs.Push(DialogAnswers::OpenFile, {1, Path(name)});
        Command(ID_FILE_INSERT_IMAGE);
    }

    // Save through Save As, answered with the path and filter.
    void SaveAs(UINT command, const std::string& path, int filter, DialogAnswers& dialogs)
    {
        // The caller owns the DialogAnswers, so it can read GetShown afterwards. Filter 2 picks
        // the compressed map set form or the CSV mission form in these tests, and 1 the other
        // form.
        dialogs.Push(DialogAnswers::SaveFile, {1, path, filter});
        Command(command);
    }

    std::string folder;
    std::wstring root;
    HKEY machine = nullptr;
};

// ---- Map sets

TEST_F(DocumentCommandsTest, NewMapSetTakesImagesAndSavesInTheFormOfItsFile)
{
    {
        // The scoped DialogAnswers ends with the block, so its queue plays no part in the later
        // commands.
        DialogAnswers dialogs;
        dialogs.Push(IDD_FILE_NEW, {IDC_NEW_MAP_SET});
        Command(ID_FILE_NEW);
    }
    EXPECT_EQ(L"Quendel - [Map Set.tsm]", Title());
    // The new set is untitled, takes the default name, and opens on tab 0.
    EXPECT_EQ(0, window->m_CurrentTab);
    EXPECT_EQ(1, window->m_MapSetUntitled);

    InsertImage("Harbour view.png");
    EXPECT_EQ("Harbour view", MapSet().GetObjectName(0));
    EXPECT_EQ(L"Quendel - [Map Set.tsm*]", Title());
    Shot("image-inserted");

    // Saved compressed through Save As; a change saved again stays compressed.
    const std::string compressed = Path("packed.tsm");
    {
        DialogAnswers dialogs;
        // The dialog offers filter 1, and the answer picks 2. After the save the untitled flag is
        // cleared and the title loses "*".
        SaveAs(ID_FILE_SAVE, compressed, 2, dialogs);
        ASSERT_EQ(1u, dialogs.GetShown().size());
        EXPECT_EQ(1, dialogs.GetShown()[0].filterIndex) << "uncompressed offered first";
    }
    EXPECT_TRUE(IsCompressedFile(compressed));
    EXPECT_EQ(0, window->m_MapSetUntitled);
    EXPECT_EQ(L"Quendel - [packed.tsm]", Title());
    InsertImage("second.png");
    {
        DialogAnswers dialogs;
        // The set has a file now, so Save shows no dialog and writes the same compressed form
        // again.
        Command(ID_FILE_SAVE);
        EXPECT_TRUE(dialogs.GetShown().empty());
    }
    EXPECT_TRUE(IsCompressedFile(compressed));
    EXPECT_FALSE(MapSet().IsModified());

    // An uncompressed file stays uncompressed.
    const std::string plain = Path("plain.tsm");
    {
        DialogAnswers dialogs;
        // Save As with filter 1 switches the same set to an uncompressed file; the later plain
        // Save keeps that form.
        SaveAs(ID_FILE_SAVE_AS, plain, 1, dialogs);
    }
    EXPECT_FALSE(IsCompressedFile(plain));
    InsertImage("third.png");
    Command(ID_FILE_SAVE);
    EXPECT_FALSE(IsCompressedFile(plain));

    // Reopened: the same objects.
    {
        DialogAnswers dialogs;
        dialogs.Push(DialogAnswers::OpenFile, {1, plain});
        // The set was just saved, so Open asks no question and reads the three objects back in
        // insertion order.
        Command(ID_FILE_OPEN);
    }
    EXPECT_EQ(3, MapSet().GetObjectCount());
    EXPECT_EQ("Harbour view", MapSet().GetObjectName(0));
    EXPECT_EQ("third", MapSet().GetObjectName(2));

    // A path that cannot be written: message 13 once, still modified.
    InsertImage("fourth.png");
    // No answers are queued, so every box gets IDCANCEL. Only the error box is expected; a failed
    // Save As keeps the old name plain.tsm and the "*".
    BoxAnswers boxes;
    {
        DialogAnswers dialogs;
        SaveAs(ID_FILE_SAVE_AS, Path("no such folder\\x.tsm"), 1, dialogs);
    }
    EXPECT_EQ(L"Save Error", boxes.Captions());
    EXPECT_TRUE(MapSet().IsModified());
    EXPECT_EQ(L"Quendel - [plain.tsm*]", Title());
}

TEST_F(DocumentCommandsTest, SaveQuestionsOfCloseAndExit)
{
    OpenMapSet();
    // Forced back to untitled, so the save question names the default "Map Set.tsm".
    window->m_MapSetUntitled = 1;
    InsertImage("a.png");
    BoxAnswers boxes;
    // Cancel on the save question leaves the set open and still modified.
    boxes.Push(IDCANCEL);
    Command(ID_FILE_CLOSE);
    EXPECT_EQ(L"Save Changes", boxes.Captions());
    EXPECT_NE(std::wstring::npos, boxes.texts[0].find(L"Map Set.tsm"));
    EXPECT_TRUE(MapSet().IsOpen() && MapSet().IsModified());

    // Exit cancelled: the program runs on.
    boxes.Push(IDCANCEL);
    // WM_CLOSE raises the same question; the queued Cancel keeps the window alive.
    window->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_TRUE(window->IsWindow());
    EXPECT_TRUE(MapSet().IsOpen());

    // Close on the preview tabs closes nothing.
    for (int tab : {1, 2, 3}) {
        window->m_CurrentTab = tab;
        Command(ID_FILE_CLOSE);
        EXPECT_TRUE(MapSet().IsOpen()) << tab;
    }
    window->m_CurrentTab = 0;
    // No discards the changes: the set closes and the untitled flag returns to 0. Three boxes were
    // shown in all: Close, Exit, and this Close.
    boxes.Push(IDNO);
    Command(ID_FILE_CLOSE);
    EXPECT_FALSE(MapSet().IsOpen());
    EXPECT_EQ(0, window->m_MapSetUntitled);
    EXPECT_EQ(3u, boxes.captions.size());

    // An unrecognised file type.
    DialogAnswers dialogs;
    // Only the last caption is checked, since the boxes from the earlier steps in this test are
    // still recorded.
    dialogs.Push(DialogAnswers::OpenFile, {1, Path("a.txt")});
    Command(ID_FILE_OPEN);
    EXPECT_EQ(L"Unsupported File Type", boxes.captions.back());
}

TEST_F(DocumentCommandsTest, InsertMapSetGoesInFrontOfTheSelectedObject)
{
    // source.tsm is saved holding one object, "inserted"; first and last are added after the save.
    OpenMapSet();
    InsertImage("inserted.png");
    const std::string source = Path("source.tsm");
    {
        DialogAnswers dialogs;
        SaveAs(ID_FILE_SAVE_AS, source, 1, dialogs);
    }
    InsertImage("first.png");
    InsertImage("last.png");
    // Set: inserted, first, last. Rows: the three objects and "Space Remaining".
    struct Case
    {
        int mark;
        const char* names;
    };
    // Row 3 is "Space Remaining". No selection and selecting that row both append at the end,
    // while selecting row 1 ("first") puts the inserted object in front of it.
    const Case cases[] = {
        {-1, "inserted first last inserted"},
        {3, "inserted first last inserted"},
        {1, "inserted inserted first last"},
    };
    // Each case on a fresh copy of the three objects.
    for (const Case& c : cases) {
        // IDNO answers the save question raised by reopening over the modified set. Reopening
        // resets the set to one object, so each case starts from the same three objects.
        BoxAnswers boxes;
        boxes.Push(IDNO);
        {
            DialogAnswers dialogs;
            dialogs.Push(DialogAnswers::OpenFile, {1, source});
            Command(ID_FILE_OPEN);
        }
        InsertImage("first.png");
        InsertImage("last.png");
        // The mark: the first selected row, "Space Remaining" without one.
        List().DeselectAll();
        if (c.mark >= 0)
            List().SelectRow(c.mark);
        DialogAnswers dialogs;
        dialogs.Push(DialogAnswers::OpenFile, {1, source});
        // The selection made above is the insertion mark read by this command.
        Command(ID_FILE_INSERT_MAP_SET);
        std::string names;
        for (int i = 0; i < MapSet().GetObjectCount(); ++i)
            names += (names.empty() ? "" : " ") + MapSet().GetObjectName(i);
        EXPECT_EQ(c.names, names) << "mark " << c.mark;
    }
}

TEST_F(DocumentCommandsTest, DeleteAndSelectionCommandsFollowTheTab)
{
    OpenMapSet();
    InsertImage("a.png");
    InsertImage("b.png");
    List().SelectRow(0);
    // On preview tab 1, Delete removes nothing, but each preview page receives the command once.
    window->m_CurrentTab = 1;
    // The preview pages' commands, before their own maps see them.
    struct Recorder : CMessageMap {
        BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM, LPARAM, LRESULT&, DWORD) override
        {
            commands += msg == WM_COMMAND ? 1 : 0;
            return FALSE;
        }
        unsigned commands = 0;
    } vector, raster;
    CContainedWindow vectorSpy(&vector), rasterSpy(&raster);
    vectorSpy.SubclassWindow(*window->m_VectorPreviewPage);
    rasterSpy.SubclassWindow(*window->m_RasterPreviewPage);
    Command(ID_EDIT_DELETE);
    vectorSpy.UnsubclassWindow();
    rasterSpy.UnsubclassWindow();
    EXPECT_EQ(2, MapSet().GetObjectCount());
    EXPECT_EQ(1u, raster.commands);
    EXPECT_EQ(1u, vector.commands);

    // On tab 0 the selected row 0 ("a") is deleted, leaving "b". Undo then brings back both
    // objects.
    window->m_CurrentTab = 0;
    Command(ID_EDIT_DELETE);
    EXPECT_EQ(1, MapSet().GetObjectCount());
    EXPECT_EQ("b", MapSet().GetObjectName(0));
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(2, MapSet().GetObjectCount());
    List().SelectRow(0);
    // Adds row 1 to the selection, which switches the pane to the multiple-items title. Delete
    // then removes both rows, and the pane falls back to "Information not available".
    List().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    MapInformation& pane = *window->m_MapSetObjectsPage->GetInformationPane();
    EXPECT_EQ("Multiple items selected", pane.GetTitleText(0));
    Command(ID_EDIT_DELETE);
    EXPECT_EQ(0, MapSet().GetObjectCount());
    EXPECT_EQ("Information not available", pane.GetTitleText(0));

    // Mission tab: Delete and Select All go to the Mission Data page; Cut
    // goes there from any tab.
    CommandRecorder page(*window->m_MissionDataPage);
    const auto& commands = page.commands;
    window->m_CurrentTab = 4;
    Command(ID_EDIT_DELETE);
    Command(ID_EDIT_SELECT_ALL);
    window->m_CurrentTab = 0;
    Command(ID_EDIT_CUT);
    ASSERT_EQ(3u, commands.size());
    EXPECT_EQ(WPARAM(ID_EDIT_DELETE), commands[0]);
    EXPECT_EQ(WPARAM(ID_EDIT_SELECT_ALL), commands[1]);
    EXPECT_EQ(WPARAM(ID_EDIT_CUT), commands[2]);
}

// ---- Mission data

TEST_F(DocumentCommandsTest, MissionSavesInTheFormItWasLastSavedIn)
{
    NewSampleMission();
    // A new mission is untitled, named Mission.tsd, modified, and shown on tab 4.
    EXPECT_EQ("Mission.tsd", window->m_MissionName);
    EXPECT_EQ(1, window->m_MissionOpen);
    EXPECT_EQ(1, window->m_MissionUntitled);
    EXPECT_EQ(4, window->m_CurrentTab);
    EXPECT_EQ(1, window->m_MissionModified);
    EXPECT_EQ(L"Quendel - [Mission.tsd*]", Title());
    Shot("mission-modified");

    const std::string csv = Path("plan.csv");
    {
        DialogAnswers dialogs;
        // The dialog offers the TSD filter for Mission.tsd; the answer picks CSV instead.
        SaveAs(ID_FILE_SAVE, csv, 2, dialogs);
        ASSERT_EQ(1u, dialogs.GetShown().size());
        EXPECT_EQ("Mission.tsd", dialogs.GetShown()[0].initialPath);
        EXPECT_EQ(1, dialogs.GetShown()[0].filterIndex);
    }
    // The format value is 8 after this CSV save and 4 after a TSD open in the next test. The later
    // plain Save writes CSV again, as the read-back below shows.
    EXPECT_EQ(8, window->m_MissionFormat);
    EXPECT_EQ("plan.csv", window->m_MissionName);
    EXPECT_EQ(0, window->m_MissionModified);
    EXPECT_EQ(0, window->m_MissionUntitled);

    // The deletion reaches the window as a change event during Pump and marks the mission modified
    // again.
    Mission().DeleteWaypoint(12);
    Pump();
    EXPECT_EQ(1, window->m_MissionModified);
    {
        DialogAnswers dialogs;
        Command(ID_FILE_SAVE);
        EXPECT_TRUE(dialogs.GetShown().empty());
    }
    ASSERT_EQ(0, window->m_MissionModified);
    // The file is read back through CSVUnarchiver, and both missions are compared in CSV form. The
    // scratch path is reused, since each CsvText call finishes before the next starts.
    ValidationResponse response(1, "");
    MissionDatabase read;
    {
        CSVUnarchiver reader(csv, response);
        response.Merge(read.Import(reader));
    }
    EXPECT_TRUE(response.IsValid()) << response.GetMessages();
    EXPECT_EQ(CsvText(Mission(), Path("scratch.csv")), CsvText(read, Path("scratch.csv")));

    // Save As proposes the filter of the name's extension.
    struct Case
    {
        const char* name;
        int filter;
    };
    // The filter follows the extension regardless of case: "PLAN.CSV" gives 2, and no extension or
    // ".tsd" gives 1. No answer is queued; only the offered filter is checked.
    for (const Case& c : {Case{"PLAN.CSV", 2}, Case{"plan", 1}, Case{"plan.tsd", 1}}) {
        window->m_MissionName = c.name;
        DialogAnswers dialogs;
        Command(ID_FILE_SAVE_AS);
        ASSERT_EQ(1u, dialogs.GetShown().size());
        EXPECT_EQ(c.filter, dialogs.GetShown()[0].filterIndex) << c.name;
    }
}

TEST_F(DocumentCommandsTest, FailedOpenLeavesTheOpenMissionAsItWas)
{
    MissionDatabase sample;
    BuildSampleMission(sample);
    const std::string tsd = Path("good.tsd");
    {
        TSDArchiver writer(tsd);
        sample.Export(writer);
        ASSERT_EQ(1, writer.WriteFile());
    }
    std::string damaged = ReadAll(tsd);
    // Flips one bit of the middle byte of a valid file.
    damaged[damaged.size() / 2] ^= 0x20;
    WriteAll(Path("damaged.tsd"), damaged);
    WriteAll(Path("empty.tsd"), "");
    {
        // A header with major set to 2 and every other field zero, wrapped by MakeTsdFile.
        TSDFileHeader header = {};
        header.major = 2;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&header);
        WriteAll(Path("newer.tsd"), MakeTsdFile(std::vector<unsigned char>(bytes, bytes + sizeof header)));
    }
    std::string csv;
    {
        CSVArchiver writer(Path("x.csv"));
        sample.Export(writer);
        csv = writer.GetText();
    }
    // The first waypoint row's number made invalid.
    const size_t row = csv.find('\n', csv.find('\n', csv.find("!Waypoint")) + 1) + 1;
    WriteAll(Path("bad.csv"), csv.substr(0, row) + "x" + csv.substr(csv.find(',', row)));

    struct Case
    {
        const char* file;
        const wchar_t* caption;
    };
    const Case cases[] = {
        {"bad.csv", L"Invalid Mission Data"},
        {"empty.tsd", L"File Open Error"},
        {"damaged.tsd", L"Corrupt File"},
        {"newer.tsd", L"Unsupported version"},
    };
    // The open mission is modified (waypoint 3 deleted) before the failed opens, so each one first
    // asks to save.
    NewSampleMission();
    Mission().DeleteWaypoint(3);
    Pump();
    for (const Case& c : cases) {
        BoxAnswers boxes;
        // No answers the save question, and OK the error box that follows.
        boxes.Push(IDNO);
        boxes.Push(IDOK);
        DialogAnswers dialogs;
        dialogs.Push(DialogAnswers::OpenFile, {1, Path(c.file)});
        Command(ID_FILE_OPEN);
        EXPECT_EQ(L"Save Changes," + std::wstring(c.caption), boxes.Captions()) << c.file;
        // Only the "Invalid Mission Data" caption starts with 'I'; every other error text must
        // name the file's path.
        if (c.caption[0] != L'I') {
            EXPECT_NE(std::wstring::npos, boxes.texts[1].find(Wide(Path(c.file)))) << c.file;
        }
        // After each failure, the mission still has its name, its modified flag and its deletion:
        // waypoint 3 gone, 4 kept.
        EXPECT_EQ(1, window->m_MissionOpen) << c.file;
        EXPECT_EQ(1, window->m_MissionModified) << c.file;
        EXPECT_EQ("Mission.tsd", window->m_MissionName) << c.file;
        EXPECT_FALSE(Mission().IsWaypointInUse(3)) << c.file;
        EXPECT_TRUE(Mission().IsWaypointInUse(4)) << c.file;
    }

    // A good file replaces it, loaded and not modified.
    BoxAnswers boxes;
    // The good file raises only the save question. It loads equal to the sample, unmodified and
    // titled, in the TSD form.
    boxes.Push(IDNO);
    DialogAnswers dialogs;
    dialogs.Push(DialogAnswers::OpenFile, {1, tsd});
    Command(ID_FILE_OPEN);
    EXPECT_EQ(L"Save Changes", boxes.Captions());
    EXPECT_TRUE(Mission() == sample);
    EXPECT_EQ("good.tsd", window->m_MissionName);
    EXPECT_EQ(0, window->m_MissionModified);
    EXPECT_EQ(0, window->m_MissionUntitled);
    EXPECT_EQ(4, window->m_MissionFormat);
}

TEST_F(DocumentCommandsTest, MergeAsksForEachExistingNumber)
{
    MissionDatabase sample;
    BuildSampleMission(sample);
    const std::string tsd = Path("sample.tsd");
    {
        TSDArchiver writer(tsd);
        sample.Export(writer);
        ASSERT_EQ(1, writer.WriteFile());
    }
    NewSampleMission();
    {
        DialogAnswers dialogs;
        // The open mission is the same sample, so every incoming number already exists.
        SaveAs(ID_FILE_SAVE, Path("open.tsd"), 1, dialogs);
    }
    ASSERT_EQ(0, window->m_MissionModified);
    const std::string before = CsvText(Mission(), Path("scratch.csv"));

    // No to every waypoint, then Cancel at the first route.
    DialogAnswers dialogs;
    dialogs.Push(DialogAnswers::OpenFile, {1, tsd});
    // Twelve No answers, one per existing waypoint, then Cancel at the first route. That is 14
    // dialogs: the Open dialog and 13 merge questions, with none left over.
    for (int i = 0; i < 12; ++i)
        dialogs.Push(IDD_MERGE_DATABASE, {IDNO});
    dialogs.Push(IDD_MERGE_DATABASE, {IDCANCEL});
    Command(ID_FILE_MERGE_MISSION_DATA);
    EXPECT_EQ(14u, dialogs.GetShown().size());
    EXPECT_EQ(0u, dialogs.Pending());
    // Nothing was merged, yet the mission is marked modified, since the end of a merge marks it.
    EXPECT_EQ(1, window->m_MissionModified);
    EXPECT_EQ(before, CsvText(Mission(), Path("scratch.csv")));

    // An unreadable merge file changes nothing.
    BoxAnswers boxes;
    // missing.tsd is never written; the merge stops with the open error, and the data stays as
    // before.
    DialogAnswers more;
    more.Push(DialogAnswers::OpenFile, {1, Path("missing.tsd")});
    Command(ID_FILE_MERGE_MISSION_DATA);
    EXPECT_EQ(L"File Open Error", boxes.Captions());
    EXPECT_EQ(before, CsvText(Mission(), Path("scratch.csv")));
}

TEST_F(DocumentCommandsTest, SaveAllWritesOnlyModifiedDocuments)
{
    NewSampleMission();
    {
        DialogAnswers dialogs;
        // The mission is saved and its file deleted; the mission is now unmodified, so Save All
        // must not write it again.
        SaveAs(ID_FILE_SAVE, Path("mission.tsd"), 1, dialogs);
    }
    const std::string missionBytes = ReadAll(Path("mission.tsd"));
    DeleteFileA(Path("mission.tsd").c_str());
    OpenMapSet();
    // The set is untitled and modified, so Save All shows exactly one Save dialog, for the set.
    window->m_MapSetUntitled = 1;
    InsertImage("a.png");
    DialogAnswers dialogs;
    dialogs.Push(DialogAnswers::SaveFile, {1, Path("set.tsm"), 1});
    Command(ID_FILE_SAVE_ALL);
    EXPECT_EQ(1u, dialogs.GetShown().size());
    EXPECT_FALSE(MapSet().IsModified());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Path("mission.tsd").c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Path("set.tsm").c_str()));
    // Non-empty bytes show the first save did write the file, so its absence above comes from Save
    // All skipping it.
    EXPECT_FALSE(missionBytes.empty());
}

TEST_F(DocumentCommandsTest, NewMissionCancelledStillShowsTheMissionTab)
{
    NewSampleMission();
    window->m_CurrentTab = 0;
    BoxAnswers boxes;
    // Cancel on the save question stops New, yet the view still moves to tab 4. The mission is
    // kept modified, with its waypoints.
    boxes.Push(IDCANCEL);
    DialogAnswers dialogs;
    dialogs.Push(IDD_FILE_NEW, {IDC_NEW_MISSION_DATA});
    Command(ID_FILE_NEW);
    EXPECT_EQ(L"Save Changes", boxes.Captions());
    EXPECT_EQ(4, window->m_CurrentTab);
    EXPECT_EQ(1, window->m_MissionModified);
    EXPECT_TRUE(Mission().IsWaypointInUse(1));
}

// The idle text that ends a command is pane 0's alone: the counters that the
// pages put into panes 1 and 2 stay. Only with no document open are those
// panes emptied.
TEST_F(DocumentCommandsTest, CommandsEndingIdleKeepTheCounters)
{
    QuendelStatusBar& bar = *window->m_StatusBar;
    OpenMapSet();
    InsertImage("a.png");
    {
        DialogAnswers dialogs;
        SaveAs(ID_FILE_SAVE_AS, Path("set.tsm"), 1, dialogs);
    }
    EXPECT_EQ("For Help, press F1", bar.GetPaneText(0));
    EXPECT_EQ("Item Count: 1", bar.GetPaneText(1));
    EXPECT_EQ(0u, bar.GetPaneText(2).find("Total Size: ")) << bar.GetPaneText(2);
    // The end of a map data receive returns pane 0 to idle but leaves pane 1's counter.
    window->SendMessage(WM_MAPDATA_RECEIVE_END);
    EXPECT_EQ("Item Count: 1", bar.GetPaneText(1));

    NewSampleMission();
    // The waypoint counter from the sample mission must survive the Save As and Open below.
    const std::string used = "Waypoints Used: " + std::to_string(Mission().GetWaypointCount());
    ASSERT_EQ(used, bar.GetPaneText(2));
    {
        DialogAnswers dialogs;
        SaveAs(ID_FILE_SAVE_AS, Path("kept.tsd"), 1, dialogs);
    }
    EXPECT_EQ("For Help, press F1", bar.GetPaneText(0));
    EXPECT_EQ(used, bar.GetPaneText(2)) << "after Save As";
    {
        DialogAnswers dialogs;
        dialogs.Push(DialogAnswers::OpenFile, {1, Path("kept.tsd")});
        Command(ID_FILE_OPEN);
    }
    EXPECT_EQ("kept.tsd", window->m_MissionName);
    EXPECT_EQ(used, bar.GetPaneText(2)) << "after Open";
    Shot("counters-after-open");
    // Tab 4 is current after the Open, so Close closes the mission; pane 2 then counts 0 instead
    // of going empty.
    Command(ID_FILE_CLOSE);
    EXPECT_EQ(0, window->m_MissionOpen);
    EXPECT_EQ("Waypoints Used: 0", bar.GetPaneText(2)) << "after Close";

    // Nothing open: Refresh empties them.
    window->m_TabControl->SelectPage(window->m_TabIndex[Quendel::MapSetObjectsTab], true);
    Pump();
    Command(ID_FILE_CLOSE);
    EXPECT_FALSE(MapSet().IsOpen());
    EXPECT_EQ("", bar.GetPaneText(1));
    EXPECT_EQ("", bar.GetPaneText(2));
}

// Without whole keys every command that reads or writes an enciphered file
// stops at message 50, shown once on the main window, and writes nothing;
// CSV needs no key.
TEST_F(DocumentCommandsTest, MissingOrDamagedKeysStopEachFileCommandOnce)
{
    OpenMapSet();
    InsertImage("a.png");
    {
        DialogAnswers dialogs;
        // keyed.tsm is uncompressed and other.tsm compressed. keyed.tsd is saved last, so the
        // mission ends up named keyed.tsd.
        SaveAs(ID_FILE_SAVE_AS, Path("keyed.tsm"), 1, dialogs);
        SaveAs(ID_FILE_SAVE_AS, Path("other.tsm"), 2, dialogs);
    }
    NewSampleMission();
    {
        DialogAnswers dialogs;
        SaveAs(ID_FILE_SAVE_AS, Path("other.tsd"), 1, dialogs);
        SaveAs(ID_FILE_SAVE_AS, Path("keyed.tsd"), 1, dialogs);
    }
    // Full copies of both files, to prove that no case rewrites them.
    const std::string keyedMap = ReadAll(Path("keyed.tsm")), keyedMission = ReadAll(Path("keyed.tsd"));
    ASSERT_FALSE(keyedMap.empty());
    ASSERT_FALSE(keyedMission.empty());

    // Which document is modified before the command, so a plain Save has something to write.
    enum Edit { None, EditMission, EditMapSet };
    struct Case
    {
        const char* what;
        int tab;
        UINT command;
        int dialog;  // 0: none
        const char* file;
        int filter;
        Edit edit;
        const wchar_t* captions;
    };
    // Only the CSV Save As expects no box at all.
    const Case cases[] = {
        {"mission Save As tsd", Quendel::MissionDataTab, ID_FILE_SAVE_AS, DialogAnswers::SaveFile, "new.tsd", 1, None,
         L"Missing Key"},
        {"mission Save", Quendel::MissionDataTab, ID_FILE_SAVE, 0, "", 0, EditMission, L"Missing Key"},
        {"mission Open tsd", Quendel::MissionDataTab, ID_FILE_OPEN, DialogAnswers::OpenFile, "other.tsd", 1, None,
         L"Missing Key"},
        {"Merge Mission Data tsd", Quendel::MissionDataTab, ID_FILE_MERGE_MISSION_DATA, DialogAnswers::OpenFile,
         "other.tsd", 1, None, L"Missing Key"},
        {"mission Save As csv", Quendel::MissionDataTab, ID_FILE_SAVE_AS, DialogAnswers::SaveFile, "new.csv", 2, None,
         L""},
        {"map set Save As", Quendel::MapSetObjectsTab, ID_FILE_SAVE_AS, DialogAnswers::SaveFile, "new.tsm", 1, None,
         L"Missing Key"},
        {"map set Save", Quendel::MapSetObjectsTab, ID_FILE_SAVE, 0, "", 0, EditMapSet, L"Missing Key"},
        {"map set Open", Quendel::MapSetObjectsTab, ID_FILE_OPEN, DialogAnswers::OpenFile, "other.tsm", 1, None,
         L"Missing Key"},
        {"map set Insert", Quendel::MapSetObjectsTab, ID_FILE_INSERT_MAP_SET, DialogAnswers::OpenFile, "other.tsm", 1,
         None, L"Missing Key"},
    };
    // Length 0 deletes both key values; 10 writes them cut short.
    for (DWORD length : {0ul, 10ul}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (length ? ", damaged keys" : ", no keys"));
            // Each case starts from the two files, open and unchanged.
            PutKeys(KeyLength);
            {
                BoxAnswers questions;
                questions.Push(IDNO);
                questions.Push(IDNO);
                DialogAnswers dialogs;
                dialogs.Push(DialogAnswers::OpenFile, {1, Path("keyed.tsm")});
                dialogs.Push(DialogAnswers::OpenFile, {1, Path("keyed.tsd")});
                Command(ID_FILE_OPEN);
                Command(ID_FILE_OPEN);
            }
            ASSERT_EQ("keyed.tsd", window->m_MissionName);
            ASSERT_EQ(L"keyed.tsm", MapSet().GetName());
            ASSERT_EQ(1, MapSet().GetObjectCount());
            if (c.edit == EditMission) {
                Mission().DeleteWaypoint(3);
                Pump();
            } else if (c.edit == EditMapSet) {
                MapSet().SetModified();
            }
            window->m_CurrentTab = c.tab;

            // The keys are removed or cut only for the command under test.
            PutKeys(length);
            BoxAnswers boxes;
            DialogAnswers dialogs;
            if (c.dialog)
                dialogs.Push(c.dialog, {1, Path(c.file), c.filter});
            Command(c.command);
            EXPECT_EQ(c.captions, boxes.Captions());
            // The key message must not name any path in the test folder, and every command but
            // Insert Map Set must show it on the main window.
            if (!boxes.texts.empty()) {
                EXPECT_EQ(std::wstring::npos, boxes.texts[0].find(Wide(folder))) << "names no file";
                // Insert reports its file errors on no owner.
                if (c.command != ID_FILE_INSERT_MAP_SET) {
                    EXPECT_EQ(window->m_hWnd, boxes.owners[0]);
                }
            }
            EXPECT_EQ(keyedMap, ReadAll(Path("keyed.tsm")));
            EXPECT_EQ(keyedMission, ReadAll(Path("keyed.tsd")));
            for (const char* name : {"new.tsd", "new.tsm"})
                EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Path(name).c_str())) << name;
            // The CSV Save As succeeds without keys: it renames the mission and writes new.csv.
            // The file is deleted so the next pass starts clean, and the remaining checks do not
            // apply.
            if (c.command == ID_FILE_SAVE_AS && c.filter == 2) {
                EXPECT_EQ("new.csv", window->m_MissionName);
                EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Path("new.csv").c_str()));
                DeleteFileA(Path("new.csv").c_str());
                continue;
            }
            EXPECT_EQ("keyed.tsd", window->m_MissionName);
            EXPECT_EQ(c.edit == EditMission ? 1 : 0, window->m_MissionModified);
            EXPECT_EQ(c.edit != EditMission, Mission().IsWaypointInUse(3));
            // Open closes the set before it reads; the others leave it as it was.
            if (c.command != ID_FILE_OPEN || c.tab != Quendel::MapSetObjectsTab) {
                EXPECT_EQ(L"keyed.tsm", MapSet().GetName());
                EXPECT_EQ(1, MapSet().GetObjectCount());
                EXPECT_EQ(c.edit == EditMapSet, MapSet().IsModified());
            }
        }
    }
    Shot("after-missing-keys");
}

// Change events: one outside a bracket creates the document; the end of a
// load or clear never marks it, the end of a merge does.
TEST_F(DocumentCommandsTest, ChangeEventsCreateAndMarkTheMission)
{
    // With no mission open, a change event outside any load or clear creates an untitled, modified
    // mission.
    Mission().CreateWaypoint(7, 1);
    Pump();
    EXPECT_EQ(1, window->m_MissionOpen);
    EXPECT_EQ("Mission.tsd", window->m_MissionName);
    EXPECT_EQ(1, window->m_MissionModified);

    window->m_MissionModified = 0;
    // Load and clear brackets leave the flag at 0; merging even an empty database sets it.
    Mission().SetState(DBEventLoadBegin);
    Mission().SetState(DBEventLoadEnd);
    Mission().SetState(DBEventClearBegin);
    Mission().SetState(DBEventClearEnd);
    EXPECT_EQ(0, window->m_MissionModified);
    MissionDatabase empty;
    window->MergeMissionDatabase(&empty);
    EXPECT_EQ(1, window->m_MissionModified);
}

} // namespace

namespace {

// A mission over the receiver's limits (a route without legs) opens with
// message 30 and stays loaded.
TEST_F(DocumentCommandsTest, LimitsExceededAfterOpenKeepTheData)
{
    MissionDatabase sample;
    BuildSampleMission(sample);
    // A route with no legs takes the sample over the receiver's limits.
    sample.GetRouteDatabase()->CreateRoute(9, "EMPTY");
    const std::string tsd = Path("limits.tsd");
    {
        TSDArchiver writer(tsd);
        sample.Export(writer);
        ASSERT_EQ(1, writer.WriteFile());
    }
    BoxAnswers boxes;
    DialogAnswers dialogs;
    dialogs.Push(DialogAnswers::OpenFile, {1, tsd});
    Command(ID_FILE_OPEN);
    // The box text has at least one line break. The data stays loaded under the file's name, equal
    // to the sample.
    ASSERT_EQ(L"Mission Data Limitations", boxes.Captions());
    EXPECT_NE(std::wstring::npos, boxes.texts[0].find(L"\r\n")) << boxes.texts[0];
    EXPECT_EQ(1, window->m_MissionOpen);
    EXPECT_EQ("limits.tsd", window->m_MissionName);
    EXPECT_TRUE(Mission() == sample);
}

} // namespace
