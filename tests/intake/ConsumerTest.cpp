// The record sets, the header checks, the feature rules and the progress
// dialog, fed to the consumer directly (no map service).
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "IntakeXml.h"
#include "core/MessageBoxSeam.h"
#include "intake/XMLConsumer.h"
#include "mapset/UID_PolyLineV1.h"
#include "mapset/UID_VectorTileV1.h"
#include "mapset/detail/DetailSettings.h"
#include "mapset/records/UIDVector.h"
#include "tests/support/Screenshot.h"

using namespace intaketest;

namespace {

// Feeds XMLConsumer hand-built record-set XML and bitmap bytes directly and checks what each call
// leaves behind: the error type in XMLResult, the fields of the vector or raster map, the map
// count across a transfer, and the state of the progress dialog. ComApartment is a global whose
// constructor puts the test thread into a single-threaded COM apartment before any test runs. The
// fixture gives each test default detail settings, a fresh visible owner window and a consumer
// built over both. Vector and Raster wrap a single map in BeginTransfer and EndTransfer, so each
// map is the first of its own transfer. Code runs mid-conversion through a private message posted
// to the owner beforehand, which OwnerProc turns into a call to g_During.
struct ComApartment
{
    // Runs during static initialisation, so every test, the record-set tests that use no fixture
    // included, already runs inside the apartment.
    ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
} g_Apartment;

// A private message in the WM_APP range. A test posts it to the owner just before a conversion,
// and the expectations that follow require it to be handled while the conversion is still running.
const UINT WM_DURING_CONVERSION = WM_APP + 100;
// The code run for WM_DURING_CONVERSION. TearDown clears it, so a callback that captured one
// test's fixture can never fire in a later test.
std::function<void()> g_During;

// The owner's window procedure. The private message runs g_During when one is set and is marked
// handled with 0; every other message goes to DefWindowProcW.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DURING_CONVERSION) {
        if (g_During)
            g_During();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeOwner()
{
    // Static, so the class is registered only on first use. Later fixtures reuse the atom and only
    // create another window.
    static ATOM atom = 0;
    if (!atom) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = OwnerProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"IntakeTestOwner";
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        atom = RegisterClassW(&windowClass);
    }
    // Each call makes a new visible top-level window. TearDown destroys it, so no test inherits an
    // owner that an earlier test disabled.
    HWND owner = CreateWindowExW(0, L"IntakeTestOwner", L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    return owner;
}

// Collects the caption of every message box the capture recorded, in the order they were shown.
// MutatedInputs uses it to require that only one kind of box ever appears.
std::vector<std::wstring> Captions(const MessageBoxCapture& boxes)
{
    std::vector<std::wstring> out;
    for (const auto& shown : boxes.GetShown())
        out.push_back(shown.caption);
    return out;
}

class ConsumerTest : public ::testing::Test
{
protected:
    // The settings are restored before the consumer is constructed, because the consumer is handed
    // a pointer to them.
    void SetUp() override
    {
        m_Settings.RestoreDefaults();
        m_Owner = MakeOwner();
        m_Consumer.reset(new XMLConsumer(GetModuleHandleW(nullptr), m_Owner, &m_Settings));
        // The consumer's dialog window must exist straight after construction; the progress tests
        // read its visibility and controls through m_hWnd.
        ASSERT_NE(nullptr, m_Consumer->m_hWnd);
    }
    void TearDown() override
    {
        // Cleared before the consumer goes away, so a lambda that refers to the fixture cannot run
        // against a destroyed consumer.
        g_During = nullptr;
        m_Consumer.reset();
        DestroyWindow(m_Owner);
    }

    // The next map of a new transfer (object number 1).
    XMLResult Vector(const Header& header, const std::wstring& features, UIDVector& vector)
    {
        XMLResult result;
        m_Consumer->BeginTransfer(result);
        // A header whose ObjectNumber is zero sends an empty header text rather than header XML.
        CComBSTR headerText(header.Map.ObjectNumber ? HeaderXml(header).c_str() : L"");
        CComBSTR featureText(features.c_str());
        m_Consumer->ConsumeVector(result, headerText, featureText, &vector);
        // END is given the consumer's own count, so the transfer closes without a count mismatch.
        // The result of that END is discarded, and only the map's result is returned.
        XMLResult end;
        m_Consumer->EndTransfer(end, m_Consumer->GetMapsCounted());
        return result;
    }
    XMLResult Vector(const Header& header, const std::vector<Feature>& features, UIDVector& vector)
    {
        // Serialises the feature list and sends it through the text overload.
        return Vector(header, FeatureXml(features), vector);
    }
    XMLResult Raster(const Header& header, const std::vector<uint8_t>& bitmap, UIDRaster& raster)
    {
        XMLResult result;
        // Unlike Vector, the header XML is always sent. The bitmap goes in as raw bytes with its
        // size, so the consumer never reads beyond bitmap.size().
        m_Consumer->BeginTransfer(result);
        CComBSTR headerText(HeaderXml(header).c_str());
        m_Consumer->ConsumeRaster(result, headerText, bitmap.data(), bitmap.size(), &raster);
        XMLResult end;
        m_Consumer->EndTransfer(end, m_Consumer->GetMapsCounted());
        return result;
    }

