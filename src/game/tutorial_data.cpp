/*
 * Holds the tutorial's script as two constant tables read from index 1. Per the header's reading
 * of a lesson row, lesson 2's {1, 6, 3, 6, 4} asks for hand slot 1 on board slot (6, 3) and has
 * the computer answer on (6, 4). Lesson 8's {-1, 746, 46} makes tutorialTurn copy c and r into
 * pointerX and pointerY, which puts the arrow at screen point (746, 46). Rows 0 to 19 follow the
 * course set out in tutorial.hpp: row 16 is the last game-screen lesson, rows 17 to 19 are for the
 * score screen, and row 19 is the one with "Finish". Lessons 13 and 15 give h values of -1 and 2
 * in the same way as lessons 8 and 2.
 */
#include "game/tutorial_data.hpp"

namespace orvalis {

// Each row is {element, score, owner}, in dealing order. Row 0 is blank, so tile n sits at index
// n. Because the array's size is tutorialTileCount + 1, a twenty-second row would not compile, and
// a missing row would be zero-filled, which makes a blank tile. Every dealt row has score 1 except
// row 3, which has 2. Owners are only 1 or 2.
const std::array<TutorialTileData, tutorialTileCount + 1> tutorialTiles{{
    {0, 0, 0}, {5, 1, 1}, {6, 1, 1}, {5, 2, 1}, {7, 1, 2}, {5, 1, 2}, {7, 1, 2},
    {9, 1, 1}, {9, 1, 2}, {7, 1, 1}, {6, 1, 2}, {6, 1, 1}, {5, 1, 2}, {7, 1, 1},
    {8, 1, 2}, {7, 1, 1}, {7, 1, 2}, {8, 1, 1}, {5, 1, 2}, {6, 1, 1}, {9, 1, 2},
}};

// Line breaks are the two characters backslash and n, as the dialog reads them.
const std::array<TTutorial, tutorialLessonCount + 1> tutorialLessons{{
    {u"", 0, 0, 0, 0, 0},
    {u"The object of Orvalis is to defeat your opponent by getting a higher score.\\n\\n"
     u"You score points by creating and destroying element tiles (indicated by the score number on "
     u"each tile).",
     0, 0, 0, 0, 0},
    {u"Let's start the game by placing a tile on the board.\\n\\n"
     u"Click on the highlighted wood tile in your hand, and place it on to the highlighted slot on "
     u"the board.",
     1, 6, 3, 6, 4},
    {u"Good. The yin player (black) has made his move as well (we are playing the Dragon style, so "
     u"players can "
     u"only place next to other tiles).\\n\\nLet's plan our moves so we score some points.",
     0, 0, 0, 0, 0},
    {u"Lesson 1 - Creating Elements\\n\\nLook at the Orvalis diagram in the top left. The green "
     u"arrows indicate "
     u"the creation cycle of the elements (called the Seng cycle):\\n\\nWood creates fire, fire "
     u"creates earth, "
     u"earth creates metal, metal creates water, and water creates wood.",
     0, 0, 0, 0, 0},
    {u"Creating elements requires three tiles of your colour to touch each other - two of these "
     u"tiles must be "
     u"the element that creates the third.\\n\\nSo to create fire, we need two wood tiles and a "
     u"fire tile. All "
     u"three tiles must be touching each other.",
     0, 0, 0, 0, 0},
    {u"Let's create the element of fire.\\n\\nPlace your fire tile on the highlighted slot next to "
     u"the wood tile "
     u"already in play.",
     2, 5, 4, 6, 5},
    {u"Good. We can now create fire by placing the remaining wood tile next to the fire and wood "
     u"tiles in "
     u"play.\\n\\nPlace the wood tile to create fire.",
     3, 5, 3, 7, 5},
    {u"Well done. We just scored 1 point for creating the element of fire.\\n\\nIf you look at the "
     u"score area, "
     u"you will notice that each player has their own row of scores showing how many points have "
     u"been scored "
     u"for creating and destroying each element.",
     -1, 746, 46, 0, 0},
    {u"Since we already have our wood tiles in place, let's create more fire by placing the fire "
     u"tile we have "
     u"just been dealt.",
     3, 5, 2, 6, 6},
    {u"Lesson 2 - Destroying Elements\\n\\nHave another look at the Orvalis diagram. The red "
     u"arrows indicate "
     u"the destruction cycle (called the Ko cycle):\\n\\nWater destroys fire, fire destroys metal, "
     u"metal "
     u"destroys wood, wood destroys earth, and earth destroys water.",
     0, 0, 0, 0, 0},
    {u"Destroying elements is similar to creating them, but we can only destroy elements belonging "
     u"to our "
     u"opponent.\\n\\nSo, to destroy our opponent's water tile, we need to place two earth tiles "
     u"next to it. "
     u"Again, all three tiles must be touching each other.\\n\\nPlace the first earth tile.",
     2, 5, 4, 8, 5},
    {u"OK, now we simply need to place our second earth tile so all three are touching.", 3, 5, 5,
     7, 6},
    {u"Good. You will notice that we have scored another point.\\n\\nThis time the score is the "
     u"second of the "
     u"two numbers to indicate the element was destroyed.",
     -1, 970, 46, 0, 0},
    {u"Lesson 3 \u0096 Transforming\\n\\nTransforming an element allows you to change it from yin "
     u"(black) to "
     u"yang (white), or vice versa.\\nTo transform an element tile, two elements of one colour "
     u"must be touching "
     u"the same element of the opposing colour.\\n\\nAs with creating and destroying, all three "
     u"tiles must be "
     u"touching each other.",
     0, 0, 0, 0, 0},
    {u"Transforming does not score any points, but it can be used to aid your strategy, or hinder "
     u"your "
     u"opponent's plans.\\n\\nWe already have one of our earth tiles next to our opponent's. Let's "
     u"place "
     u"another earth to transform the opponent's tile.",
     2, 6, 5, 6, 2},
    {u"Well done. There are other types of tile, but we'll explain those as you play your first "
     u"game.\\n\\n"
     u"Let's skip to the end of the game and look at how the scores work.",
     0, 0, 0, 0, 0},
    {u"Lesson 4 \u0096 Scoring\\n\\nAll the points scored for creating (Seng) and destroying (Ko) "
     u"are added up "
     u"to form the base score for each player.\\n\\nBonus points are awarded for balanced play.",
     0, 0, 0, 0, 0},
    {u"If, for a particular element, you have scored Seng and Ko, you score 1 extra point.\\n\\nIf "
     u"you have "
     u"Seng for each element, you score 2 bonus points. The same applies for Ko.\\n\\nIf you get "
     u"all these "
     u"bonuses, a further bonus point is awarded.",
     0, 0, 0, 0, 0},
    {u"That concludes the tutorial.\\n\\nYou can now have a go at playing a real game from the "
     u"main menu.",
     0, 0, 0, 0, 0},
}};

} // namespace orvalis
