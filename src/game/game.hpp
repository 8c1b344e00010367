#pragma once
// TGame: one game, from set-up to its end. It holds the board (`tiles`,
// columns 1..8 by rows 1..6; column 8 of the even rows has no slot and keeps
// x = 0), both hands (slots 1..3 per side), both decks, the Seng and Ko points
// and bonuses, the turn state and the tutorial's script. Index 0 of every
// board, hand, side and element table is unused, so indices read as the
// game's codes.
//
// The resolution (checkTiles) runs in two modes: visual 1 is a real move with
// messages, effects and bonuses; visual 0 is the computer's trial, which
// changes only owners, fades, points and counters and allocates nothing, so
// that thousands of trials with backupBoard / restoreBoard fit in one frame.
//
// What the game may assume of the shared objects. The rules (set-up, decks,
// placing, resolution, scores), the computer's search and the turns of a
// local game (newTurn, cpuTurn, a flight's landing, passTurn, endGame) also
// run with no shared object but `moveList`: tools and benchmarks play whole
// games so. Where they would show or ask the shell something, they ask
// onScreen() once, at that boundary (showEffect, the end of the game's shell
// part); a click (the kit's playClick) asks for the sound set itself, which
// only the start-up makes. The screen's parts are left out off screen, the rules
// never. Everything else runs on screen only, where the system object and
// every shared object the start-up makes before it exist, and tests none of
// them: the game and score screens, the tutorial's lessons, a tile's flight
// and drawing, the effects, TGame::create, and every path of a network game
// (which has the link). What may be missing there is what the image or sound
// set has not loaded, `toolTip`, `velomar` and `game`.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/codes.hpp"
#include "game/layout.hpp"
#include "game/tile.hpp"
#include "game/tutorial_data.hpp"
#include "platform/gfx.hpp"
#include "platform/text.hpp"

namespace orvalis {

class TMessageQueue;
class TTurnData;
class TDialog;
class TChat;

using Board = std::array<std::array<TTile, boardRows + 1>, boardColumns + 1>; // [column][row]
using Hands = std::array<std::array<TTile, 3>, 4>;                            // [slot][side]
using ScoreTable = std::array<std::array<std::array<int, 3>, 3>, 10>; // [element][kind][side]
using BonusTable = std::array<std::array<int, 3>, 10>;                // [row][side]

class TGame final {
  public:
    // Builds a game and sets it up for its first turn; style 5 continues the
    // quick save. The shell keeps the result in the shared `game`.
    static std::shared_ptr<TGame> create(int style, int size, int level1, int level2, int mpType);
    // Whether the shared objects exist (the note above): the system object does.
    static bool onScreen();

    TGame();
    ~TGame();
    TGame(const TGame&) = delete;
    TGame& operator=(const TGame&) = delete;

    // Set-up: decks, the style's start, the tutorial tables, the first turn,
    // then the board background. setUpGame is everything but the background,
    // which needs the media pack.
    int initialise();
    int setUpGame();
    int loadBackground();

    int setBoardTile(int c, int r, int owner, int element, int score, int clearTarget);
    int setHandTile(int slot, int p, int owner, int element, int score);
    TTile2 getNeighbour(int c, int r, int n) const;
    static int nextPlayer(int p) { return p + 1 <= 2 ? p + 1 : 1; }

    // Turns.
    int newTurn();
    int dealHand();
    TTile pullTile(int p, int anyTile);
    int setValidTiles();
    int validateTile(int c, int r);
    // A local side that cannot place any tile passes (newTurn finds it; the
    // computer passes too when its search finds no move); two passes in a row
    // end the game. hasLegalPlacement refreshes the valid slots as it tests.
    bool hasLegalPlacement();
    int passTurn();
    // A pass is told in the floating messages ("Yang passes: no tile can be
    // placed."), and the next turn waits while that line is still to come or
    // fading in, so that a human sees why the turn moved on.
    static Text passLine(int side);
    bool passLineWaiting() const;
    // The first turn of a game continued from the quick save: once its
    // fade-in has ended, the end and pass tests with which newTurn opens a
    // turn, on the continued board and hand.
    int resumeTurn();

