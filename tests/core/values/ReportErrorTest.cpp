/*
 * Checks ReportError, which turns an error number into a caption, body text and message-box style,
 * fills the body's %-directives from the caller's arguments, and shows the box through the
 * MessageBoxCapture seam. Each test creates a MessageBoxCapture, which records every box shown
 * (owner, caption, text, style) and returns a preset answer, so exact texts can be compared; the
 * last test uses no capture and answers a real dialog from a second thread. FormatMessageText is
 * tested directly, and so is the reporter class, which holds an owner window that defaults to the
 * foreground window.
 */
#include "core/MessageBoxSeam.h"
#include "core/QuendelError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace
{
// One table row: the number passed in, the exact caption, the body after filling, and the whole
// style word (buttons and icon) as compared.
struct ExpectedMessage
{
    int number;
    const wchar_t* title;
    const wchar_t* body;
    UINT style;
};

// Every number of the list with the texts as shown; formatted texts are
// filled with "<first>", "<second>" (42 with 7).
const ExpectedMessage AllMessages[] = {
    {1, L"Save Changes",
     L"Save changes to <first>?",
     MB_YESNOCANCEL | MB_ICONQUESTION},
    {2, L"Add To Map Set",
     L"Add to current Map Set?  (Answer 'No' to create a new Map Set)",
     MB_YESNOCANCEL | MB_ICONQUESTION},
    {3, L"Total Size Too Large",
     L"The amount of available map memory on the receiver (<first>) has been exceeded by <second>s.",
     MB_OK | MB_ICONWARNING},
    {4, L"Object Count Exceeded",
     L"Map Sets can contain no more than <first> maps and/or images.",
     MB_OK | MB_ICONWARNING},
    {5, L"Unsupported File Type",
     L"The selected file has an unrecognized file type.  File cannot be opened.",
     MB_OK | MB_ICONWARNING},
    {6, L"Confirm Map Information",
     L"The <first> <second> map includes data from multiple map sources which contained conflicting map information.  Use the Object Information Pane to verify the information for the map is appropriate.",
     MB_OK | MB_ICONWARNING},
    {7, L"Processing Error",
     L"Incomplete map data was received from Corvane.  Some map information was not processed.",
     MB_OK | MB_ICONWARNING},
    {8, L"Incompatible Version",
     L"Quendel is not compatible with Corvane.",
     MB_OK | MB_ICONWARNING},
    {9, L"Invalid Map",
     L"Map data contained out of range or invalid information.  Map not processed.",
     MB_OK | MB_ICONWARNING},
    {10, L"Unknown Map Feature",
     L"Map data from Corvane contained unknown vector map features. Some features were not processed for this map.",
     MB_OK | MB_ICONWARNING},
    {11, L"Empty Map",
     L"Map data from Corvane contained no vector map features. Map not processed.",
     MB_OK | MB_ICONWARNING},
    {12, L"COM Port Not Available",
     L"The selected COM port is currently busy or unavailable.  Select another COM port and try again.",
     MB_OK | MB_ICONWARNING},
    {13, L"Save Error",
     L"The file could not be saved to <first>.\nAccess denied.",
     MB_OK | MB_ICONWARNING},
    {14, L"Corrupt File",
     L"Could not open <first>.  File may be corrupt.",
     MB_OK | MB_ICONWARNING},
    {15, L"Memory Allocation Failed",
     L"Quendel could not allocate memory needed for program execution.",
     MB_OK | MB_ICONWARNING},
    {16, L"File Open Error",
     L"Could not open <first>.  Make sure no other applications are using the file and try again.",
     MB_OK | MB_ICONWARNING},
    {17, L"Missing Application",
     L"Could not find a necessary application for receiver communication (Porvex.exe).  Reinstallation of Quendel may be necessary.",
     MB_OK | MB_ICONWARNING},
    {18, L"Open/Save As Dialog Failed",
     L"The map set path/filename is too long.  Relocate/rename the file and try again.",
     MB_OK | MB_ICONWARNING},
    {19, L"Map Too Large",
     L"Map set object from Corvane was too large and could not be processed.  Maps can not span more than 90 degrees of longitude.",
     MB_OK | MB_ICONWARNING},
    {20, L"Unknown Error",
     L"An unknown error has ocurred.",
     MB_OK | MB_ICONWARNING},
    {21, L"Initialization Failure",
     L"The data transfer interface failed.  The setup of the interprocess communication between Quendel and Porvex failed.",
     MB_OK | MB_ICONWARNING},
    {22, L"Modify Detail Settings",
     L"Modifications to detail settings will only be applied to future maps received from Corvane.  Existing maps will not be updated.",
     MB_OK | MB_ICONINFORMATION},
    {23, L"Confirm Default Settings",
     L"The following Detail Settings are currently active and will be used to process vector maps: <first>.\nPress Confirm to accept these detail settings and continue processing the map data.\nPress Cancel to abort the map processing.",
     MB_OKCANCEL | MB_ICONQUESTION},
    {24, L"Help Error",
     L"The Quendel help file (<first>) could not be found.  The program may need to be reinstalled.",
     MB_OK | MB_ICONWARNING},
    {25, L"Unsupported version",
     L"Could not open <first>.\nThe version of the file is not supported by this version of Quendel.",
     MB_OK | MB_ICONWARNING},
    {26, L"Open/Save As Dialog Failed",
     L"Quendel could not display the File Open/Save As dialog.",
     MB_OK | MB_ICONWARNING},
    {27, L"Error Loading Detail Settings",
     L"Could not open <first>.  The file may be in use or missing.  The default Detail Settings will be used.",
     MB_OK | MB_ICONWARNING},
    {28, L"Invalid Map Latitude",
     L"Map data from Corvane included a polar region (beyond 80\u00BA latitude) and is not supported by Quendel.  Map not processed.",
     MB_OK | MB_ICONWARNING},
    {29, L"Merge Data",
     L"Merge into current Mission Data?  (Answer 'No' to create a new Mission Data file)",
     MB_YESNOCANCEL | MB_ICONQUESTION},
    {30, L"Mission Data Limitations",
     L"The following mission data items must be corrected before sending to a receiver:\r\n<first>",
     MB_OK | MB_ICONWARNING},
    {31, L"Waypoint Delete Confirmation",
     L"One or more selected waypoints are used in routes and/or alerts.\r\nThose routes and/or alerts will be deleted by this operation.\r\n\r\nDo you wish to continue?",
     MB_OKCANCEL | MB_ICONQUESTION},
    {32, L"Waypoint Overwrite Confirmation",
     L"Overwrite Waypoint used in <first>?",
     MB_OKCANCEL | MB_ICONQUESTION},
    {33, L"Waypoint Paste Confirmation",
     L"One or more waypoints about to be overwritten are used in routes and/or alerts.\r\nThose routes and/or alerts will be deleted by this operation.\r\n\r\nDo you wish to continue?",
     MB_OKCANCEL | MB_ICONQUESTION},
    {34, L"Waypoint Database Full",
     L"No more waypoints can be created because the waypoint database is full.",
     MB_OK | MB_ICONWARNING},
    {35, L"Route Database Full",
     L"No more routes can be created because the route database is full.",
     MB_OK | MB_ICONWARNING},
    {36, L"Alert Database Full",
     L"No more alerts can be created because the alert database is full.",
     MB_OK | MB_ICONWARNING},
    {37, L"Position Adjusted",
     L"The entered position has been adjusted:\n<first>",
     MB_OK | MB_ICONWARNING},
    {38, L"Invalid Mission Data",
     L"The following errors were encountered while processing the selected file:\r\n<first>",
     MB_OK | MB_ICONERROR},
    {39, L"Waypoint Overwrite Confirmation",
     L"Overwrite Waypoint(s)?",
     MB_OKCANCEL | MB_ICONQUESTION},
    {40, L"Route Overwrite Confirmation",
     L"Overwrite Route(s)?",
     MB_OKCANCEL | MB_ICONQUESTION},
    {41, L"Alert Overwrite Confirmation",
     L"Overwrite Alert(s)?",
     MB_OKCANCEL | MB_ICONQUESTION},
    {42, L"Fatal Internal Error",
     L"A fatal internal error has occurred.\nPlease contact support personnel.\nError code:7",
     MB_OK | MB_ICONERROR},
    {43, L"Unsupported Object Version",
     L"Could not import all map set objects.\nSome objects have unsupported versions.\n",
     MB_OK | MB_ICONWARNING},
    {50, L"Missing Key",
     L"A key that Quendel needs to read and write its files and to talk to receivers is missing or damaged in this installation.  Reinstallation of Quendel may be necessary.",
     MB_OK | MB_ICONWARNING},
};

// A button that the style offers.
int AnswerFor(UINT style)
{
    // Picks a button the box offers, not always IDOK, so that a returned IDNO or IDCANCEL proves
    // the answer came back through ReportError. MB_TYPEMASK keeps the button bits and drops the
    // icon bits.
    switch (style & MB_TYPEMASK)
    {
    case MB_YESNOCANCEL:
        return IDNO;
    case MB_OKCANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

HWND FakeOwner()
{
    // A fixed non-null handle that is only compared with the recorded owner.
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
}
} // namespace

TEST(ReportError, EveryNumberShowsItsTitleBodyIconAndButtons)
{
    // 43 consecutive numbers plus the entry numbered 50 give 44 rows.
    static_assert(sizeof AllMessages / sizeof AllMessages[0] == 44, "numbers 1 to 43 and the key message");
    MessageBoxCapture capture(IDOK);
    for (const ExpectedMessage& expected : AllMessages)
    {
        const int answer = AnswerFor(expected.style);
        // The answer and the record are reset for every row, so the size check below counts
        // exactly the boxes of this one call.
        capture.SetAnswer(answer);
        capture.Clear();
        // Number 42 takes the int 7, which fills "Error code:7". The others get a narrow and a
        // wide string, and rows without directives ignore them.
        const int result = expected.number == 42
                               ? ReportError(FakeOwner(), expected.number, 7)
                               : ReportError(FakeOwner(), expected.number, "<first>",
                                             std::wstring(L"<second>"));
        EXPECT_EQ(answer, result) << expected.number;
        // ASSERT stops the test before GetLast is read when no box was shown.
        ASSERT_EQ(1u, capture.GetShown().size()) << expected.number;
        const MessageBoxCapture::Shown shown = capture.GetLast();
        EXPECT_EQ(expected.title, shown.caption) << expected.number;
        EXPECT_EQ(expected.body, shown.text) << expected.number;
        EXPECT_EQ(expected.style, shown.style) << expected.number;
        EXPECT_EQ(FakeOwner(), shown.owner) << expected.number;
    }
}

TEST(ReportError, NumbersOutsideTheListShowUnknownError)
{
    MessageBoxCapture capture(IDOK);
    // 44 is outside the list although 50 is in it: the gap numbers, 0, negatives and 1000 all show
    // the unknown-error entry.
    for (int number : {0, -1, 44, 1000})
    {
        EXPECT_EQ(IDOK, ReportError(nullptr, number, "ignored"));
        const MessageBoxCapture::Shown shown = capture.GetLast();
        EXPECT_EQ(L"Unknown Error", shown.caption);
        EXPECT_EQ(L"An unknown error has ocurred.", shown.text);
        EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONWARNING), shown.style);
        // A null owner reaches the box as null.
        EXPECT_EQ(nullptr, shown.owner);
    }
}

