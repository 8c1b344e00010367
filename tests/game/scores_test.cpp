// Bonuses for breadth, totals and the computer's score balance.
#include "game_fixture.hpp"

namespace orvalis::testing {
namespace {

// One parameter row: the elements that get a Yang Seng or Ko point and the Yang values expected in
// bonus rows 1 to 4. Going by the rows, rows 1 and 2 give 2 when all five elements hold Seng or
// Ko, row 3 gives 1 when both sets are complete, and row 4 counts the elements holding both.
struct BonusCase {
    const char* name;
    std::vector<int> sengElements; // each given 1 point of Seng for Yang
    std::vector<int> koElements;   // each given 1 point of Ko for Yang
    int row1, row2, row3, row4;
    int total; // bonus rows 1 to 4
};

// Lets GoogleTest print a failing case by its name instead of its raw bytes.
void PrintTo(const BonusCase& c, std::ostream* os) {
    *os << c.name;
}

class BonusTest : public GameTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(BonusTest, RowsFollowThePoints) {
    const BonusCase& k = GetParam();
    for (int e : k.sengElements)
        g->score[e][kindSeng][yang] = 1;
    for (int e : k.koElements)
        g->score[e][kindKo][yang] = 1;
    g->bonus[6][yin] = 1; // left over: must be rebuilt as well
    g->calculateBonuses();

