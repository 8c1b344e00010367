// Setting up a game: decks, the styles' starts, the tutorial, network sides
// and the continue path.
#include <map>

#include "game/chat.hpp"
#include "game_fixture.hpp"
#include "net/multiplayer.hpp"

namespace orvalis::testing {
namespace {

// Builds each game through start and drops any multiplayer object on teardown, since the network
// cases set the shared one.
class SetupTest : public GameTest {
  protected:
    void TearDown() override {
        multiplayer.reset();
        GameTest::TearDown();
    }
    // Replaces g with a fresh game and runs setUpGame on it. The levels go to indices 1 and 2;
    // ContinueTest shows these are Yang and Yin by reading the second back as plrLevel[yin].
    void start(int style, int size, int level1 = 0, int level2 = 0, int mpType = 0) {
        g = std::make_shared<TGame>();
        g->style = style;
        g->size = size;
        g->mpType = mpType;
        g->plrLevel[1] = level1;
        g->plrLevel[2] = level2;
        g->setUpGame();
    }
    // Every tile of a side, wherever it is: deck, hand or board.
    std::map<std::pair<int, int>, int> tilesOf(int side) const {
        // Counts by (element, score), so order and place don't matter; a hand slot counts only
        // when its owner is this side.
        std::map<std::pair<int, int>, int> count;
        for (const TTile& t : g->deck[side])
            ++count[{t.element, t.score}];
        for (int s = 1; s <= 3; ++s)
            if (g->hand[s][side].plr == side)
                ++count[{g->hand[s][side].element, g->hand[s][side].score}];
        for (int r = 1; r <= boardRows; ++r)
            for (int c = 1; c <= boardColumns; ++c)
                if (at(c, r).plr == side) ++count[{at(c, r).element, at(c, r).score}];
        return count;
    }
};

// tiles is the expected total number of tiles each side owns.
struct DeckCase {
    int style, size;
    int tiles;
};

void PrintTo(const DeckCase& k, std::ostream* os) {
    static const char* const styles[] = {"Tutorial", "Dragon", "Snake", "Tiger", "Solitaire"};
    *os << styles[k.style] << (k.size == deckSmall ? "Small" : "Large");
}

class DeckTest : public SetupTest, public ::testing::WithParamInterface<DeckCase> {};

TEST_P(DeckTest, EachSideGetsTheStylesTiles) {
    const DeckCase& k = GetParam();
    start(k.style, k.size, 0, 1);
    for (int side = 1; side <= 2; ++side) {
        std::map<std::pair<int, int>, int> expected;
        for (int e = kindWood; e <= kindWater; ++e) {
            // Each element has k.size + 2 score-1 tiles and one score-2 tile; with five specials,
            // the totals 20 and 25 work out as 5 × 3 + 5 and 5 × 4 + 5.
            expected[{e, 1}] = k.size + 2;
            expected[{e, 2}] = 1;
        }
        // Solitaire builds no specials, so its decks hold 5 × 3 = 15 and 5 × 4 = 20 tiles.
        if (k.style < styleSolitaire) {
            expected[{kindOrvalis, 0}] = 1;
            expected[{kindYinYang, 0}] = 2;
            expected[{kindMove, 0}] = 2;
        }
        // Counting deck, hand and board together keeps the check valid after Yang's deal and the
        // Solitaire layout have moved tiles.
        EXPECT_EQ(tilesOf(side), expected) << "side " << side;
        int total = 0;
        for (const auto& [key, n] : expected)
            total += n;
        EXPECT_EQ(total, k.tiles);
        for (const TTile& t : g->deck[side])
            EXPECT_EQ(t.plr, side);
        EXPECT_EQ(g->deckSize[side], static_cast<int>(g->deck[side].size()));
    }
    // Only Yang has drawn, so Yin's deck is whole except in Solitaire, where twelve Yin tiles went
    // to the board: 15 − 12 = 3 and 20 − 12 = 8.
    EXPECT_EQ(g->deckSize[yin], k.style == styleSolitaire ? k.tiles - 12 : k.tiles)
        << "Yin's deck is whole when Yang's first turn begins";
}

INSTANTIATE_TEST_SUITE_P(
    StylesAndSizes, DeckTest,
    ::testing::Values(DeckCase{styleDragon, deckSmall, 20}, DeckCase{styleDragon, deckLarge, 25},
                      DeckCase{styleSnake, deckSmall, 20}, DeckCase{styleSnake, deckLarge, 25},
                      DeckCase{styleTiger, deckSmall, 20}, DeckCase{styleTiger, deckLarge, 25},
                      DeckCase{styleSolitaire, deckSmall, 15},
                      DeckCase{styleSolitaire, deckLarge, 20}),
    ::testing::PrintToStringParamName());

TEST_F(SetupTest, DeckListsElementsInOrderThenTheSpecials) {
    start(styleDragon, deckSmall);
    // Yin has not drawn yet, so its list is the built order.
    std::vector<int> kinds;
    for (const TTile& t : g->deck[yin])
        kinds.push_back(t.element * 10 + t.score);
    EXPECT_EQ(kinds, (std::vector<int>{51, 51, 52, 61, 61, 62, 71, 71, 72, 81,
                                       81, 82, 91, 91, 92, 20, 30, 30, 40, 40}));
}

TEST_F(SetupTest, TutorialDeckIsBuiltAsForDragon) {
    start(styleDragon, deckLarge);
    const std::map<std::pair<int, int>, int> dragon = tilesOf(yin);
    start(styleTutorial, deckLarge, 3, 3);
    EXPECT_EQ(tilesOf(yin), dragon) << "Yin has not been dealt yet";
    EXPECT_EQ(g->deckSize[yin], 25);
    // Yang's 22 is the large deck's 25 less one tile for each of its three hand slots.
    EXPECT_EQ(g->deckSize[yang], 22) << "the script's deal still removes deck tiles";
}

TEST_F(SetupTest, NoSpecialTileInEitherFirstHand) {
    // Forty seeds cover many shuffles. After both first hands, each deck still holds all five
    // specials, so the first deal passes them over rather than discarding them.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        platform::seedRandom(seed);
        start(styleDragon, deckSmall);
        g->newTurn(); // Yin's first deal, still in turn 1
        ASSERT_EQ(g->plr, yin);
        for (int side = 1; side <= 2; ++side) {
            for (int s = 1; s <= 3; ++s) {
                EXPECT_TRUE(isElement(g->hand[s][side].element))
                    << "seed " << seed << " side " << side;
            }
            int specials = 0;
            for (const TTile& t : g->deck[side])
                specials += isSpecial(t.element);
            EXPECT_EQ(specials, 5);
        }
    }
}

TEST_F(SetupTest, FirstTurnIsYangsWithAFullHand) {
    start(styleSnake, deckSmall, 0, 2);
    EXPECT_EQ(g->plr, yang);
    EXPECT_EQ(g->turnNum, 1);
    EXPECT_EQ(g->nextTurn, 0);
    EXPECT_EQ(g->checkSlots, 1);
    // Yang's 20 tiles less its three-tile hand; Yin's slots stay empty until its own turn.
    EXPECT_EQ(g->deckSize[yang], 17);
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(g->hand[s][yang].plr, yang);
        // Slots sit 106 apart starting from 230: 230, 336 and 442.
        EXPECT_EQ(g->hand[s][yang].x, 230 + 106 * (s - 1));
        EXPECT_EQ(g->hand[s][yin].plr, noPlayer);
    }
}