    // Placing.
    int placeTileElement(int c, int r, int slot);
    int placeTileYinyang(int c, int r, int visual);
    int placeTileMove(int c, int r, int slot, int sound);
    int restoreTileMove(int slot);
    int returnToHand();
    // The rules of the three placements outside the tutorial's own: a tile
    // goes on a valid slot, a yin-yang tile flips any owned tile, a move tile
    // lifts one of the mover's own.
    bool mayPlaceElement(int c, int r) const { return tiles[c][r].valid != 0; }
    bool mayFlip(int c, int r) const { return tiles[c][r].plr != noPlayer; }
    bool mayLift(int c, int r) const { return tiles[c][r].plr == plr; }

    // A turn received from the peer (remote_turn.cpp): whether its counter
    // comes in order and in the sender's turn, whether the sender's side may
    // play it now by the rules above and the valid slots, and the hang-up
    // that ends the game on both sides when it may not; and whether a turn
    // taken from the peer is still to fly, flying or resolving.
    bool remoteTurnInOrder(int counter) const;
    bool remoteTurnLegal(const TTurnData& t);
    int refuseRemoteTurn();
    void countRemoteTile(const TTurnData& t);
    bool remoteTurnUnplayed() const;
    // Ends every tile's fade at once (a network turn's start).
    void endFades();
    // How many tiles of a kind and value each side's deck holds.
    int deckCount(int kind, int value) const;

    // Resolution.
    int checkTiles(int c, int r, int visual);
    int checkTileSet(int c, int r, int visual, int pass, int depth);
    int checkTileSet2(int c, int r, int visual, int pass, int depth, int favourMover);
    int getFreeSlots(int c, int r, int n) const;

    // Scores.
    int calculateBonuses();
    int getScore(int side, int withBonus) const;
    int getScoreDifference() const;

    // The computer's trials: board, points and bonuses saved and put back.
    int backupBoard();
    int restoreBoard();

    // The computer opponent (computer_opponent.cpp): one frame of its turn,
    // the search filling moveList, the rating of one trial, the strength's
    // filters, and the hand-over of the chosen move to the flying tile.
    int cpuTurn(int search);
    int doMoves();
    int checkMoves(int slot, int mc, int mr, int minRating);
    int getTileRating(int c, int r, int slot);
    int calcMoves();
    int filterMoves();
    int setTileMovement(int c, int r, int mc, int mr, int e, int s);

    int removeDialog();

    // The quick save "quicksave.dat" (quick_save.cpp): save writes it unless
    // the game has ended or is a network game; load applies a file that passed
    // every check, and leaves the game as set up otherwise.
    int save();
    int load();

    // The tutorial's lessons (tutorial.cpp): one frame of the human's
    // tutorial turn, and the lesson dialog, advanced or shown again.
    int tutorialTurn();
    int getLesson(int advance);

    // The flight of a tile that this computer's human does not place
    // (flying_tile.cpp): one frame of it, or its landing and resolution.
    int cpuMoveTile();

    // The game screen (game_screen.cpp): the frame's routine, its drawing
    // with the human's clicks, the arrow, the human's and the peer's turns,
    // and whether the screen may be left for a status.
    int gameScreen();
    int drawGameScreen();
    int drawArrow();
    int humanTurn();
    int networkTurn();
    int quitGame(int status);
    // The game buttons down the right edge, top first. A button's number is
    // also its first frame in gfx->gameButImg and its tip in gameMenuItems.
    enum GameButton { mainMenuButton, slotsButton, lastMoveButton, helpButton };

