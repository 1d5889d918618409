/*
 * Unit tests for ValidationResponse. The constructor keeps text only when the response is invalid
 * and the text is non-empty. Merge folds another response in and returns 1 when anything changed.
 * A message list stops at 30 texts plus a "..." marker. PrefixMessages and GetMessages shape the
 * stored texts, and SetValid and SetError switch the state.
 */
#include "core/ValidationResponse.h"

#include <gtest/gtest.h>

#include <string>

TEST(ValidationResponse, ConstructorStoresTextOnlyWhenInvalid)
{
    ValidationResponse valid(1, "ignored");
    EXPECT_EQ(1, valid.IsValid());
    EXPECT_EQ(0, valid.HasMessages());

    // Both a null pointer and an empty string leave an invalid response that holds no messages.
    for (const char* text : {static_cast<const char*>(nullptr), ""})
    {
        ValidationResponse invalid(0, text);
        EXPECT_EQ(0, invalid.IsValid());
        EXPECT_EQ(0, invalid.HasMessages());
    }
    // The std::string overload stores its text just as the pointer overload does.
    ValidationResponse withText(0, std::string("bad"));
    EXPECT_EQ("bad", withText.GetMessages());
}

TEST(ValidationResponse, MergeKeepsThirtyTextsAndTheMarker)
{
    ValidationResponse total(1, "");
    for (int i = 1; i <= 35; ++i)
    {
        // Merges 1 to 30 each add a text and merge 31 adds the "..." marker in place of its text.
        // Merges 32 to 35 change nothing, so they return 0.
        const int changed = total.Merge(ValidationResponse(0, "text " + std::to_string(i)));
        EXPECT_EQ(i <= 31 ? 1 : 0, changed) << "merge " << i;
    }
    EXPECT_EQ(0, total.IsValid());
    const auto& list = total.GetMessageList();
    ASSERT_EQ(31u, list.size());
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ("text " + std::to_string(i + 1), list[i]);
    EXPECT_EQ("...", list[30]);
}

TEST(ValidationResponse, MergeOfFullResponseAddsMarkerOnceAndDropsTheRest)
{
    ValidationResponse full(1, "");
    ValidationResponse thirty(0, "");
    for (int i = 0; i < 30; ++i)
        thirty.Merge(ValidationResponse(0, "t" + std::to_string(i)));
    // Thirty texts fit exactly, so no marker is added yet.
    full.Merge(thirty);
    ASSERT_EQ(30u, full.GetMessageList().size());

    ValidationResponse two(0, "a");
    two.Merge(ValidationResponse(0, "b"));
    // With the list full, the first incoming text becomes the marker and the second is dropped;
    // the call still reports a change.
    EXPECT_EQ(1, full.Merge(two));
    ASSERT_EQ(31u, full.GetMessageList().size());
    EXPECT_EQ("...", full.GetMessageList().back());

    // Merging a response into itself stays within the bound too.
    EXPECT_EQ(0, full.Merge(full));
    EXPECT_EQ(31u, full.GetMessageList().size());
}

TEST(ValidationResponse, MergeOfResponsesWithoutTexts)
{
    ValidationResponse response(1, "");
    EXPECT_EQ(0, response.Merge(ValidationResponse(1, "")));
    EXPECT_EQ(1, response.IsValid());

    // Turning invalid counts as a change even when no text arrives.
    EXPECT_EQ(1, response.Merge(ValidationResponse(0, "")));
    EXPECT_EQ(0, response.IsValid());
    EXPECT_EQ(0, response.HasMessages());

    // A valid response never makes an invalid one valid.
    EXPECT_EQ(0, response.Merge(ValidationResponse(1, "")));
    EXPECT_EQ(0, response.IsValid());
}

TEST(ValidationResponse, PrefixAndJoin)
{
    ValidationResponse empty(0, "");
    EXPECT_EQ("", empty.GetMessages());

    ValidationResponse response(1, "");
    for (int i = 0; i < 31; ++i)
        response.Merge(ValidationResponse(0, "x"));
    // The prefix goes onto every entry, the "..." marker included.
    response.PrefixMessages("WP 001: ");
    const auto& list = response.GetMessageList();
    EXPECT_EQ("WP 001: x", list.front());
    EXPECT_EQ("WP 001: ...", list.back());

    ValidationResponse two(0, "first");
    two.Merge(ValidationResponse(0, "second"));
    // Texts are joined with "\r\n", with nothing after the last one.
    EXPECT_EQ("first\r\nsecond", two.GetMessages());
}

TEST(ValidationResponse, SetValidAndSetError)
{
    ValidationResponse response(0, "bad");
    // A value other than 0 or 1 is refused, leaving both state and text as they were.
    EXPECT_EQ(0, response.SetValid(2));
    EXPECT_EQ(0, response.IsValid());
    EXPECT_EQ("bad", response.GetMessages());

    // Setting invalid on an invalid response reports 1 but keeps the text; setting valid clears
    // all messages.
    EXPECT_EQ(1, response.SetValid(0));
    EXPECT_EQ("bad", response.GetMessages());
    EXPECT_EQ(1, response.SetValid(1));
    EXPECT_EQ(1, response.IsValid());
    EXPECT_EQ(0, response.HasMessages());

    EXPECT_EQ(1, response.SetError("wrong"));
    EXPECT_EQ(0, response.IsValid());
    EXPECT_EQ("wrong", response.GetMessages());

    // An empty error on an invalid response clears its messages but keeps it invalid. On a valid
    // response the same call returns 1 and leaves it valid.
    EXPECT_EQ(1, response.SetError(""));
    EXPECT_EQ(0, response.IsValid());
    EXPECT_EQ(0, response.HasMessages());

    ValidationResponse valid(1, "");
    EXPECT_EQ(1, valid.SetError(std::string()));
    EXPECT_EQ(1, valid.IsValid());
}
