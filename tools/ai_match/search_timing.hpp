#pragma once
// SearchTiming times every search of the seeded games. Each search's thread
// CPU time is recorded; the slowest positions are kept whole, so that they can
// be searched again on a quiet copy of the game and timed by median.
#include <array>
#include <cstdint>
#include <vector>

#include "game/game.hpp"

namespace orvalis {

struct SearchPosition {
    Board tiles{};
    Hands hand{};
    ScoreTable score{};
    BonusTable bonus{};
    std::array<int, 3> plrLevel{};
    int style = 0;
    int size = 0;
    int plr = 0;
    int64_t ns = 0; // the search's time in its game
};

class SearchTiming {
  public:
    // Runs the computer's search frame of g (cpuTurn(1) with cpuActive 1).
    void search(TGame& g);
    // The distribution and the slowest positions timed again.
    void report() const;

  private:
    static constexpr std::size_t kept = 40; // slowest positions timed again

    std::vector<int64_t> times;
    std::vector<SearchPosition> slowest; // at most `kept`, any order
    std::array<std::vector<int64_t>, 3> timesByMoveTiles;

    void keep(const SearchPosition& p);
};

} // namespace orvalis
