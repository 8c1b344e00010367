// The tutorial run through its nineteen lessons: the human's placements on
// each lesson's target, the scripted computer answers flying in, "Next" with
// either button, the end of the game after lesson 16, the score screen's
// lessons 17 to 19 and "Finish".
#include "game/tutorial.hpp"
#include "game_fixture.hpp"
#include "kit/dialog.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/mouse.hpp"
#include "kit/timer.hpp"
#include "platform/gfx.hpp"

namespace orvalis::testing {
namespace {

class TutorialTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        platform::headless_control::reset();
        timer = TTimer::create(60.0f);
        timer->delta = 1.0f;
        mouse = TMouse::Create("no_such_pointer.png", 40, 43, 2, 21, 4);
        gameText = std::make_shared<TGameText>(u"no_such_pack.dat");
        gameText->setFont(0);
        gfx = std::make_shared<TGfx>(); // nothing loaded: the screens draw no images
        system->transition = 0.0f;
        system->status = statusGameScreen;
        system->gs = styleTiger;
        system->p1 = levelNovice;
        g = std::make_shared<TGame>();
        g->style = styleTutorial;
        g->size = deckLarge;
        g->setUpGame();
    }
    void TearDown() override {
        gfx.reset();
        gameText.reset();
        mouse.reset();
        timer.reset();
        GameTest::TearDown();
    }

    const TTutorial& lesson() const { return g->tuTGameText[g->tuTGameTextIndex]; }

    // Frames of the main loop's effects and the game screen's fades, until
    // nothing runs and no tile is fading any more.
    void settle() {
        for (int i = 0; i < 1000; ++i) {
            system->effectsInProgress = 0;
            TSpark::updateAll();
            TYinYang::updateAll();
            bool fading = false;
            for (int r = 1; r <= boardRows; ++r) {
                for (int c = 1; c <= boardColumns; ++c) {
                    TTile& t = g->tiles[c][r];
                    t.updateFade(platform::clockMs());
                    fading = fading || (t.plr != noPlayer && t.alpha < 1.0f);
                }
            }
            platform::flip(platform::Sync::off);
            if (!system->effectsInProgress && !fading) return;
        }
        FAIL() << "effects never ended";
    }

    std::vector<std::pair<int, int>> validSlots() const {
        std::vector<std::pair<int, int>> out;
        for (int r = 1; r <= boardRows; ++r)
            for (int c = 1; c <= boardColumns; ++c)
                if (at(c, r).valid) out.push_back({c, r});
        return out;
    }

    // A click of the given button on the lesson dialog's option, then one frame of the tutorial's
    // turn.
    void clickOption(int dx, int button, bool onScoreScreen = false) {
        ASSERT_TRUE(g->tutDialog);
        mouse->x = float(g->tutDialog->x + dx + 3);
        mouse->y = float(g->tutDialog->y + 210 + 3);
        mouse->clicked = {0, button == 1, button == 2};
        if (onScoreScreen)
            g->scoreScreen();
        else
            g->tutorialTurn();
        mouse->clicked = {0, 0, 0};
    }

    // The human plays the lesson's hand slot on its target, as the game
    // screen does on the click; then the computer answers with its flight.
    void playLesson() {
        const TTutorial& l = lesson();
        ASSERT_GE(l.h, 1);
        const int c = l.c, r = l.r, cc = l.cc, cr = l.cr;
        EXPECT_EQ(validSlots(), (std::vector<std::pair<int, int>>{{c, r}}))
            << "only the lesson's target";
        g->curTile = l.h;
        ASSERT_EQ(g->placeTileElement(c, r, l.h), 1);
        g->setHandTile(l.h, yang, 0, 0, 0);
        g->lastC = c;
        g->lastR = r;
        g->checkTiles(c, r, 1);
        g->nextTurn = 1;
        EXPECT_EQ(lesson().c, 0) << "the target is cleared once the tile is down";
        settle();

        g->newTurn();
        ASSERT_EQ(g->plr, yin);
        g->cpuTurn(1);
        g->cpuTurn(1);
        ASSERT_EQ(g->moveCpuTile, 1);
        EXPECT_EQ(g->cpuC, cc);
        EXPECT_EQ(g->cpuR, cr);
        for (int i = 0; i < 200 && g->moveCpuTile; ++i)
            g->cpuMoveTile();
        ASSERT_EQ(g->moveCpuTile, 0);
        EXPECT_EQ(at(cc, cr).plr == yin || at(cc, cr).alpha < 1.0f, true) << "the answer landed";
        settle();
        g->newTurn();
        ASSERT_EQ(g->plr, yang);
    }
};