TEST_F(SetupTest, SolitaireStartsWithTwelveYinTiles) {
    for (int size : {deckSmall, deckLarge}) {
        // Yang's level 3 is replaced by the human level in Solitaire.
        start(styleSolitaire, size, 3, 0);
        EXPECT_EQ(g->plrLevel[1], levelHuman);
        int yinTiles = 0;
        for (int r = 1; r <= boardRows; ++r) {
            for (int c = 1; c <= boardColumns; ++c) {
                // Start slots are odd columns on even rows; every other slot must stay empty.
                bool start = r % 2 == 0 && c % 2 == 1;
                EXPECT_EQ(at(c, r).plr, start ? yin : noPlayer) << c << "," << r;
                if (start) {
                    EXPECT_TRUE(isElement(at(c, r).element));
                    EXPECT_EQ(at(c, r).alpha, 1.0f);
                    ++yinTiles;
                }
            }
        }
        EXPECT_EQ(yinTiles, 12);
        EXPECT_EQ(g->deckSize[yin], size == deckSmall ? 3 : 8);
        EXPECT_EQ(g->yinCount, 12);
        EXPECT_EQ(g->showSlots, 0);
    }
}

TEST_F(SetupTest, TutorialPlaysAHumanYangAgainstANoviceYin) {
    system->info = {1, 1, 1, 1, 1};
    start(styleTutorial, deckSmall, 4, 0);
    EXPECT_EQ(g->plrLevel[1], levelHuman);
    EXPECT_EQ(g->plrLevel[2], levelNovice);
    // All five entries, set to 1 above, are cleared by the tutorial's setup.
    EXPECT_EQ(system->info, (std::array<int, 5>{0, 0, 0, 0, 0}));
    // Yang's first hand is the first three scripted tiles.
    EXPECT_EQ(g->hand[1][yang].element, kindWood);
    EXPECT_EQ(g->hand[2][yang].element, kindFire);
    EXPECT_EQ(g->hand[3][yang].element, kindWood);
    EXPECT_EQ(g->hand[3][yang].score, 2);
    // Script entry 0 is blank (see EveryGameCarriesTheTutorialTables), so the hand used entries 1
    // to 3 and entry 4 comes next.
    EXPECT_EQ(g->tutTileIndex, 4);
    EXPECT_EQ(g->tuTGameTextIndex, 1);
    ASSERT_TRUE(g->tutDialog) << "the first lesson's dialog";
    EXPECT_EQ(g->showSlots, 1);
}