    // The end of the game (end_game.cpp) and the score screen
    // (score_screen.cpp); getPlayerType names a side's kind on it.
    int endGame();
    int scoreScreen();
    Text getPlayerType(int level, int bracket) const;

    // The current lesson, or null when the index lies outside the table.
    TTutorial* currentLesson();

    int diagX = 0; // where the game's dialogs stand
    int diagY = 0;
    std::array<int, 3> plrLevel{}; // by side: its player type (levelRemote .. levelMaster)
    int style = styleTutorial;
    int size = deckSmall;
    int mpType = mpLocal; // local or network game
    int fadeInDelay = 2;
    int boardX = layout::boardX;
    int boardY = layout::boardY;
    int handX = layout::handX;
    int handY = layout::handY;
    Board tiles{};
    Board tiles2{}; // backupBoard's copy for the computer's trials
    Hands hand{};
    ScoreTable score{};
    BonusTable bonus{};
    ScoreTable score2{}; // the scores and bonuses at backupBoard
    BonusTable bonus2{};
    int yinCount = 1; // Solitaire: yin tiles left on its start slots
    std::array<int, 5> scorePosX = layout::scoreBandX;
    int duration = 0; // whole seconds of game clock, fixed at the end
    int plr = 0;      // the side to move
    int curTile = 0;  // the hand slot held, 0 none
    int turnNum = 0;
    int nextTurn = 1;   // a new turn begins once the effects are over
    int checkSlots = 1; // mark the valid slots again: 1 after the effects, 2 at once
    int showSlots = 0;  // the valid-slot marks are on
    int showLast = 0;   // the last move's mark is on
    std::array<std::vector<TTile>, 3> deck{};
    std::array<int, 3> deckSize{};
    int moveC = 0; // a move tile's source slot
    int moveR = 0;
    int lastC = 0; // the last move's slot
    int lastR = 0;
    int changeCount = 0;
    int showPrompt = 0;
    int scoreMode = 0; // 1 once the game has ended
    std::shared_ptr<TMessageQueue> messageQ;
    std::shared_ptr<TTurnData> turnData;
    int dataID = 0; // counter of the last turn sent to the peer
    // The tiles the peer has played from its hand, by kind and value: it can
    // play no more of one than its deck holds.
    std::array<std::array<int, 3>, 10> remoteTilesPlayed{};
    std::shared_ptr<TDialog> netDialog;
    std::shared_ptr<TChat> chat;
    int chatMode = 0;     // the chat panel is open
    int scoreXOffset = 0; // the score panel's shift, for a network game
    int plrMe = 0;        // this copy's side in a network game
    std::shared_ptr<TDialog> quitDialog;
    int quitConfirmed = 0;
    int quitStatus = statusStartUp; // the screen asked for while the quit dialog is open
    std::vector<TTile> tutTiles;
    int tutTileIndex = 1;
    std::vector<TTutorial> tuTGameText;
    int tuTGameTextIndex = 0;
    std::shared_ptr<TDialog> tutDialog;
    int pointerX = 0;
    int pointerY = 0;
    int handPointer = 0;
    float arrowColour = 208.0f;
    int arrowInc = 1;
    float arrowPosOffset = 0.0f;
    float arrowX = 0.0f;
    float arrowY = 0.0f;
    int currentScore = 0;
    int highestScore = 0;
    int lowestScore = 0;
    int highestRating = 0;
    int lowestRating = 0;
    int bonusScore = 0;
    int transformCount = 0;
    int cpuActive = 0; // the computer's search has begun this turn
    int yinYangPlaced = 0;
    // A computer's or the peer's tile in flight: its target slot, start, position,
    // the curve's control point and the share of the way flown (0 to 1).
    int moveCpuTile = 0;
    int cpuC = 0;
    int cpuR = 0;
    int cpuStartX = 0;
    int cpuStartY = 0;
    int cpuX = 0;
    int cpuY = 0;
    int cpuBezX = 0;
    int cpuBezY = 0;
    float cpuBezPos = 0.0f;
    platform::ImageRef bgImg;
    platform::ImageRef score_overlay;