TEST(ReportError, AnswerIsReturned)
{
    MessageBoxCapture capture(IDNO);
    // "Mission.tsd" fills the one directive of entry 1.
    EXPECT_EQ(IDNO, ReportError(nullptr, QuendelErrorLst::SaveChanges, "Mission.tsd"));
    EXPECT_EQ(L"Save Changes", capture.GetLast().caption);
    EXPECT_EQ(L"Save changes to Mission.tsd?", capture.GetLast().text);

    // A body without directives needs no arguments.
    EXPECT_EQ(IDNO, ReportError(nullptr, QuendelErrorLst::FileDialogFailed));
    EXPECT_EQ(L"Open/Save As Dialog Failed", capture.GetLast().caption);
    EXPECT_EQ(L"Quendel could not display the File Open/Save As dialog.", capture.GetLast().text);
}

TEST(ReportError, ArgumentsAreDataNotFormats)
{
    MessageBoxCapture capture(IDOK);

    // A bar inside an argument does not move the split.
    ReportError(nullptr, QuendelErrorLst::MissionDataLimitations,
                std::string("WP 001: a|b\r\nRTE 02: c"));
    EXPECT_EQ(L"Mission Data Limitations", capture.GetLast().caption);
    // The CR LF inside the argument is kept as it is.
    EXPECT_EQ(L"The following mission data items must be corrected before sending to a "
              L"receiver:\r\nWP 001: a|b\r\nRTE 02: c",
              capture.GetLast().text);

    // Directives inside arguments are copied as they are.
    ReportError(nullptr, QuendelErrorLst::CorruptFile, L"C:\\%s%n%x%%.tsm");
    // Directives and "%%" inside an argument come out unchanged, not expanded.
    EXPECT_EQ(L"Could not open C:\\%s%n%x%%.tsm.  File may be corrupt.", capture.GetLast().text);

    // However long a path, it is shown whole.
    const std::wstring path = L"C:\\" + std::wstring(100000, L'd') + L"\\Mission.tsd";
    // A path of more than 100000 characters comes through without truncation.
    ReportError(nullptr, QuendelErrorLst::SaveError, path);
    EXPECT_EQ(L"The file could not be saved to " + path + L".\nAccess denied.",
              capture.GetLast().text);

    // Missing arguments are empty; extra ones are ignored.
    ReportError(nullptr, QuendelErrorLst::TotalSizeTooLarge, "512 KB");
    // The second directive has no argument and becomes empty, leaving "by s.".
    EXPECT_EQ(L"The amount of available map memory on the receiver (512 KB) has been exceeded "
              L"by s.",
              capture.GetLast().text);
    // Without the number, the body ends at "Error code:".
    ReportError(nullptr, QuendelErrorLst::FatalInternalError);
    EXPECT_EQ(L"A fatal internal error has occurred.\nPlease contact support personnel.\n"
              L"Error code:",
              capture.GetLast().text);
    // The unsigned 100 is written in decimal; the two extra arguments do not appear.
    ReportError(nullptr, QuendelErrorLst::ObjectCountExceeded, 100u, "extra", 5);
    EXPECT_EQ(L"Map Sets can contain no more than 100 maps and/or images.",
              capture.GetLast().text);

    // Texts that are not formatted are shown unchanged.
    ReportError(nullptr, QuendelErrorLst::InvalidMapLatitude, "x");
    // The non-ASCII degree sign in the stored body comes through.
    EXPECT_NE(std::wstring::npos, capture.GetLast().text.find(L"(beyond 80\u00BA latitude)"));
}

