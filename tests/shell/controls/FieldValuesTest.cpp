// The value objects behind the field editors' segments.
#include "shell/controls/ControlBeep.h"
#include "shell/controls/FieldValues.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One stepping case: a field built from min, max, decimals and step, set to start, stepped once up
// or down, and the value it must then hold.
struct StepCase {
    const char* name;
    double min, max;
    int decimals;
    double step;
    double start;
    bool up;
    double expected;
};

TEST(NumericField, StepsWrapAtTheLimitsRoundedToTwoDecimals)
{
    // The float nearest 9999.9 lies a little above 9999.9. So stepping from 9999.8 lands on 9999.9
    // inside the limit, while 9999.9 + 0.1 = 10000 passes it and wraps to the minimum 0.1.
    const double singleMax = static_cast<double>(9999.9f); // 9999.900390625
    const StepCase cases[] = {
        {"zone down from 0", 0, 60, 0, 1, 0, false, 60},
        {"zone up from 60", 0, 60, 0, 1, 60, true, 0},
        {"latitude up from 90", 0, 90, 5, 0.00001, 90, true, 0},
        {"latitude up to 90", 0, 90, 5, 0.00001, 89.99999, true, 90},
        {"single max reached", 0.1, singleMax, 1, 0.1, 9999.8, true, 9999.9},
        {"single max wraps", 0.1, singleMax, 1, 0.1, 9999.9, true, 0.1},
        {"down from min wraps to max", 0.1, singleMax, 1, 0.1, 0.1, false, singleMax},
        {"below zero", -180, 180, 1, 0.1, 0, false, -0.1},
    };
    // Each case gets a fresh field with default 0. SetValue must accept the start (return 1)
    // before the single step is checked to within 1e-9.
    for (const StepCase& c : cases) {
        NumericField field(c.min, c.max, 0, c.decimals, c.step);
        // ASSERT leaves the whole test at the first refused start, so no later case runs on a
        // field holding the wrong value.
        ASSERT_EQ(field.SetValue(c.start), 1) << c.name;
        c.up ? field.StepUp() : field.StepDown();
        EXPECT_NEAR(field.GetValue(), c.expected, 1e-9) << c.name;
    }
}

// Keys are typed one by one. The case records the final value, the return of the last TypeChar,
// and how many beeps the whole string cost.
struct TypeCase {
    const char* name;
    double min, max;
    int decimals;
    std::wstring keys;
    double expected;
    int lastResult;
    unsigned beeps;
};

TEST(NumericField, TypedCharacters)
{
    // Each case starts from 42. A first digit replaces it ("7" gives 7, not 427). Keys that break
    // the limits or decimals beep and are dropped: "91" in 0..90 keeps 9. A point after "1.5" and
    // a backspace clear the point too, giving 1.
    const TypeCase cases[] = {
        {"91 in 0..90 keeps 9", 0, 90, 5, L"91", 9, 1, 1},
        {"sixth decimal dropped", 0, 90, 5, L"1.234567", 1.23456, 1, 1},
        {"backspace takes the point too", 0, 100, 2, L"1.5\b", 1, 1, 0},
        {"backspace with nothing typed", 0, 100, 2, L"\b", 42, 0, 1},
        {"point without decimals", 0, 100, 0, L"5.", 5, 0, 0},
        {"second point", 0, 100, 2, L"1.2.", 1.2, 0, 0},
        {"minus without sign", 0, 100, 0, L"-", 42, 0, 0},
        {"minus then digit", -180, 180, 0, L"-5", -5, 1, 0},
        {"plus after minus", -180, 180, 0, L"-5+", 5, 1, 0},
        {"letter", 0, 100, 0, L"A", 42, 0, 1},
        {"first digit replaces the value", 0, 999, 0, L"7", 7, 1, 0},
        {"too large after three nines", 0, 999, 0, L"9999", 999, 1, 1},
    };
    for (const TypeCase& c : cases) {
        NumericField field(c.min, c.max, 0, c.decimals, 1);
        // Every max here is at least 90, so the start is always 42.
        field.SetValue(42 > c.max ? c.max : 42);
        // The beep counter runs across all cases, so only the difference made by this case's keys
        // is compared.
        const unsigned beeps = ControlBeepCount();
        // The result stays -1 only when the key string is empty.
        int result = -1;
        for (wchar_t ch : c.keys)
            result = field.TypeChar(ch);
        EXPECT_NEAR(field.GetValue(), c.expected, 1e-9) << c.name;
        EXPECT_EQ(result, c.lastResult) << c.name;
        EXPECT_EQ(ControlBeepCount() - beeps, c.beeps) << c.name;
    }
}

