/*
 * Tests TMessageQueue on a widget fixture, driving it one update at a time. An added message
 * becomes current on an update and fades in by 0.025 per update, scaled by the frame timer's
 * delta. It is then held for 2500 ms of clock and faded out the same way, after which the next
 * queued message is taken. The helper updatesUntil counts the updates a phase takes, so the tests
 * can state each phase's length in frames.
 */
#include "kit/message_queue.hpp"

#include "widget_fixture.hpp"

namespace orvalis::testing {
namespace {

class MessageQueueTest : public WidgetTest {
  protected:
    TMessageQueue queue;
    // Updates until the predicate holds; the number of updates, or -1 after a limit.
    template <class Pred> int updatesUntil(Pred done, int limit = 500) {
        // Counting starts at 1, so the result includes the update that made the predicate true; a
        // predicate already true before the loop still costs one update.
        for (int n = 1; n <= limit; ++n) {
            queue.update();
            if (done()) return n;
        }
        return -1;
    }
};

TEST_F(MessageQueueTest, FadeInHoldAndFadeOut) {
    queue.add(u"Fire created", 1);
    // The screen is captured before the first update so the frame drawn at alpha 0 can be compared
    // with it.
    const auto before = present().pixels;
    queue.update();
    EXPECT_EQ(present().pixels, before) << "the first frame draws at alpha 0";
    // The first update both takes the message and makes its first step, from 0 to 0.025.
    EXPECT_FLOAT_EQ(queue.alpha, 0.025f);

    // 40 steps of 0.025 in a 32-bit float stay below 1; the 41st ends the fade in.
    EXPECT_EQ(1 + updatesUntil([&] { return queue.alphaInc == 0.0f; }), 41);
    EXPECT_EQ(queue.alpha, 1.0f);
    // msecs is stamped with the clock when the fade-in ends, and the hold below is timed from it.
    EXPECT_EQ(queue.msecs, platform::clockMs());

    advanceClock(2500);
    queue.update();
    // At exactly 2500 ms the hold still lasts, and one millisecond more starts the fade-out, so
    // the hold test is a strict comparison.
    EXPECT_EQ(queue.alphaInc, 0.0f) << "held for exactly 2500 ms";
    advanceClock(1);
    queue.update();
    EXPECT_FLOAT_EQ(queue.alphaInc, -0.025f);
    EXPECT_EQ(queue.alpha, 1.0f);

    // Fading from 1 back to 0 takes the same 41 steps; after that the message is dropped, and
    // alphaInc is reset to +0.025 for the next message.
    EXPECT_EQ(updatesUntil([&] { return !queue.curMessage; }), 41);
    EXPECT_EQ(queue.alpha, 0.0f);
    EXPECT_FLOAT_EQ(queue.alphaInc, 0.025f);
}

TEST_F(MessageQueueTest, FadesFollowTheFrameTimersDelta) {
    // A delta of 2 doubles each fade step to 0.05.
    timer->delta = 2.0f;
    queue.add(u"Fast", 1);
    // Steps of 0.05: twenty of them pass 1 in a 32-bit float.
    EXPECT_EQ(updatesUntil([&] { return queue.alphaInc == 0.0f; }), 20);
}

TEST_F(MessageQueueTest, NextMessageWaitsForTheCurrentOneToVanish) {
    queue.add(u"first", 1);
    queue.update();
    queue.add(u"second", 2);
    // The second message stays in the list while the first is current.
    EXPECT_EQ(queue.messageList.size(), 1u);
    EXPECT_EQ(queue.curMessage->txt, u"first");
    updatesUntil([&] { return queue.alphaInc == 0.0f; });
    advanceClock(2501);
    queue.update();
    updatesUntil([&] { return !queue.curMessage; });
    // The update that clears the first message does not yet take the second one.
    EXPECT_EQ(queue.messageList.size(), 1u);
    // This update takes the second message and makes its first fade step.
    queue.update();
    ASSERT_TRUE(queue.curMessage);
    EXPECT_EQ(queue.curMessage->txt, u"second");
    EXPECT_EQ(queue.curMessage->plr, 2);
    EXPECT_FLOAT_EQ(queue.alpha, 0.025f);
    EXPECT_TRUE(queue.messageList.empty());
}

TEST_F(MessageQueueTest, DrawnBoxedAtTheBottomLeftInThePlayersStyle) {
    for (int plr : {0, 1, 2}) {
        TMessageQueue q;
        q.add(u"Water destroyed", plr);
        // These lines put the queue straight into the hold state at full alpha, so one update
        // draws the box fully opaque with no fade.
        q.curMessage = q.messageList.front();
        q.messageList.clear();
        q.alpha = 1.0f;
        q.alphaInc = 0.0f;
        q.msecs = platform::clockMs();
        // The same grey background is used for both captures, so any difference between them is
        // the drawing alone.
        clearTo(100, 100, 100);
        q.update();
        const auto got = present().pixels;
        clearTo(100, 100, 100);
        // The expected text is drawn at (4, 743) with style 2 for player 2 and style 1 for players
        // 0 and 1.
        gameText->draw(u"Water destroyed", 4, 743, plr == 2 ? 2 : 1, false, 1.0f, true);
        EXPECT_TRUE(got == present().pixels) << "player " << plr;
        // The box's top-left corner lies at (2, 741).
        EXPECT_GT(rgbOf(got[size_t(741) * 1024 + 2]).r, 100);
        // Row 740 keeps the background value 100, so the box begins on row 741.
        EXPECT_EQ(rgbOf(got[size_t(740) * 1024 + 2]).r, 100);
    }
}

} // namespace
} // namespace orvalis::testing
