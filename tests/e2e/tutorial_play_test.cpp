// The tutorial as a first-time player meets it: "PLAY TUTORIAL" on the
// welcome screen, then every lesson by scripted clicks through the real game
// and score screens ("Next" with either button, the lesson's hand tile onto
// its slot), up to "Finish" and the main menu.
#include "game/tutorial.hpp"
#include "play_fixture.hpp"

namespace orvalis::testing {
namespace {

class TutorialPlayTest : public PlayTest {
  protected:
    // Yang may act: the game screen takes clicks on the hand and the board.
    static bool yangsMove() {
        const TGame& g = *game;
        return screenStill() && !system->effectsInProgress && !system->lockInput && g.plr == yang &&
               !g.nextTurn && !g.moveCpuTile && g.scoreMode == 0;
    }
    static bool screenStill() { return system->transInc == 0.0f && system->transition == 0.0f; }

    void clickLessonOption(const Text& txt, int dx, int button) {
        const TDialog& d = *game->tutDialog;
        gameText->setFont(0);
        const int w = platform::textWidth(drawableText(txt));
        const int h = platform::textHeight(drawableText(txt));
        tap(d.x + dx + w / 2, d.y + 210 + h / 2, button);
    }

    // A click and the frames until the screens have seen it: delivered at the
    // end of a frame, read by the mouse at the end of the next, acted on in the third.
    void tap(int x, int y, int button = 1) {
        click(x, y, button);
        frames(3);
    }

    // The lesson's hand tile picked and put on the lesson's slot.
    void playLessonTile() {
        const TTutorial& l = *game->currentLesson();
        const int index = game->tuTGameTextIndex, slot = l.h, c = l.c, r = l.r;
        const TTile& h = game->hand[slot][yang];
        tap(h.x, h.y);
        ASSERT_EQ(game->curTile, slot) << "lesson " << game->tuTGameTextIndex;
        const TTile& t = game->tiles[c][r];
        ASSERT_TRUE(t.valid);
        tap(t.x, t.y);
        ASSERT_EQ(game->tuTGameText[index].c, 0) << "placed in lesson " << index;
        ASSERT_EQ(game->tiles[c][r].plr, yang);
    }
};

TEST_F(TutorialPlayTest, AFirstTimePlayerRunsTheWholeTutorial) {
    toMainMenu();
    ASSERT_EQ(system->played, 0) << "the welcome screen shows";
    clickOption(u"PLAY TUTORIAL", 666, 435, true);
    runUntilStatus(statusGameScreen);
    ASSERT_TRUE(game);
    ASSERT_EQ(game->style, styleTutorial);
    ASSERT_TRUE(runUntil([&] { return game->fadeInDelay == 0 && !system->lockInput; }, 600));

    int button = 1;
    int lessonsSeen = 1;
    int last = 0;
    ASSERT_TRUE(runUntil(
        [&] {
            if (system->status != statusGameScreen) return true;
            if (!yangsMove()) return false;
            const int index = game->tuTGameTextIndex;
            if (index != last) {
                EXPECT_EQ(index, last + 1) << "no lesson skipped";
                EXPECT_TRUE(game->tutDialog);
                if (game->tutDialog) {
                    EXPECT_EQ(game->tutDialog->bodyTxt, tutorialLessons[index].txt);
                }
                last = index;
                lessonsSeen = index;
            }
            const TTutorial& l = *game->currentLesson();
            if (l.h >= 1) {
                playLessonTile();
            } else {
                if (l.h == -1) {
                    frames(1); // the lesson's first frame aims the arrow
                    EXPECT_EQ(game->pointerX, l.c);
                    EXPECT_EQ(game->pointerY, l.r);
                }
                button = 3 - button;
                clickLessonOption(u"Next", 340, button);
            }
            return false;
        },
        20000));
    EXPECT_EQ(lessonsSeen, lastGameLesson);

    // What the score table shows after the scripted game.
    EXPECT_EQ(game->scoreMode, 1);
    EXPECT_EQ(game->score[kindFire][kindSeng][yang], 2);
    EXPECT_EQ(game->score[kindWater][kindKo][yang], 1);
    EXPECT_EQ(game->tiles[6][4].plr, yang) << "the transformed Earth";
    EXPECT_EQ(system->gs, styleDragon);
    EXPECT_EQ(system->p1, levelHuman);

    runUntilStatus(statusScoreScreen);
    frames(2);
    ASSERT_EQ(game->tuTGameTextIndex, firstScoreLesson);
    ASSERT_TRUE(game->tutDialog);
    EXPECT_EQ(game->tutDialog->x, 592);
    EXPECT_EQ(game->tutDialog->y, 500);
    EXPECT_EQ(game->tutDialog->bodyTxt, tutorialLessons[17].txt);
    clickLessonOption(u"Next", 340, 2);
    EXPECT_EQ(game->tuTGameTextIndex, 18);
    clickLessonOption(u"Next", 340, 1);
    ASSERT_EQ(game->tuTGameTextIndex, finishLesson);
    EXPECT_EQ(game->tutDialog->bodyTxt, tutorialLessons[19].txt);
    clickLessonOption(u"Finish", 330, 1);
    runUntilStatus(statusMainMenu);
    EXPECT_FALSE(game) << "the main menu releases the finished tutorial";
    EXPECT_EQ(system->gs, styleDragon) << "the set-up screen starts from Dragon";
    EXPECT_EQ(system->p1, levelHuman) << "with Yang a human";
}

} // namespace
} // namespace orvalis::testing