TEST_F(TutorialTest, RunsThroughAllNineteenLessons) {
    ASSERT_EQ(g->tuTGameTextIndex, 1);
    ASSERT_TRUE(g->tutDialog);
    EXPECT_EQ(g->tutDialog->x, 20);
    EXPECT_EQ(g->tutDialog->y, 500);

    int button = 1;
    while (g->scoreMode == 0) {
        const int index = g->tuTGameTextIndex;
        ASSERT_LE(index, lastGameLesson);
        EXPECT_EQ(g->tutDialog->bodyTxt, tutorialLessons[index].txt);
        if (lesson().h >= 1) {
            playLesson();
            EXPECT_EQ(g->tuTGameTextIndex, index + 1) << "the next turn opens the next lesson";
            continue;
        }
        g->tutorialTurn();
        if (lesson().h == -1) {
            EXPECT_EQ(g->pointerX, lesson().c);
            EXPECT_EQ(g->pointerY, lesson().r);
            EXPECT_EQ(g->handPointer, -1);
        }
        button = 3 - button; // alternate the buttons: either one advances
        clickOption(340, button);
        EXPECT_EQ(g->pointerX, 0) << "the arrow goes with the lesson";
        if (index == lastGameLesson) break;
        EXPECT_EQ(g->tuTGameTextIndex, index + 1);
    }

    // The script's results on the board and in the score table.
    EXPECT_EQ(g->score[kindFire][kindSeng][yang], 2) << "lessons 7 and 9 create Fire";
    EXPECT_EQ(g->score[kindWater][kindKo][yang], 1) << "lesson 12 destroys Yin's Water";
    EXPECT_EQ(at(6, 4).plr, yang) << "lesson 15 turns Yin's Earth";
    EXPECT_EQ(at(6, 4).element, kindEarth);
    EXPECT_EQ(g->tutTileIndex, 20) << "tiles 1 to 19 dealt";

    ASSERT_EQ(g->scoreMode, 1) << "Next in lesson 16 ends the game";
    EXPECT_EQ(g->tuTGameTextIndex, lastGameLesson);
    EXPECT_EQ(system->transStatus, statusScoreScreen);
    EXPECT_EQ(system->gs, styleDragon);
    EXPECT_EQ(system->p1, levelHuman);

    system->status = statusScoreScreen;
    g->scoreScreen();
    EXPECT_EQ(g->tuTGameTextIndex, firstScoreLesson);
    ASSERT_TRUE(g->tutDialog);
    EXPECT_EQ(g->tutDialog->x, 592);
    EXPECT_EQ(g->tutDialog->y, 500);
    EXPECT_EQ(g->tutDialog->bodyTxt, tutorialLessons[17].txt);
    g->scoreScreen();
    EXPECT_EQ(g->tuTGameTextIndex, firstScoreLesson) << "moved on once only";

    clickOption(340, 2, true);
    EXPECT_EQ(g->tuTGameTextIndex, 18);
    clickOption(340, 1, true);
    EXPECT_EQ(g->tuTGameTextIndex, finishLesson);
    EXPECT_EQ(system->transStatus, statusScoreScreen);
    clickOption(330, 1, true);
    EXPECT_EQ(system->transStatus, statusMainMenu) << "Finish leads to the main menu";
    EXPECT_EQ(g->tuTGameTextIndex, finishLesson);
}

TEST_F(TutorialTest, ALessonShownAgainKeepsItsIndexAndItsTarget) {
    g->getLesson(1); // lesson 2: hand slot 1 on (6, 3)
    ASSERT_EQ(g->tuTGameTextIndex, 2);
    g->getLesson(0);
    EXPECT_EQ(g->tuTGameTextIndex, 2);
    EXPECT_EQ(g->tutDialog->bodyTxt, tutorialLessons[2].txt);
    EXPECT_EQ(validSlots(), (std::vector<std::pair<int, int>>{{6, 3}}));
}

TEST_F(TutorialTest, NoClickLeavesTheLessonWhereItIs) {
    for (int i = 0; i < 5; ++i)
        g->tutorialTurn();
    EXPECT_EQ(g->tuTGameTextIndex, 1);
    clickOption(340 - 200, 1); // well left of "Next"
    EXPECT_EQ(g->tuTGameTextIndex, 1);
    clickOption(340, 1);
    EXPECT_EQ(g->tuTGameTextIndex, 2);
}

} // namespace
} // namespace orvalis::testing