TEST(NumericField, SetValueRoundsAndRefusesOutOfRange)
{
    NumericField field(0, 100, 0, 2, 0.01);
    // 12.345678 with two decimals rounds to 12.35. A value outside 0..100 returns 0 and leaves
    // 12.35 in place.
    EXPECT_EQ(field.SetValue(12.345678), 1);
    EXPECT_DOUBLE_EQ(field.GetValue(), 12.35);
    EXPECT_EQ(field.SetValue(100.5), 0);
    EXPECT_EQ(field.SetValue(-1), 0);
    EXPECT_DOUBLE_EQ(field.GetValue(), 12.35);

    // A default outside the limits becomes the nearer limit; the value starts at 0.
    NumericField clamped(10, 20, 50, 0, 1);
    // A default of 50 against limits 10..20 is stored as 20. A new field still holds 0 until Clear
    // puts the default in.
    double min, max, def, step;
    int decimals;
    clamped.GetSettings(&min, &max, &def, &decimals, &step);
    EXPECT_EQ(def, 20);
    EXPECT_EQ(clamped.GetValue(), 0);
    clamped.Clear();
    EXPECT_EQ(clamped.GetValue(), 20);
}

TEST(ListField, TypeAheadAndCycling)
{
    // An empty list has no current index (-1). GetCurrentText writes an empty string, Next and
    // Previous change nothing, and TypeChar finds nothing.
    ListField list;
    std::wstring text = L"x";
    list.GetCurrentText(&text);
    EXPECT_EQ(text, L"");
    list.Next();
    list.Previous();
    EXPECT_EQ(list.GetCurrentIndex(), -1);
    EXPECT_EQ(list.TypeChar(L'E'), 0);

    // The first added choice becomes current (index 0). TypeChar matches without regard to case,
    // so 'w' finds "W".
    list.AddChar(L'E');
    list.AddChar(L'W');
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_EQ(list.TypeChar(L'w'), 1);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    // A key that matches no choice returns 0 and keeps the current index.
    EXPECT_EQ(list.TypeChar(L'Q'), 0);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    // Next from the last choice wraps to index 0, Previous from 0 wraps back to 1, and an index
    // past the end is refused.
    list.Next();
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    list.Previous();
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_EQ(list.SetCurrentIndex(2), 0);

    // Longer choices match on the prefix typed so far.
    ListField words;
    words.AddChoice(L"North");
    words.AddChoice(L"Nadir");
    words.AddChoice(L"South");
    EXPECT_EQ(words.TypeChar(L'n'), 1);
    EXPECT_EQ(words.TypeChar(L'a'), 1);
    EXPECT_EQ(words.GetCurrentIndex(), 1);
    // No choice starts with "nas", yet "South" (index 2) is chosen, so the typed prefix started
    // over from 's'.
    EXPECT_EQ(words.TypeChar(L's'), 1);
    EXPECT_EQ(words.GetCurrentIndex(), 2);
}

TEST(FieldFormats, DecimalsAndStep)
{
    const struct {
        const wchar_t* format;
        int decimals;
        double step;
    } cases[] = {{L"%6.1f", 1, 0.1}, {L"%05.1f\u00B0", 1, 0.1}, {L"%+06.0f", 0, 1},
                 {L"%08.5f", 5, 0.00001}, {L"--", 0, 1}};
    for (const auto& c : cases) {
        int decimals;
        double step;
        DecimalsFromFormat(c.format, &decimals, &step);
        EXPECT_EQ(decimals, c.decimals) << c.format;
        EXPECT_NEAR(step, c.step, 1e-12) << c.format;
    }
}

} // namespace