TEST_F(SetupTest, EveryGameCarriesTheTutorialTables) {
    // The tutorial tables are loaded in a Tiger game too: 21 tile entries with entry 0 blank and
    // 20 text entries with entry 0 empty. The fields below are checked literally.
    start(styleTiger, deckSmall);
    ASSERT_EQ(g->tutTiles.size(), 21u);
    EXPECT_EQ(g->tutTiles[0].element, kindNone);
    EXPECT_EQ(g->tutTiles[4].element, kindEarth);
    EXPECT_EQ(g->tutTiles[4].plr, yin);
    EXPECT_EQ(g->tutTiles[20].element, kindWater);
    ASSERT_EQ(g->tuTGameText.size(), 20u);
    EXPECT_TRUE(g->tuTGameText[0].txt.empty());
    const TTutorial& answer = g->tuTGameText[12];
    EXPECT_EQ(answer.h, 3);
    EXPECT_EQ(answer.c, 5);
    EXPECT_EQ(answer.r, 5);
    EXPECT_EQ(answer.cc, 7);
    EXPECT_EQ(answer.cr, 6);
    EXPECT_EQ(g->tuTGameText[8].h, -1);
    EXPECT_EQ(g->tuTGameText[8].c, 746);
    EXPECT_EQ(g->tuTGameText[13].c, 970);
    EXPECT_EQ(g->tuTGameText[14].txt.substr(0, 11), Text(u"Lesson 3 \u0096 "));
    // Outside the tutorial both indices stay at their start: 1 for tiles, 0 for text.
    EXPECT_EQ(g->tutTileIndex, 1);
    EXPECT_EQ(g->tuTGameTextIndex, 0);
}

// conType is the connection role, level1 and level2 are the levels passed to start, expect1 and
// expect2 are the levels after setup, and plrMe is the side this copy plays.
struct NetworkCase {
    int conType;
    int level1, level2;
    int expect1, expect2, plrMe;
};

void PrintTo(const NetworkCase& k, std::ostream* os) {
    *os << (k.conType == 1 ? "Host" : "Client")
        << (k.level1 == levelHuman ? "YangHuman" : "YangRemote");
}

class NetworkSetup : public SetupTest, public ::testing::WithParamInterface<NetworkCase> {};