    // Consecutive passes, and whether the turn now ending was one.
    int passCount = 0;
    int passing = 0;
    // Continued from the quick save; resumeTurn has not run yet.
    int resumed = 0;

  private:
    // What a turn shows, only on screen: a resolved tile's effect (sparks for
    // a creation or destruction, the yin-yang sign for a tile turned by a
    // transform or a flip).
    static void showEffect(const TTile& t, int action);

    // gameScreen's parts (game_screen.cpp), in its order.
    void advanceFadeIn();
    void dispatchTurn();
    void updateNetworkDialogs();
    // The game screen's parts (game_screen.cpp), as drawGameScreen runs
    // them; level is the mover's level as the frame began. The "update"
    // parts also take their clicks, in drawing order.
    void pulseArrow();
    void aimArrowAt(const TTile& t);
    void drawBackground() const;
    void drawSolitaireStatus() const;
    void drawMoverStatus(int level) const;
    void drawScoreTable() const;
    void drawScoreRow(int p, int y) const;
    void drawTurnLine(int level) const;
    void updateGameButtons();
    int gameButtonFrame(int i, bool pressed, bool network) const;
    void pressGameButton(int i, bool network);
    void updateBoard(int level, const TTutorial* lesson);
    void drawSlotMarker(const TTile& t) const;
    void drawBoardTile(int c, int r, int heldKind, bool humanHere, const TTutorial* lesson) const;
    void placeHeldTile(int c, int r, int heldKind);
    // In a connected network game: the placed turn into the game slots.
    void writePlacedTurn(int c, int r);
    void updateHands(int level, const TTutorial* lesson);
    void updateTurnPrompt();
    void updateHumanHand(const TTutorial* lesson);

    // scoreScreen's parts (score_screen.cpp).
    void drawScoreSheet() const;
    void updateNetworkScoreOptions();

    void buildDecks();
    // Solitaire: the Yin tiles left on the twelve start slots.
    void countYinTiles();
    // After the quick save is loaded: the mover's deal, then resumeTurn waits.
    void continueTurn();
    // The end and pass tests of a turn's start; false when the game ended or
    // the side passed.
    bool turnGoesOn(int inHand);
    bool isTutorialTarget(int c, int r);
    // Whether (c, r) is valid once the mover's tile at (mc, mr) is lifted; the board is left as
    // found.
    bool validAfterLift(int c, int r, int mc, int mr);

    // checkTileSet2's three rule families, each on the triangle of the
    // snapshot's centre and its neighbours k and k2, all three owned.
    void transformTriangle(const TTile2 (&snap)[7], int k, int k2, int favoured, int visual,
                           int depth);
    void sengTriangle(const TTile2 (&snap)[7], int k, int k2);
    void koTriangle(const TTile2 (&snap)[7], int k, int k2);
    // getTileRating's parts, in its order: the placed tile's own owner, the
    // hand factor w (and y, the other yin-yang tiles), the free-slot factor f
    // (which rates the free slots itself), and one occupied neighbour k.
    int placedTileRating(const TTile& t);
    void handFactor(int slot, int& w, int& y) const;
    int freeSlotFactor(int c, int r, int slot, int w, int& rating) const;
    int neighbourRating(int c, int r, int k, const TTile& t, const TTile2& nb, int w, int y, int f);
};

// Neighbour n (1..6, clockwise from the right) of slot (c, r); no bounds test.
void neighbourPosition(int c, int r, int n, int& nc, int& nr);

// "bg_" + the style's name + ".jpg"; the tutorial and any unknown style use the Dragon board.
std::string backgroundEntry(int style);

// Shared object: the last game; empty until one is created.
inline std::shared_ptr<TGame> game;

} // namespace orvalis
