#pragma once
// Seeded games of the computer against itself, headless and without
// animation, with no shared object but the move list. A turn runs as the
// game screen runs it: valid slots, the computer's two frames, the flight
// landed at once with its placement and resolution, and the effects and
// fades taken as ended before the next turn. ai_match measures strength with
// them; the choice digest pins every choice the search makes in them.
#include <cstdint>
#include <functional>
#include <vector>

#include "game/game.hpp"

namespace orvalis {

struct MatchResult {
    int yang = 0, yin = 0;
    bool finished = false;
};

// One seeded game; search, when given, runs each search frame (cpuTurn(1)
// with cpuActive 1) in place of the game; chosen is called after every
// search frame.
using SearchHook = std::function<void(TGame&)>;
using ChoiceHook = std::function<void(const TGame&)>;
MatchResult playGame(int style, int size, int levelYang, int levelYin, uint32_t seed,
                     const SearchHook& search = {}, const ChoiceHook& chosen = {});

// The pairs of strengths Novice..Master, each pair once, weaker first.
struct StrengthPair {
    int a, b;
};
std::vector<StrengthPair> strengthPairs();

// Game i of a pair in a style, from the seed: sides alternate, a playing
// Yang in the even games and Yin in the odd.
struct PairResult {
    int a = 0, b = 0; // their scores
    bool yangWon = false, finished = false;
};
PairResult playPairGame(int style, int size, StrengthPair p, int i, uint32_t seed,
                        const SearchHook& search = {}, const ChoiceHook& chosen = {});

// Every choice with the survivors it was drawn from, in one FNV-1a digest.
class ChoiceDigest {
  public:
    void add(const TGame& g);
    uint64_t value() const { return digest; }
    int choices() const { return count; }

  private:
    uint64_t digest = 14695981039346656037ull;
    int count = 0;
    void mix(int v);
};

// The digest of every choice in `games` seeded games per pair of strengths
// in each style, played as ai_match plays them.
uint64_t choiceDigest(const std::vector<int>& styles, int size, int games, uint32_t seed);

} // namespace orvalis