// After setup this copy's side is at level 0 and the other at −1. The host keeps Yang, a client
// given 0 for Yang is moved to Yin, and a client given −1 for Yang ends up as Yang.
TEST_P(NetworkSetup, EachCopySeesItselfAsTheHuman) {
    const NetworkCase& k = GetParam();
    multiplayer = std::make_shared<TMultiplayer>();
    multiplayer->conType = k.conType;
    start(styleDragon, deckSmall, k.level1, k.level2, 1);
    EXPECT_EQ(g->plrLevel[1], k.expect1);
    EXPECT_EQ(g->plrLevel[2], k.expect2);
    EXPECT_EQ(g->plrMe, k.plrMe);
    // A network game also sets scoreXOffset to −25, disables keys and creates a chat;
    // LocalGameEnablesTheKeys checks the reverse.
    EXPECT_EQ(g->scoreXOffset, -25);
    EXPECT_EQ(system->disableKeys, 1);
    EXPECT_NE(g->chat, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sides, NetworkSetup,
                         ::testing::Values(NetworkCase{-1, 0, -1, -1, 0, 2},
                                           NetworkCase{1, 0, -1, 0, -1, 1},
                                           NetworkCase{-1, -1, 0, 0, -1, 1}),
                         ::testing::PrintToStringParamName());

TEST_F(SetupTest, LocalGameEnablesTheKeys) {
    system->disableKeys = 1;
    start(styleDragon, deckSmall);
    EXPECT_EQ(system->disableKeys, 0);
    EXPECT_EQ(g->scoreXOffset, 0);
    EXPECT_EQ(g->chat, nullptr);
}

// Continuing reads the quick save from the working folder.
class ContinueTest : public SetupTest {
  protected:
    WorkFolder folder_;
};

// With no save to read, Continue falls back to a whole Dragon setup: Yin keeps 20 tiles and Yang
// has 17 after its hand.
TEST_F(ContinueTest, ContinueWithoutAReadableSaveStartsADragonGame) {
    start(styleContinue, 0);
    EXPECT_EQ(g->style, styleDragon);
    EXPECT_EQ(g->plr, yang);
    EXPECT_EQ(g->turnNum, 1);
    EXPECT_EQ(g->deckSize[yin], 20) << "a Dragon deck, specials included";
    EXPECT_EQ(g->deckSize[yang], 17);
    EXPECT_EQ(g->showSlots, 1);
    EXPECT_EQ(backgroundEntry(g->style), "bg_Dragon.jpg");
}

TEST_F(ContinueTest, ContinueWithAReadableSaveTakesItsGameUp) {
    start(styleSnake, deckLarge, levelHuman, 3);
    // save writes the Snake game; the Continue start then takes the style, deck size and Yin's
    // level from it, not from its own arguments.
    g->save();
    start(styleContinue, 0);
    EXPECT_EQ(g->style, styleSnake);
    EXPECT_EQ(g->size, deckLarge);
    EXPECT_EQ(g->plrLevel[yin], 3);
}

TEST_F(SetupTest, SlotMarkersShowExceptInTigerAndSolitaire) {
    for (int style : {styleTutorial, styleDragon, styleSnake, styleTiger, styleSolitaire}) {
        start(style, deckSmall);
        EXPECT_EQ(g->showSlots, style == styleTiger || style == styleSolitaire ? 0 : 1)
            << "style " << style;
    }
}

// Tutorial and Continue map to a lower-case dragon name while Dragon itself uses a capital, so the
// names are compared exactly.
TEST(Background, EntryFollowsTheStyle) {
    EXPECT_EQ(backgroundEntry(styleTutorial), "bg_dragon.jpg");
    EXPECT_EQ(backgroundEntry(styleDragon), "bg_Dragon.jpg");
    EXPECT_EQ(backgroundEntry(styleSnake), "bg_Snake.jpg");
    EXPECT_EQ(backgroundEntry(styleTiger), "bg_Tiger.jpg");
    EXPECT_EQ(backgroundEntry(styleSolitaire), "bg_Solitaire.jpg");
    EXPECT_EQ(backgroundEntry(styleContinue), "bg_dragon.jpg");
}

} // namespace
} // namespace orvalis::testing