    EXPECT_EQ(g->bonus[1][yang], k.row1);
    EXPECT_EQ(g->bonus[2][yang], k.row2);
    EXPECT_EQ(g->bonus[3][yang], k.row3);
    EXPECT_EQ(g->bonus[4][yang], k.row4);
    // Rows indexed by element are checked apart from rows 1 to 4: each is 1 exactly when that
    // element has both a Seng and a Ko point. No Yin row may be set, which also covers the stale
    // Yin value written above.
    for (int e = kindWood; e <= kindWater; ++e) {
        bool both = g->score[e][kindSeng][yang] && g->score[e][kindKo][yang];
        EXPECT_EQ(g->bonus[e][yang], both ? 1 : 0) << "element " << e;
        EXPECT_EQ(g->bonus[e][yin], 0);
    }
    // Each listed element adds one point, so the level 0 score is the bare point count and level 1
    // adds the bonus total; EverythingTwice gives 10 points plus 10 = 20.
    int points = static_cast<int>(k.sengElements.size() + k.koElements.size());
    EXPECT_EQ(g->getScore(yang, 0), points);
    EXPECT_EQ(g->getScore(yang, 1), points + k.total);
    EXPECT_EQ(g->getScore(yin, 1), 0);
}

const std::vector<int> all{kindWood, kindFire, kindEarth, kindMetal, kindWater};

// In AllFiveSengWithOneKo, row 1 gives 2 and the single Metal pair gives row 4 a 1, so the total
// is 3; the lambda names each instance by its case name.
INSTANTIATE_TEST_SUITE_P(
    Bonuses, BonusTest,
    ::testing::Values(BonusCase{"NoPoints", {}, {}, 0, 0, 0, 0, 0},
                      BonusCase{"SengAndKoInFireOnly", {kindFire}, {kindFire}, 0, 0, 0, 1, 1},
                      BonusCase{
                          "SengAndKoInDifferentElements", {kindFire}, {kindWood}, 0, 0, 0, 0, 0},
                      BonusCase{"CreatedAllFive", all, {}, 2, 0, 0, 0, 2},
                      BonusCase{"DestroyedAllFive", {}, all, 0, 2, 0, 0, 2},
                      BonusCase{"AllFiveSengWithOneKo", all, {kindMetal}, 2, 0, 0, 1, 3},
                      BonusCase{"EverythingTwice", all, all, 2, 2, 1, 5, 10}),
    [](const auto& info) { return std::string(info.param.name); });

struct DifferenceCase {
    int level;
    int mover;
    int expected;
};

void PrintTo(const DifferenceCase& k, std::ostream* os) {
    *os << (k.mover == yang ? "Yang" : "Yin") << "AtLevel" << k.level;
}

class ScoreDifferenceTest : public GameTest,
                            public ::testing::WithParamInterface<DifferenceCase> {};

// Yang's 5 points against Yin's 3 give 2 for a Yang mover at levels 0 and 1, so the bonus is left
// out below level 2; from level 2 on, the bonus makes it 6 − 3 = 3. For a Yin mover the signs
// flip.
TEST_P(ScoreDifferenceTest, BonusesCountFromAcolyteOn) {
    const DifferenceCase& k = GetParam();
    // Yang: 5 points, Fire Seng and Ko (bonus 1). Yin: 3 points, no bonus.
    g->score[kindFire][kindSeng][yang] = 2;
    g->score[kindFire][kindKo][yang] = 2;
    g->score[kindWood][kindSeng][yang] = 1;
    g->score[kindWater][kindKo][yin] = 3;
    g->calculateBonuses();
    g->plr = k.mover;
    g->plrLevel[k.mover] = k.level;
    g->plrLevel[TGame::nextPlayer(k.mover)] = 4 - k.level; // the other side's level plays no part
    EXPECT_EQ(g->getScoreDifference(), k.expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, ScoreDifferenceTest,
                         ::testing::Values(DifferenceCase{0, yang, 2}, DifferenceCase{1, yang, 2},
                                           DifferenceCase{2, yang, 3}, DifferenceCase{3, yang, 3},
                                           DifferenceCase{4, yang, 3}, DifferenceCase{1, yin, -2},
                                           DifferenceCase{2, yin, -3}, DifferenceCase{4, yin, -3}),
                         ::testing::PrintToStringParamName());

// Destroying Yin's Orvalis with a Wood play leaves Yang at the 1 point set before it, and no bonus
// row rises above 0.
TEST_F(GameTest, DestroyingAnOrvalisChangesNoScoreAndNoBonus) {
    g->score[kindFire][kindSeng][yang] = 1;
    g->calculateBonuses();
    put(5, 3, yang, kindWood);
    put(4, 4, yin, kindOrvalis, 0);
    play(4, 3, yang, kindWood, 1, 1);
    EXPECT_LT(g->tiles[4][4].alpha, 1.0f);
    EXPECT_EQ(g->getScore(yang, 1), 1);
    EXPECT_EQ(g->getScore(yin, 1), 0);
    for (int row = 1; row <= 9; ++row)
        EXPECT_EQ(g->bonus[row][yang], 0) << "row " << row;
}

// backupBoard is taken after Fire's Seng and Ko points and their bonuses are set, so restoreBoard
// must bring back both the points and the bonuses derived from them.
TEST_F(GameTest, TrialRestoreRecomputesBonusesFromTheRestoredPoints) {
    g->score[kindFire][kindSeng][yang] = 1;
    g->score[kindFire][kindKo][yang] = 1;
    g->calculateBonuses();
    put(5, 3, yang, kindEarth);
    put(4, 4, yin, kindWater, 2);
    g->backupBoard();
    g->bonus[4][yang] = 9; // what a trial may leave behind
    play(4, 3, yang, kindEarth);
    // The trial destroys the Yin Water tile worth 2 at (4, 4), so Yang gains 2 Water Ko points.
    EXPECT_EQ(g->score[kindWater][kindKo][yang], 2);
    g->restoreBoard();
    EXPECT_EQ(g->score[kindWater][kindKo][yang], 0);
    EXPECT_EQ(g->tiles[4][4].alpha, 1.0f);
    EXPECT_EQ(g->tiles[4][3].plr, noPlayer) << "the trial tile's slot was empty at the backup";
    // Row 4 is 1 again, not the 9 written after the backup, and row 6 is 1 as well: the rows are
    // rebuilt from the restored Fire points.
    EXPECT_EQ(g->bonus[4][yang], 1);
    EXPECT_EQ(g->bonus[6][yang], 1);
}

} // namespace
} // namespace orvalis::testing