TEST(ReportError, WorksFromOtherThreads)
{
    MessageBoxCapture capture(IDOK);
    // The box shown on the worker thread is still recorded by a capture created on the test's
    // thread.
    std::thread worker([] { ReportError(nullptr, QuendelErrorLst::ComPortNotAvailable); });
    worker.join();
    EXPECT_EQ(L"COM Port Not Available", capture.GetLast().caption);
}

TEST(FormatMessageText, DirectivesTakeArgumentsInTurn)
{
    const ReportArgument arguments[] = {ReportArgument("a"), ReportArgument(-12),
                                        ReportArgument(L"c")};
    // Trace: "a", then "-12", then "c", then " 100%" from "%%"; the unknown "%q" and a lone
    // trailing "%" are copied as they stand.
    EXPECT_EQ(L"a-12c 100% %q %", FormatMessageText(L"%s%i%s 100%% %q %", arguments, 3));
    // A null argument array with count 0 leaves "%s" empty.
    EXPECT_EQ(L"[]", FormatMessageText(L"[%s]", nullptr, 0));
}

TEST(QuendelError, OwnerAndShowError)
{
    MessageBoxCapture capture(IDCANCEL);
    QuendelError reporter;
    // With no owner set, the reporter's owner is the foreground window at construction.
    EXPECT_EQ(GetForegroundWindow(), reporter.GetOwner());

    reporter.SetOwner(FakeOwner());
    EXPECT_EQ(IDCANCEL, reporter.ShowError(QuendelErrorLst::AlertOverwriteConfirmation));
    EXPECT_EQ(FakeOwner(), capture.GetLast().owner);
    EXPECT_EQ(L"Overwrite Alert(s)?", capture.GetLast().text);
    EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION), capture.GetLast().style);

    // ShowMessageBox passes its own text, caption and style through the same seam, with the held
    // owner.
    EXPECT_EQ(IDCANCEL, reporter.ShowMessageBox(L"text", L"caption", MB_OKCANCEL));
    EXPECT_EQ(L"caption", capture.GetLast().caption);
    EXPECT_EQ(FakeOwner(), capture.GetLast().owner);
}