    // Every feature placed in the vector's tiles.
    static std::vector<const UID_FeatureV1*> Features(const UIDVector& vector)
    {
        // Visits tiles in index order and the features within each tile, so the order matches the
        // expected list of kinds in FeaturesIntoTheMap.
        std::vector<const UID_FeatureV1*> out;
        for (int t = 0; t < vector.GetTileCount(); ++t)
            for (int f = 0; f < vector.GetTile(t)->GetFeatureCount(); ++f)
                out.push_back(vector.GetTile(t)->GetFeature(f));
        return out;
    }

    // Records every message box shown during a test and answers each with IDOK. Declared first, so
    // it is destroyed after the consumer, and any box raised during teardown is still captured.
    MessageBoxCapture m_Boxes{IDOK};
    DetailSettings m_Settings;
    HWND m_Owner = nullptr;
    // Created in SetUp and released in TearDown before the owner window is destroyed.
    std::unique_ptr<XMLConsumer> m_Consumer;
};

// ---- the record set itself

TEST(XmlRecordsetTest, BindsByOrdinalWithNullsAndByteArrays)
{
    // Columns are bound by ordinal, not in column order. The XML below declares n (int) as 1, t
    // (string) as 2, b (bin.hex) as 3 and r (r8) as 4. Text is bound to 2, the integer to 1 and
    // the double to 4, while column 3 is left unbound and read through GetFieldValue.
    struct Binding : CADORecordBinding
    {
        // Six bytes: the declared string length of 5 plus the terminator.
        char text[6];
        int32_t number;
        double real;
        uint32_t status[3];
        AdoBindingEntry entries[4];
        const AdoBindingEntry* GetADOBindingEntries() override
        {
            entries[0] = TextEntry(2, text, sizeof text, &status[0]);
            entries[1] = FixedEntry(1, adInteger, &number, 4, &status[1]);
            entries[2] = DoubleEntry(4, &real, &status[2]);
            // A zeroed entry ends the binding table.
            entries[3] = AdoBindingEntry{};
            return entries;
        }
    } binding;
    // The second row is null everywhere except the double, so null handling is checked for text,
    // integer and byte columns in a single pass.
    const std::wstring xml = RecordsetXml({{"n", "int", 0}, {"t", "string", 5}, {"b", "bin.hex", 0}, {"r", "r8", 0}},
                                          {{"-7", "abcde", "00ff10", "1.5"}, {nullptr, nullptr, nullptr, "-0.25"}});
    XmlStream stream;
    XmlRecordset records;
    CComBSTR text(xml.c_str());
    ASSERT_TRUE(XMLConsumer::OpenRecordset(text, stream, records));
    EXPECT_EQ(2, records.GetRecordCount());
    ASSERT_EQ(S_OK, records.BindToRecordset(&binding));
    EXPECT_STREQ("abcde", binding.text);
    EXPECT_EQ(-7, binding.number);
    EXPECT_EQ(1.5, binding.real);
    // The bin.hex text 00ff10 holds three bytes, so the array has 3 elements and element 1 is
    // 0xff.
    CComVariant bytes;
    ASSERT_EQ(S_OK, records.GetFieldValue(2, &bytes));
    ASSERT_EQ(VT_ARRAY | VT_UI1, bytes.vt);
    EXPECT_EQ(3u, bytes.parray->rgsabound[0].cElements);
    EXPECT_EQ(0xff, static_cast<uint8_t*>(bytes.parray->pvData)[1]);

    // MoveNext refills the bound fields. A null text comes back as an empty string with status
    // adFldNull, and a null integer reads as 0.
    ASSERT_EQ(S_OK, records.MoveNext());
    EXPECT_STREQ("", binding.text);
    EXPECT_EQ(uint32_t(adFldNull), binding.status[0]);
    EXPECT_EQ(0, binding.number);
    EXPECT_EQ(-0.25, binding.real);
    CComVariant none;
    records.GetFieldValue(2, &none);
    EXPECT_EQ(VT_NULL, none.vt);
    // Moving past the second and last row leaves the set at EOF.
    records.MoveNext();
    EXPECT_TRUE(records.IsEOF());
}

TEST(XmlRecordsetTest, RefusesWhatDoesNotFit)
{
    // A 4-byte text buffer bound to column 1 and an int32 bound to column 2. Each case is built so
    // that these two bindings cannot be satisfied.
    struct Binding : CADORecordBinding
    {
        char text[4];
        int32_t number;
        uint32_t status[2];
        AdoBindingEntry entries[3];
        const AdoBindingEntry* GetADOBindingEntries() override
        {
            // Room for three characters and the terminator, so the four-character "abcd" opens but
            // cannot bind.
            entries[0] = TextEntry(1, text, sizeof text, &status[0]);
            entries[1] = FixedEntry(2, adInteger, &number, 4, &status[1]);
            entries[2] = AdoBindingEntry{};
            return entries;
        }
    };
    const std::vector<Column> good = {{"t", "string", 0}, {"n", "int", 0}};
    // Each case states whether OpenRecordset accepts the text. Malformed XML, no data, unparsable
    // or out-of-range numbers, odd-length hex, text over its declared length and a document type
    // are rejected at open. Text too long for the buffer, a missing column and a column of another
    // type open, and must then fail at bind.
    const struct
    {
        const char* what;
        std::wstring xml;
        bool opens;
    } cases[] = {
        {"malformed", L"<xml><s:Schema", false},
        {"no data", L"<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'><s:Schema/></xml>", false},
        {"text too long for its buffer", RecordsetXml(good, {{"abcd", "1"}}), true},
        {"number too large", RecordsetXml(good, {{"ab", "2147483648"}}), false},
        {"number with junk", RecordsetXml(good, {{"ab", "12x"}}), false},
        {"missing column", RecordsetXml({{"t", "string", 0}}, {{"ab"}}), true},
        {"column of another type", RecordsetXml({{"t", "string", 0}, {"n", "r8", 0}}, {{"ab", "1"}}), true},
        {"odd hex", RecordsetXml({{"t", "string", 0}, {"n", "int", 0}, {"b", "bin.hex", 0}}, {{"a", "1", "abc"}}),
         false},
        {"longer than its declared length", RecordsetXml({{"t", "string", 2}, {"n", "int", 0}}, {{"abc", "1"}}),
         false},
        {"a document type", L"<!DOCTYPE xml [<!ENTITY e 'x'>]><xml/>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Binding binding;
        XmlStream stream;
        XmlRecordset records;
        CComBSTR text(c.xml.c_str());
        // A static call, so it needs no consumer and no window.
        const bool opened = XMLConsumer::OpenRecordset(text, stream, records);
        EXPECT_EQ(c.opens, opened);
        if (opened) {
            EXPECT_TRUE(FAILED(records.BindToRecordset(&binding)));
        }
    }
}

// ---- header checks

TEST_F(ConsumerTest, HeaderChecks)
{
    // 80 degrees in radians. One case puts north exactly on it and is accepted, while the next
    // representable double above it gives error 7.
    const double eighty = 1.3962634015954636;
    // Each case changes one field of the default vector header and gives the ErrorType expected,
    // where 0 means accepted. The version cases show that only the upper 32 bits matter:
    // 0x00010000 with any lower bits passes, while 1.1 and 2.0 give 1. West 170 to east -170, a
    // span across ±180, is accepted, yet -45 to 45 gives 6. A datum text with a trailing blank is
    // not accepted as equal to its trimmed form.
    const struct
    {
        const char* what;
        std::function<void(Header&)> change;
        int error;
    } cases[] = {
        {"version 1.0 with low bits", [](Header& h) { h.Map.Version = 0x0001000012345678LL; }, 0},
        {"version 1.1", [](Header& h) { h.Map.Version = 0x0001000100000000LL; }, 1},
        {"version 2.0", [](Header& h) { h.Map.Version = 0x0002000000000000LL; }, 1},
        {"object number 2 on the first map", [](Header& h) { h.Map.ObjectNumber = 2; }, 2},
        {"kind 20", [](Header& h) { h.Map.Kind = 20; }, 4},
        {"north 80 degrees", [=](Header& h) { h.Map.North = eighty; h.Map.South = eighty - 0.01; }, 0},
        {"a hair above 80", [=](Header& h) { h.Map.North = std::nextafter(eighty, 2.0); }, 7},
        {"south below -80", [=](Header& h) { h.Map.South = -std::nextafter(eighty, 2.0); }, 7},
        {"north below south, west out of range",
         [](Header& h) { h.Map.North = Deg(5); h.Map.West = Deg(200); }, 7},
        {"north not a number", [](Header& h) { h.Map.North = std::nan(""); }, 7},
        {"west out of range", [](Header& h) { h.Map.West = Deg(-181); h.Map.East = Deg(-179.5); }, 4},
        {"west 170, east -170", [](Header& h) { h.Map.West = Deg(170); h.Map.East = Deg(-170); }, 0},
        {"west -45, east 45", [](Header& h) { h.Map.West = Deg(-45); h.Map.East = Deg(45); }, 6},
        {"vertical datum with a trailing blank", [](Header& h) { h.Datums[0].Vertical = "MSL "; }, 4},
        {"horizontal datum", [](Header& h) { h.Datums[0].Horizontal = "WGS"; }, 4},
        {"source type of a raster", [](Header& h) { h.Sources[0].Type = 1; }, 4},
        {"datum type of another kind", [](Header& h) { h.Datums[0].Type = 16; }, 4},
    };
    // Each case is map 1 of its own transfer with no features, so only the header can set the
    // error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Header header = VectorHeader();
        c.change(header);
        UIDVector vector(GetModuleHandleW(nullptr));
        EXPECT_EQ(c.error, Vector(header, std::vector<Feature>(), vector).ErrorType);
    }
    // Header errors are reported only through ErrorType; none of these cases may show a message
    // box.
    EXPECT_TRUE(m_Boxes.GetShown().empty());
}

TEST_F(ConsumerTest, HeaderTextsAndNames)
{
    Header header = VectorHeader();
    header.Map.Kind = 18;
    header.Map.Name = "ABCDEFGHIJ\x80KLMNOPQRST";  // 20 characters once cleaned
    header.Sources[0].Type = 8;
    header.Datums[0].Type = 16;
    UIDVector vector(GetModuleHandleW(nullptr));
    const XMLResult result = Vector(header, std::vector<Feature>(), vector);
    EXPECT_EQ(0, result.ErrorType);
    EXPECT_EQ(0, result.Conflicting);
    std::string name;
    vector.GetName(name);
    // The cleaned 20-character name becomes 14 characters, a hyphen and one letter. The letter is
    // O for this map and A for the direct call with 19 below.
    EXPECT_EQ("ABCDEFGHIJKLMN-O", name);
    EXPECT_EQ("V0", vector.GetSeriesId());
    EXPECT_EQ("15-JAN-2007", vector.GetDate());
    EXPECT_EQ("WGD", vector.GetHorizontalDatum());
    EXPECT_EQ("MSL", vector.GetVerticalDatum());
    EXPECT_EQ("ABCDEFGHIJKLMN-A", XMLConsumer::MakeMapName("ABCDEFGHIJKLMNOPQRST", 19));
    // CleanText keeps 0xb0, 0xb1 and 0xb5, drops 0x7f and 0x9f, and turns the blank-plus-tab into
    // a single blank.
    EXPECT_EQ("a\xb0\xb1\xb5 b", XMLConsumer::CleanText("a\xb0\xb1\xb5\x7f\x9f \tb"));

    // Sources that agree give no conflict; a second series identifier does.
    Header same = VectorHeader();
    // A second source and datum identical to the first: the sources agree, so Conflicting stays 0.
    same.Sources.push_back(same.Sources[0]);
    same.Datums.push_back(same.Datums[0]);
    UIDVector second(GetModuleHandleW(nullptr));
    EXPECT_EQ(0, Vector(same, std::vector<Feature>(), second).Conflicting);
    // Only the series identifier of the second source changes. The map is still accepted, but
    // Conflicting becomes 1.
    same.Sources[1].SeriesId = "V1";
    UIDVector third(GetModuleHandleW(nullptr));
    const XMLResult conflict = Vector(same, std::vector<Feature>(), third);
    EXPECT_EQ(0, conflict.ErrorType);
    EXPECT_EQ(1, conflict.Conflicting);
}

TEST_F(ConsumerTest, TransferCounting)
{
    XMLResult result;
    m_Consumer->BeginTransfer(result);
    EXPECT_EQ(0, result.ErrorType);
    UIDVector first(GetModuleHandleW(nullptr)), second(GetModuleHandleW(nullptr));
    Header header = VectorHeader();
    // The default header carries object number 1, which the first map of a transfer requires.
    m_Consumer->ConsumeVector(result, CComBSTR(HeaderXml(header).c_str()), CComBSTR(FeatureXml({}).c_str()), &first);
    EXPECT_EQ(0, result.ErrorType);
    // The second map must say 2.
    m_Consumer->ConsumeVector(result, CComBSTR(HeaderXml(header).c_str()), CComBSTR(FeatureXml({}).c_str()), &second);
    // The map is still counted although its header is in error, so the count reaches 2.
    EXPECT_EQ(2, result.ErrorType);
    EXPECT_EQ(2, m_Consumer->GetMapsCounted());
    // A START without END, then an END of another count.
    m_Consumer->BeginTransfer(result);
    // A BEGIN while a transfer is open reports error 2 and resets the count to 0.
    EXPECT_EQ(2, result.ErrorType);
    EXPECT_EQ(0, m_Consumer->GetMapsCounted());
    // An END whose count (1) differs from the consumer's (0) is error 2 and leaves the transfer
    // open. The END with 0 that follows closes it, and the mode returns to idle.
    m_Consumer->EndTransfer(result, 1);
    EXPECT_EQ(2, result.ErrorType);
    m_Consumer->EndTransfer(result, 0);
    EXPECT_EQ(0, result.ErrorType);
    EXPECT_EQ(XMLConsumer::ModeIdle, m_Consumer->GetMode());
}

TEST_F(ConsumerTest, UnreadableHeaderRefusesTheMap)
{
    UIDVector vector(GetModuleHandleW(nullptr));
    XMLResult result;
    // No BeginTransfer comes first, and the header text is not a record set. The map is refused
    // with error 4, and the progress dialog is not left showing.
    m_Consumer->ConsumeVector(result, CComBSTR(L"<not a record set"), CComBSTR(FeatureXml({}).c_str()), &vector);
    EXPECT_EQ(4, result.ErrorType);
    EXPECT_FALSE(IsWindowVisible(m_Consumer->m_hWnd));
}

// ---- features

TEST(FeatureRulesTest, EquationsAndLabels)
{
    // Names are upper-cased and equations are split at single blanks. With two blanks the extra
    // blank becomes part of the next name (" USE"), and an equation without a value yields an
    // empty list.
    const auto equations = XMLConsumer::ParseEquations("exs=28 use=8");
    ASSERT_EQ(2u, equations.size());
    EXPECT_EQ("EXS", equations[0].Name);
    EXPECT_EQ(28, equations[0].Value);
    EXPECT_EQ("USE", equations[1].Name);
    EXPECT_EQ(8, equations[1].Value);
    const auto twoBlanks = XMLConsumer::ParseEquations("exs=28  use=8");
    ASSERT_EQ(2u, twoBlanks.size());
    EXPECT_EQ(" USE", twoBlanks[1].Name);
    EXPECT_TRUE(XMLConsumer::ParseEquations("exs=").empty());

    // BuildLabel's inputs and the label it must return. Name values are upper-cased, trimmed of
    // quotes and padding and joined with ": ". "unk" is spelled out as UNKNOWN, keys match in any
    // case, and keys it does not know are skipped. With matched 0, a non-empty text comes first.
    // The last two rows pin the results for a 33- and a 32-character first name.
    const struct
    {
        int matched;
        const char* names;
        const char* text;
        const char* label;
    } labels[] = {
        {1, "nam=\"Main St\" nm3=\"Lower Road\" nm4=\"East\"", "", "MAIN ST: LOWER ROAD: EAST"},
        {1, "nam=\"Main St\" na2=\"unk\" nm3=\"Lower Road\" nm4=\"East\"", "", "MAIN ST: UNKNOWN: LOWER ROAD: EAST"},
        {0, "nam=\"Main St\"", "Bridge", "BRIDGE: MAIN ST"},
        {1, "NAM=\"  padded  \" other=\"x\"", "ignored", "PADDED"},
        {1, "nm3=\"A very long third name part\" nm4=\"Fourth name\"", "", "A VERY LONG THIRD NAME: FOURTH NAME"},
        {0, "nam=\"Thirty-three characters exactly!!\" nm3=\"x\"", "", "THIRTY-THREE CHARACTERS EXACTLY!!: "},
        {1, "nam=\"Thirty-two characters exactly!!\" nm3=\"x\"", "", "THIRTY-TWO CHARACTERS EXACTLY!!: X"},
    };
    for (const auto& c : labels) {
        SCOPED_TRACE(c.names);
        EXPECT_EQ(c.label, XMLConsumer::BuildLabel(c.matched, c.names, c.text));
    }
    // The four parts of the second row join to 34 characters: 7 + 2 + 7 + 2 + 10 + 2 + 4.
    EXPECT_EQ(34u, XMLConsumer::BuildLabel(1, labels[1].names, "").size());
    EXPECT_EQ(3, XMLConsumer::GetSymbolClass(5));
}

TEST(FeatureRulesTest, PartsFromPointFlags)
{
    using Parts = std::vector<std::vector<int>>;
    // Each case gives point flags and the input indices expected in each part of the resulting
    // polyline. With geometry 3 and flags 1, 0x81, 1, 0x81 the line splits after each 0x81 point
    // into {0,1} and {2,3}. With geometry 4 the zero flags keep their points, and the 0x80 point
    // ends a part.
    const struct
    {
        int geometry;
        std::vector<uint8_t> flags;
        Parts parts;
    } cases[] = {
        {3, {1, 1, 0, 0, 1, 1}, {{0, 1, 2}, {4, 5}}},
        {3, {0, 1, 1}, {{1, 2}}},
        {3, {1, 0x81, 1, 0x81}, {{0, 1}, {2, 3}}},
        {4, {0, 0, 0, 0x80, 0, 0, 0, 0x80}, {{0, 1, 2, 3}, {4, 5, 6, 7}}},
        {4, {1, 1, 1}, {{0, 1, 2}}},
    };
    for (const auto& c : cases) {
        XMLFeatureBinding record;
        record.m_PointCount = static_cast<int32_t>(c.flags.size());
        for (std::size_t i = 0; i < c.flags.size(); ++i) {
            // Longitudes step by 0.01, which makes each one unique. A point in the built line can
            // then be traced back to its input index even when points were dropped.
            record.m_Latitudes.push_back(Deg(10 + 0.01 * i));
            record.m_Longitudes.push_back(Deg(20 + 0.01 * i));
            record.m_Flags.push_back(c.flags[i]);
        }
        XMLResult result;
        auto feature = XMLConsumer::BuildFeature(record, c.geometry, "", 0, result);
        auto* line = dynamic_cast<UID_PolyLineV1*>(feature.get());
        ASSERT_NE(nullptr, line);
        Parts parts;
        // Boundaries are start offsets, so part k-1 runs from boundary k-1 up to boundary k. Each
        // point is matched to the input longitude within 1e-9.
        for (int k = 1; k < line->GetBoundaryCount(); ++k) {
            parts.emplace_back();
            for (uint32_t i = line->GetBoundary(k - 1); i < line->GetBoundary(k); ++i)
                for (std::size_t p = 0; p < c.flags.size(); ++p)
                    if (std::fabs(line->GetPoint(int(i)).GetLon() - record.m_Longitudes[p]) < 1e-9)
                        parts.back().push_back(int(p));
        }
        EXPECT_EQ(c.parts, parts);
        EXPECT_EQ(0, result.ErrorType);
    }
}

TEST_F(ConsumerTest, FeaturesIntoTheMap)
{
    Header header = VectorHeader();
    header.Datums[0].Type = 12;  // VMAP level 1
    Feature road;
    road.Points = {{10.2, 20.2, 1}, {10.3, 20.3, 1}, {10.4, 20.4, 1}};
    road.Names = "nam=\"Main St\"";
    // A copy of the road with code BG010. The expected kinds show it is left out of the map.
    Feature dropped = road;
    dropped.Code = "BG010";
    Feature quarry = road;  // an area drawn with a line symbol
    quarry.Code = "AA010";
    quarry.Kind = 4;
    quarry.Names.clear();
    Feature town;
    town.Kind = 1;
    town.Code = "AL020";
    UIDVector vector(GetModuleHandleW(nullptr));
    // Four features in, three out, in input order: the named road as a labelled polyline, the
    // quarry without names as a plain polyline, and the town as a point.
    const XMLResult result = Vector(header, {road, dropped, quarry, town}, vector);
    EXPECT_EQ(0, result.ErrorType);
    std::vector<int> kinds;
    for (const UID_FeatureV1* feature : Features(vector))
        kinds.push_back(feature->GetKind());
    EXPECT_EQ((std::vector<int>{FeaturePolyLineLabel, FeaturePolyLine, FeaturePoint}), kinds);

    // An unknown product, a bad kind and a position out of range refuse.
    for (auto change : std::vector<std::function<void(Feature&)>>{
             [](Feature& f) { f.Product = "VMAP2"; }, [](Feature& f) { f.Kind = 5; },
             [](Feature& f) { f.Points[1].Lat = 91; }}) {
        Feature bad = road;
        change(bad);
        UIDVector refused(GetModuleHandleW(nullptr));
        EXPECT_EQ(4, Vector(header, {road, bad, road}, refused).ErrorType);
    }
    // Arrays shorter than the count refuse the map; a longer one is fine.
    Feature shortArrays = road;
    // Four points are declared but only three are given.
    shortArrays.PointCount = 4;
    UIDVector refused(GetModuleHandleW(nullptr));
    EXPECT_EQ(4, Vector(header, {shortArrays}, refused).ErrorType);
    Feature fewer = road;
    // Two points are declared out of the three given, and the map is accepted.
    fewer.PointCount = 2;
    UIDVector taken(GetModuleHandleW(nullptr));
    EXPECT_EQ(0, Vector(header, {fewer}, taken).ErrorType);
    // A feature set that cannot be opened leaves the map without features.
    UIDVector empty(GetModuleHandleW(nullptr));
    // Feature XML that cannot be parsed still gives error 0, with no features placed.
    EXPECT_EQ(0, Vector(header, std::wstring(L"not xml"), empty).ErrorType);
    EXPECT_TRUE(Features(empty).empty());
}

// ---- progress

TEST_F(ConsumerTest, ProgressCancelAndOwner)
{
    Feature road;
    road.Points = {{10.2, 20.2, 1}, {10.3, 20.3, 1}};
    // Seven identical records, so both the bar's range and its final position should be 7.
    const std::vector<Feature> features(7, road);
    bool visible = false, ownerEnabled = true;
    std::wstring title;
    // Runs mid-conversion and samples the dialog and the owner at that moment. It repaints before
    // the screenshot, so the picture shows current contents.
    g_During = [&] {
        visible = IsWindowVisible(m_Consumer->m_hWnd);
        ownerEnabled = IsWindowEnabled(m_Owner);
        title = CWindow(m_Consumer->m_hWnd).GetWindowText();
        RedrawWindow(m_Consumer->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testsupport::SaveScreenshot(m_Consumer->m_hWnd, "intake_consumer", "progress");
    };
    // Posted before the call. The checks below require it to be handled while the dialog is up and
    // the owner is disabled.
    PostMessageW(m_Owner, WM_DURING_CONVERSION, 0, 0);
    UIDVector vector(GetModuleHandleW(nullptr));
    EXPECT_EQ(0, Vector(VectorHeader(), features, vector).ErrorType);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_EQ(L"TEST MAP Vector Map", title);
    // After the conversion the owner is enabled again and the dialog hidden, while the bar keeps
    // its final range and position.
    EXPECT_TRUE(IsWindowEnabled(m_Owner));
    EXPECT_FALSE(IsWindowVisible(m_Consumer->m_hWnd));
    HWND bar = GetDlgItem(m_Consumer->m_hWnd, IDC_XFER_PROGRESS);
    EXPECT_EQ(7, SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
    EXPECT_EQ(7, SendMessageW(bar, PBM_GETPOS, 0, 0));

    // An owner disabled by a modal dialog stays disabled.
    EnableWindow(m_Owner, FALSE);
    UIDVector again(GetModuleHandleW(nullptr));
    EXPECT_EQ(0, Vector(VectorHeader(), features, again).ErrorType);
    EXPECT_FALSE(IsWindowEnabled(m_Owner));
    // Re-enabled by the test, so the cancel run starts from an enabled owner.
    EnableWindow(m_Owner, TRUE);

    // Cancel: the loop ends before the next record, error type 8.
    g_During = [&] {
        // Sends the Cancel button's own click notification to the dialog, as a user's click would.
        SendMessageW(m_Consumer->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     LPARAM(GetDlgItem(m_Consumer->m_hWnd, IDCANCEL)));
    };
    PostMessageW(m_Owner, WM_DURING_CONVERSION, 0, 0);
    UIDVector cancelled(GetModuleHandleW(nullptr));
    EXPECT_EQ(8, Vector(VectorHeader(), features, cancelled).ErrorType);
    // The bar stopped at 1 of 7. The owner is enabled again, and a cancel raises no message box.
    EXPECT_EQ(1, SendMessageW(bar, PBM_GETPOS, 0, 0));
    EXPECT_TRUE(IsWindowEnabled(m_Owner));
    EXPECT_TRUE(m_Boxes.GetShown().empty());
}

TEST_F(ConsumerTest, RasterMaps)
{
    UIDRaster raster;
    // A well-formed 16 by 8 bitmap file, accepted with error 0.
    const std::vector<uint8_t> bitmap = BitmapFile(16, 8);
    EXPECT_EQ(0, Raster(RasterHeader(), bitmap, raster).ErrorType);
    EXPECT_TRUE(raster.IsValid());
    EXPECT_EQ(16u, raster.GetWidth());
    std::string name;
    raster.GetName(name);
    EXPECT_EQ("TEST MAP", name);

    // A pixel offset past the array: refused, nothing read outside.
    std::vector<uint8_t> pastEnd = bitmap;
    const uint32_t offset = static_cast<uint32_t>(pastEnd.size());
    // Writes the file size over bytes 10 to 13, the pixel-data offset of a bitmap file header, so
    // the pixels would start exactly at the end of the data.
    std::memcpy(&pastEnd[10], &offset, 4);
    UIDRaster refused;
    EXPECT_EQ(4, Raster(RasterHeader(), pastEnd, refused).ErrorType);
    EXPECT_TRUE(m_Boxes.GetShown().empty());

    // A header in error: the bitmap is still loaded, the header's error wins.
    Header polar = RasterHeader();
    // 85 degrees lies past the 80-degree limit. The header error 7 is reported although the bitmap
    // itself loads.
    polar.Map.North = Deg(85);
    UIDRaster loaded;
    EXPECT_EQ(7, Raster(polar, bitmap, loaded).ErrorType);
    EXPECT_TRUE(loaded.IsValid());
    EXPECT_FALSE(IsWindowVisible(m_Consumer->m_hWnd));
}

// Mutated record sets and bitmaps from fixed seeds: some error type or none,
// at most the loader's own message, and never a crash.
TEST_F(ConsumerTest, MutatedInputs)
{
    Feature road;
    road.Points = {{10.2, 20.2, 1}, {10.3, 20.3, 0x81}, {10.4, 20.4, 1}};
    road.Names = "nam=\"Main St\" nm3=\"x\"";
    road.Attributes = "exs=28 use=8";
    const std::wstring header = HeaderXml(VectorHeader());
    const std::wstring features = FeatureXml({road, road});
    const std::vector<uint8_t> bitmap = BitmapFile(9, 5);
    // Characters chosen to disturb XML and number parsing. The index range stops one short, so the
    // terminator of the literal is never picked.
    const wchar_t noise[] = L"<>'\"=&;#x0z:/ 9-.eE\x00e9";
    // Fixed seeds 1 to 60 make every run reproducible. Even seeds mutate the header and odd seeds
    // the features, so one side is always well-formed.
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        auto mutate = [&](std::wstring text) {
            // One to four edits per text. Each edit replaces a character, erases up to 8
            // characters or inserts one noise character, and the loop stops if the text becomes
            // empty.
            const int edits = 1 + static_cast<int>(random() % 4);
            for (int e = 0; e < edits && !text.empty(); ++e) {
                const std::size_t at = random() % text.size();
                switch (random() % 3) {
                case 0: text[at] = noise[random() % (sizeof noise / sizeof noise[0] - 1)]; break;
                case 1: text.erase(at, 1 + random() % 8); break;
                default: text.insert(at, 1, noise[random() % (sizeof noise / sizeof noise[0] - 1)]); break;
                }
            }
            return text;
        };
        const bool mutateHeader = seed % 2 == 0;
        const std::wstring h = mutateHeader ? mutate(header) : header;
        const std::wstring f = mutateHeader ? features : mutate(features);
        XMLResult result;
        // An END with the consumer's own count before each map, so every round begins from the
        // same closed state, whatever the last one left.
        m_Consumer->EndTransfer(result, m_Consumer->GetMapsCounted());
        UIDVector vector(GetModuleHandleW(nullptr));
        m_Consumer->ConsumeVector(result, CComBSTR(h.c_str()), CComBSTR(f.c_str()), &vector);
        // Whatever the mutation, the error type must stay in 0 to 9.
        EXPECT_TRUE(result.ErrorType >= 0 && result.ErrorType <= 9) << seed;

        std::vector<uint8_t> bytes = bitmap;
        // Three random bytes are overwritten within the first 60 bytes of the file.
        for (int e = 0; e < 3; ++e)
            bytes[random() % 60] = static_cast<uint8_t>(random());
        // Every fifth seed also truncates the bytes to a random shorter length, which may be zero.
        if (seed % 5 == 0)
            bytes.resize(random() % bytes.size());
        m_Consumer->EndTransfer(result, m_Consumer->GetMapsCounted());
        UIDRaster raster;
        m_Consumer->ConsumeRaster(result, CComBSTR(HeaderXml(RasterHeader()).c_str()), bytes.data(), bytes.size(),
                                  &raster);
        EXPECT_TRUE(result.ErrorType == 0 || result.ErrorType == 4 || result.ErrorType == 9) << seed;
        // A raster is valid exactly when its error type is 0.
        EXPECT_EQ(result.ErrorType == 0, raster.IsValid() != 0) << seed;
    }
    // Any box shown across all 60 rounds must carry the "Invalid Map" caption.
    for (const std::wstring& caption : Captions(m_Boxes))
        EXPECT_EQ(L"Invalid Map", caption);
    EXPECT_TRUE(IsWindowEnabled(m_Owner));
}

} // namespace
