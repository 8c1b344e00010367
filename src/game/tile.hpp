#pragma once
// TTile is one tile record: a board slot, a hand slot or a deck tile. A board
// record lives as long as its game and changes only through its fields; an
// empty slot is a record with owner 0. `action` is a mark that only lives
// during one resolution; `alpha` below 1 means the tile is fading off the
// board, from the millisecond-clock time `alphaDelay` on.
//
// TTile2 is a value copy of a board record with the column and row it came
// from (0, 0 for a position off the board): the neighbour look-up's result
// and the resolution's snapshot.
#include <cstdint>

namespace orvalis {

class TTile {
  public:
    int plr = 0;
    int element = 0;
    int score = 0;
    int x = 0;
    int y = 0;
    int action = 0;
    int valid = 0;
    float alpha = 1.0f;
    int32_t alphaDelay = 0;

    static TTile create(int element, int score, int owner);

    // Frame of the tile strip: kind, plus 15 for Yin, plus 5 for value 2.
    int frame() const;
    // Draws at (x, y), or at the tile's own position when x is below 0;
    // nothing for an empty record. Leaves the colour as the caller set it.
    int draw(int atX, int atY) const;
    // One frame of the fade at clock time now: once past alphaDelay the tile
    // fades within a second and then frees its slot. Clock times are compared
    // as signed differences, so the fade survives the clock's wrap.
    void updateFade(int32_t now);
};

class TTile2 : public TTile {
  public:
    int c = 0;
    int r = 0;
};

} // namespace orvalis
