/*
 * Plays reproducible games of the computer against itself for ai_match and the digest test.
 * playGame seeds the platform's random numbers and builds a fresh TGame. It then steps the game a
 * frame at a time until scoring begins or the frame limit is reached. Each frame either lands a
 * pending flight at once, starts a new turn, or runs a computer frame through the optional hooks.
 * playPairGame derives each game's seed and alternates the sides, while ChoiceDigest folds each
 * search's choice and its move list into one 64-bit value. The global moveList is the only object
 * the games share.
 */
#include "seeded_match.hpp"

#include <memory>

#include "game/computer_opponent.hpp"
#include "game/spark.hpp"
#include "game/yin_yang.hpp"
#include "platform/os.hpp"

namespace orvalis {

namespace {

constexpr int frameLimit = 20000; // far beyond any real game; guards a stuck loop

// Created and destroyed tiles leave the board once their fade is over; the
// next turn only begins after the effects, which outlast every fade.
void endEffects(TGame& g) {
    // Every spark and yin-yang effect is discarded each frame, so no turn waits on them.
    TSpark::destroyAll();
    TYinYang::destroyAll();
    for (int r = 1; r <= boardRows; ++r)
        for (int c = 1; c <= boardColumns; ++c) {
            TTile& t = g.tiles[c][r];
            // Two seconds past its start, any fade is over.
            if (t.plr != noPlayer && t.alpha < 1.0f)
                t.updateFade(platform::clockDiff(t.alphaDelay, -2000));
        }
}

// The seed depends only on its five inputs, so the same options replay the same game. Each value
// is folded in with an xor, a multiply and an add.
uint32_t gameSeed(uint32_t base, int style, int a, int b, int i) {
    uint32_t h = base * 2654435761u;
    for (int v : {style, a, b, i})
        h = (h ^ uint32_t(v)) * 2246822519u + 374761393u;
    return h;
}

} // namespace

MatchResult playGame(int style, int size, int levelYang, int levelYin, uint32_t seed,
                     const SearchHook& search, const ChoiceHook& chosen) {
    platform::seedRandom(seed);
    // The move list is created on the first game only and then reused, and ChoiceDigest::add reads
    // it after each search.
    if (!moveList) moveList = std::make_shared<TMoveList>();
    auto g = std::make_shared<TGame>();
    g->style = style;
    g->size = size;
    g->plrLevel[yang] = levelYang;
    g->plrLevel[yin] = levelYin;
    g->setUpGame();
    for (int frame = 0; frame < frameLimit && g->scoreMode == 0; ++frame) {
        endEffects(*g);
        // The valid slots are recomputed once whenever a turn asks for it, before the computer
        // searches.
        if (g->checkSlots != 0) {
            g->setValidTiles();
            g->checkSlots = 0;
        }
        // A pending flight goes first, then a new turn, then the computer's frame.
        if (g->moveCpuTile) {
            g->cpuBezPos = 1.0f; // no animation: land at once
            g->cpuMoveTile();
        } else if (g->nextTurn) {
            g->newTurn();
        } else {
            // cpuActive is read before the call, so chosen fires for exactly the frames that began
            // as searches, whatever cpuTurn leaves behind.
            const bool searching = g->cpuActive == 1;
            if (searching && search)
                search(*g);
            else
                g->cpuTurn(1);
            if (searching && chosen) chosen(*g);
        }
    }
    // A game stopped by frameLimit reports its scores so far with finished set to false.
    return MatchResult{g->getScore(yang, 1), g->getScore(yin, 1), g->scoreMode == 1};
}

void ChoiceDigest::add(const TGame& g) {
    // The fields of every surviving candidate go in as well as the chosen tile and its target. A
    // change in ratings therefore alters the digest even when the same move is picked.
    ++count;
    mix(g.curTile);
    mix(g.cpuC);
    mix(g.cpuR);
    mix(g.moveC);
    mix(g.moveR);
    mix(static_cast<int>(moveList->size()));
    for (const TMove& m : *moveList)
        for (int v : {m.hand, m.c, m.r, m.rating, m.score, m.mc, m.mr})
            mix(v);
}

// Takes the four bytes of v, low byte first, and xors each in before multiplying by the 64-bit FNV
// prime; for example, -1 feeds four 0xff bytes.
void ChoiceDigest::mix(int v) {
    for (int i = 0; i < 4; ++i) {
        digest ^= uint8_t(uint32_t(v) >> (8 * i));
        digest *= 1099511628211ull;
    }
}

std::vector<StrengthPair> strengthPairs() {
    std::vector<StrengthPair> out;
    // b starts at a, so each pair appears once with the weaker first, and equal strengths also
    // meet.
    for (int a = levelNovice; a <= levelMaster; ++a)
        for (int b = a; b <= levelMaster; ++b)
            out.push_back({a, b});
    return out;
}

PairResult playPairGame(int style, int size, StrengthPair p, int i, uint32_t seed,
                        const SearchHook& search, const ChoiceHook& chosen) {
    // Game 3, for example, is odd, so a plays Yin and its score is taken from r.yin.
    const bool aIsYang = i % 2 == 0;
    const MatchResult r = playGame(style, size, aIsYang ? p.a : p.b, aIsYang ? p.b : p.a,
                                   gameSeed(seed, style, p.a, p.b, i), search, chosen);
    // yangWon needs a strictly higher Yang score, so a tie is not a Yang win.
    return PairResult{aIsYang ? r.yang : r.yin, aIsYang ? r.yin : r.yang, r.yang > r.yin,
                      r.finished};
}

uint64_t choiceDigest(const std::vector<int>& styles, int size, int games, uint32_t seed) {
    ChoiceDigest digest;
    const auto add = [&](const TGame& g) { digest.add(g); };
    // Uses the same order and seeds as ai_match with no search hook, so the value equals the
    // digest ai_match prints for the same options.
    for (int style : styles)
        for (const StrengthPair& p : strengthPairs())
            for (int i = 0; i < games; ++i)
                playPairGame(style, size, p, i, seed, {}, add);
    return digest.value();
}

} // namespace orvalis
