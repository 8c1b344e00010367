#pragma once
// Where the game's things stand on the screen: the board's slots, the hand,
// the score band and the score table. The game places and hit-tests them
// here, and the generator paints the plain areas beneath them from the same
// figures, so a picture and the game cannot drift apart.
#include <array>

#include "game/codes.hpp"
#include "platform/screen.hpp"

namespace orvalis::layout {

// Slot centres: even rows sit half a step to the right, one slot shorter.
inline constexpr int boardX = 151;
inline constexpr int boardY = 238;
inline constexpr int slotStepX = 103;
inline constexpr int slotStepY = 90;
inline constexpr int evenRowShift = 52;

constexpr int slotX(int c, int r, int originX = boardX) {
    return originX + slotStepX * (c - 1) + (r % 2 == 0 ? evenRowShift : 0);
}
constexpr int slotY(int r, int originY = boardY) {
    return originY + slotStepY * (r - 1);
}

// The three hand slots in the top band, numbered 1 to 3.
inline constexpr int handX = 230;
inline constexpr int handY = 94;
inline constexpr int handStepX = 106;

constexpr int handSlotX(int s, int originX = handX) {
    return originX + handStepX * (s - 1);
}

// The running Seng scores in the top band, one per element from wood.
inline constexpr std::array<int, 5> scoreBandX = {629, 695, 762, 830, 897};

// The round background of the score, high-score, credits and help screens:
// its gold rim's centre and radius, and the fine ring just inside the rim.
// Whatever a screen sets on it stays within that ring.
namespace circle {

inline constexpr int centreX = 512;
inline constexpr int centreY = 430;
inline constexpr int radius = 330;
inline constexpr int innerRing = 318;

} // namespace circle

// The score screen's table: Seng, Ko and Bonus columns for each side, Yin's
// a fixed distance right of Yang's; a row per element, then the sums, the
// all-five bonus and the total, which stands in the Ko column.
namespace score_table {

inline constexpr int sideOffset = 193;
inline constexpr std::array<int, 4> columnEdges = {378, 422, 466, 530}; // Yang's side
inline constexpr std::array<int, 9> rowLines = {247, 286, 325, 364, 403, 445, 485, 520, 553};
inline constexpr int elementRowTop = 252;
inline constexpr int elementRowStep = 39;
inline constexpr int sumRowTop = 455;
inline constexpr int allFiveRowTop = 490;
inline constexpr int totalRowTop = 525;

constexpr int sideLeft(int p) {
    return p == yang ? 0 : sideOffset;
}
// The centre of column i (0 Seng, 1 Ko, 2 Bonus) on side p.
constexpr int columnCentre(int i, int p) {
    return sideLeft(p) + (columnEdges[size_t(i)] + columnEdges[size_t(i) + 1]) / 2;
}
constexpr int elementRowTopOf(int e) {
    return elementRowTop + elementRowStep * (e - kindWood);
}

} // namespace score_table

} // namespace orvalis::layout