TEST(QuendelError, SetOwnerWithNullTakesTheForegroundWindowNow)
{
    QuendelError reporter;
    const HWND atConstruction = reporter.GetOwner();
    const HWND window = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    SetForegroundWindow(window);
    // Setting a real owner first shows that SetOwner(nullptr) replaces it with the foreground
    // window read at that call.
    reporter.SetOwner(FakeOwner());
    reporter.SetOwner(nullptr);
    EXPECT_EQ(GetForegroundWindow(), reporter.GetOwner());
    // SetForegroundWindow may be refused by Windows, so the owner can only be expected to differ
    // when the new window really came to the front.
    if (GetForegroundWindow() == window)
    {
        EXPECT_NE(atConstruction, reporter.GetOwner());
    }
    // The window was created only for this test and is destroyed at its end.
    DestroyWindow(window);
}

// Without a handler the real message box is shown; answer it from outside.
TEST(ReportError, ShowsARealMessageBox)
{
    // The first box of a fresh Wine prefix can take many seconds to come
    // up on a busy machine: look for it until the call has returned.
    std::atomic<bool> returned(false);
    // Polls every 20 ms for a standard dialog window ("#32770") titled "Unknown Error" and posts
    // IDOK to it, which closes the box with that answer.
    std::thread answerer([&returned] {
        while (!returned)
        {
            if (HWND box = FindWindowW(L"#32770", L"Unknown Error"))
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            Sleep(20);
        }
    });
    // Number 0 maps to the unknown-error entry, whose caption the answering thread looks for.
    const int result = ReportError(nullptr, 0);
    // Set only after ReportError returns, so the polling loop ends and the thread can be joined.
    returned = true;
    answerer.join();
    EXPECT_EQ(IDOK, result);
}
