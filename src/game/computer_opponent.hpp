#pragma once
// The computer opponent's candidate moves. TMove is one candidate of the
// search in progress; TMoveList keeps them in the order the search finds them
// (hand slot, then lifted tile, then target, each in row-major order), and the
// final random draw counts in that order. The list's capacity covers the
// largest search the rules allow and is reserved once, so the search never
// allocates; removals keep the order and visit every record exactly once, in
// order, because the filters draw random numbers as they walk.
#include <cassert>
#include <cstddef>
#include <memory>
#include <vector>

namespace orvalis {

struct TMove {
    int hand = 0; // hand slot 1..3 of the tile to play
    int c = 0;    // target slot
    int r = 0;
    int rating = 0; // higher is better
    int score = 0;  // the mover's score gain
    int mc = 0;     // own tile lifted by a move tile, 0, 0 for none
    int mr = 0;

    // Appends to moveList. The score comes before the rating, unlike the fields.
    static int Create(int hand, int c, int r, int score, int rating, int mc, int mr);
    static int destroyAll();
};

class TMoveList {
  public:
    // Three move tiles in hand, each lifting any of 45 tiles and trying 45 slots.
    static constexpr std::size_t capacity = 3 * 45 * 45;

    TMoveList() { moves.reserve(capacity); }

    void add(const TMove& m) {
        assert(moves.size() < capacity);
        moves.push_back(m);
    }
    void clear() { moves.clear(); }
    std::size_t size() const { return moves.size(); }
    bool empty() const { return moves.empty(); }
    const TMove& operator[](std::size_t i) const { return moves[i]; }
    std::vector<TMove>::const_iterator begin() const { return moves.begin(); }
    std::vector<TMove>::const_iterator end() const { return moves.end(); }

    // Walks the list once in order and removes the records for which drop is true.
    template <class Drop> void removeIf(Drop drop) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < moves.size(); ++i)
            if (!drop(moves[i])) moves[kept++] = moves[i];
        moves.resize(kept);
    }

  private:
    std::vector<TMove> moves;
};

// Shared object, created by the start-up. A game driven without the start-up
// (tests, tools) gets it on its first search.
inline std::shared_ptr<TMoveList> moveList;

} // namespace orvalis
