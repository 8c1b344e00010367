// The quick save: the game as a QuickSave record, the record as the file's
// bytes and back, and the checks that keep a damaged file out of a game.
#include "game/quick_save.hpp"

#include "game/codes.hpp"
#include "game/game.hpp"
#include "game/game_shell_link.hpp"
#include "kit/timer.hpp"
#include "kit/utils.hpp"

namespace orvalis {

namespace {

constexpr int fixedLength = 231; // everything but the deck triples
constexpr int maxDeck = 25;
constexpr int maxLength = fixedLength + 3 * 2 * maxDeck;
constexpr int solitaireStartTiles = 12;

// ---- game -> record ----

QuickSaveTile tileOf(const TTile& t) {
    return {t.plr, t.element, t.score};
}

QuickSave capture(const TGame& g) {
    QuickSave q;
    q.plrLevel = g.plrLevel;
    q.style = g.style;
    q.size = g.size;
    // A finished turn belongs to the side that moves next, so that the frame
    // between a landing and the next turn gives no side a second move.
    q.plr = g.nextTurn == 1 ? TGame::nextPlayer(g.plr) : g.plr;
    q.lastC = g.lastC;
    q.lastR = g.lastR;
    q.turnNum = g.turnNum;
    q.tutTileIndex = g.tutTileIndex;
    q.tutTextIndex = g.tuTGameTextIndex;
    q.yinCount = g.yinCount;
    // Until the game's fade-in ends the frame timer still counts the fade;
    // the clock of a continued game is waiting in `duration`.
    q.clock = g.fadeInDelay != 0 ? g.duration : timer->seconds;
    for (int r = 1; r <= boardRows; ++r) {
        for (int c = 1; c <= boardColumns; ++c) {
            const TTile& t = g.tiles[c][r];
            // A fading tile is as good as gone.
            if (t.alpha == 1.0f) q.board[c][r] = tileOf(t);
        }
    }
    for (int p = 1; p <= 2; ++p) {
        const int other = TGame::nextPlayer(p);
        QuickSave::Side& s = q.side[p];
        for (int i = 1; i <= 3; ++i)
            s.hand[i] = tileOf(g.hand[i][p]);
        for (int e = kindWood; e <= kindWater; ++e) {
            s.points[e - kindWood] = {g.score[e][p][p], g.score[e][other][p]};
        }
        for (const TTile& t : g.deck[p])
            s.deck.push_back(tileOf(t));
    }
    // A relocation in flight is stored undone: the lifted tile back on its
    // slot and the move tile in the hand. The game itself keeps the lift, so
    // the flight still lands what it carries.
    if (g.moveCpuTile && inRange(g.moveC, 1, boardColumns) && inRange(g.moveR, 1, boardRows) &&
        inRange(g.curTile, 1, 3)) {
        q.board[g.moveC][g.moveR] = tileOf(g.hand[g.curTile][g.plr]);
        q.side[g.plr].hand[g.curTile] = {g.plr, kindMove, 0};
    }
    return q;
}

// ---- record <-> bytes ----

void putTag(platform::Bank& out, const char* tag) {
    for (const char* c = tag; *c; ++c)
        out.push_back(uint8_t(*c));
}

void putTriple(platform::Bank& out, int a, int b, int c) {
    out.push_back(uint8_t(a));
    out.push_back(uint8_t(b));
    out.push_back(uint8_t(c));
}

// Reads from the bytes with a sticky failure: a read past the end, or a tag
// or value that is not what save writes, fails the whole file.
class Reader {
  public:
    explicit Reader(const platform::Bank& bytes) : bytes_(bytes) {}

    int byte() {
        if (pos_ >= bytes_.size()) {
            ok_ = false;
            return 0;
        }
        return bytes_[pos_++];
    }
    int byteIn(int lo, int hi) {
        int v = byte();
        check(inRange(v, lo, hi));
        return v;
    }
    int32_t int32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(byte()) << (8 * i);
        return static_cast<int32_t>(v);
    }
    void tag(const char* expected) {
        for (const char* c = expected; *c; ++c)
            check(byte() == uint8_t(*c));
    }
    QuickSaveTile ownedTile() { // owner first: board and hand
        QuickSaveTile t;
        t.owner = byteIn(0, 2);
        t.element = element();
        t.score = byteIn(0, 2);
        return t;
    }
    QuickSaveTile deckTile() { // owner last
        QuickSaveTile t;
        t.element = element();
        t.score = byteIn(0, 2);
        t.owner = byteIn(0, 2);
        return t;
    }
    void check(bool condition) { ok_ = ok_ && condition; }
    bool done() const { return ok_ && pos_ == bytes_.size(); }

  private:
    int element() {
        int e = byte();
        check(e == kindNone || inRange(e, kindOrvalis, kindWater));
        return e;
    }

    const platform::Bank& bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// ---- record -> game ----

TTile deckTileOf(const QuickSaveTile& t) {
    return TTile::create(t.element, t.score, t.owner);
}

void apply(TGame& g, const QuickSave& q) {
    g.plrLevel[1] = q.plrLevel[1];
    g.plrLevel[2] = q.plrLevel[2];
    g.style = q.style;
    g.size = q.size;
    g.plr = q.style == styleSolitaire ? yang : q.plr;
    g.lastC = q.lastC;
    g.lastR = q.lastR;
    g.turnNum = q.turnNum;
    g.tutTileIndex = q.tutTileIndex;
    g.tuTGameTextIndex = q.tutTextIndex;
    g.yinCount = q.yinCount;
    g.duration = q.clock;
    for (int r = 1; r <= boardRows; ++r) {
        for (int c = 1; c <= boardColumns; ++c) {
            const QuickSaveTile& t = q.board[c][r];
            g.setBoardTile(c, r, t.owner, t.element, t.score, 0);
            g.tiles[c][r].alpha = 1.0f;
        }
    }
    for (int p = 1; p <= 2; ++p) {
        const int other = TGame::nextPlayer(p);
        const QuickSave::Side& s = q.side[p];
        for (int i = 1; i <= 3; ++i) {
            g.setHandTile(i, p, s.hand[i].owner, s.hand[i].element, s.hand[i].score);
            g.hand[i][p].x = layout::handSlotX(i, g.handX);
            g.hand[i][p].y = g.handY;
        }
        for (int e = kindWood; e <= kindWater; ++e) {
            g.score[e][p][p] = s.points[e - kindWood][0];
            g.score[e][other][p] = s.points[e - kindWood][1];
        }
        g.deck[p].clear();
        for (const QuickSaveTile& t : s.deck)
            g.deck[p].push_back(deckTileOf(t));
        g.deckSize[p] = static_cast<int>(s.deck.size());
    }
    // Bonuses are not stored; derived from the points, they are right from the first frame.
    g.calculateBonuses();

    g.nextTurn = 0;
    bool twoHumans = g.plrLevel[1] == levelHuman && g.plrLevel[2] == levelHuman;
    if (twoHumans && gameShell->playerPrompt) g.showPrompt = 1;
    if (g.plrLevel[g.plr] == levelHuman && g.style == styleTutorial) g.getLesson(0);
    g.setValidTiles();
}

} // namespace

platform::Bank encodeQuickSave(const QuickSave& q) {
    platform::Bank out;
    out.reserve(fixedLength + 3 * (q.side[1].deck.size() + q.side[2].deck.size()));
    putTag(out, "GAME");
    for (int v : {q.plrLevel[1], q.plrLevel[2], q.style, q.size, q.plr, q.lastC, q.lastR, q.turnNum,
                  q.tutTileIndex, q.tutTextIndex, q.yinCount})
        out.push_back(uint8_t(v));
    const uint32_t clock = static_cast<uint32_t>(q.clock);
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(clock >> (8 * i)));
    putTag(out, "TILE");
    for (int r = 1; r <= boardRows; ++r)
        for (int c = 1; c <= boardColumns; ++c)
            putTriple(out, q.board[c][r].owner, q.board[c][r].element, q.board[c][r].score);
    for (int p = 1; p <= 2; ++p) {
        const QuickSave::Side& s = q.side[p];
        putTag(out, p == 1 ? "PLR1" : "PLR2");
        for (int i = 1; i <= 3; ++i)
            putTriple(out, s.hand[i].owner, s.hand[i].element, s.hand[i].score);
        putTag(out, "SCOR");
        for (const auto& pair : s.points) {
            out.push_back(uint8_t(pair[0]));
            out.push_back(uint8_t(pair[1]));
        }
        putTag(out, "DECK");
        out.push_back(uint8_t(s.deck.size()));
        for (const QuickSaveTile& t : s.deck)
            putTriple(out, t.element, t.score, t.owner);
    }
    return out;
}

std::optional<QuickSave> decodeQuickSave(const platform::Bank& bytes) {
    if (bytes.size() < size_t(fixedLength) || bytes.size() > size_t(maxLength)) return std::nullopt;
    Reader in(bytes);
    QuickSave q;
    in.tag("GAME");
    q.plrLevel[1] = in.byteIn(levelHuman, 4);
    q.plrLevel[2] = in.byteIn(levelHuman, 4);
    q.style = in.byteIn(styleTutorial, styleSolitaire);
    q.size = in.byteIn(deckSmall, deckLarge);
    q.plr = in.byteIn(yang, yin);
    q.lastC = in.byteIn(0, boardColumns);
    q.lastR = in.byteIn(0, boardRows);
    q.turnNum = in.byte();
    q.tutTileIndex = in.byteIn(1, tutorialTileCount);
    q.tutTextIndex = in.byteIn(0, tutorialLessonCount);
    q.yinCount = in.byteIn(0, solitaireStartTiles);
    q.clock = in.int32();
    in.check(q.clock >= 0);
    in.tag("TILE");
    for (int r = 1; r <= boardRows; ++r) {
        for (int c = 1; c <= boardColumns; ++c) {
            q.board[c][r] = in.ownedTile();
            if (!isBoardSlot(c, r)) in.check(q.board[c][r] == QuickSaveTile{});
        }
    }
    for (int p = 1; p <= 2; ++p) {
        QuickSave::Side& s = q.side[p];
        in.tag(p == 1 ? "PLR1" : "PLR2");
        for (int i = 1; i <= 3; ++i)
            s.hand[i] = in.ownedTile();
        in.tag("SCOR");
        for (auto& pair : s.points) {
            pair[0] = in.byte();
            pair[1] = in.byte();
        }
        in.tag("DECK");
        int n = in.byteIn(0, maxDeck);
        for (int i = 0; i < n; ++i)
            s.deck.push_back(in.deckTile());
    }
    if (!in.done()) return std::nullopt;
    return q;
}

std::optional<QuickSave> readQuickSave(const std::string& path) {
    platform::StreamRef file = platform::openRead(path);
    if (!file) return std::nullopt;
    const int64_t length = file->size();
    // Anything longer than the largest valid file is refused unread.
    if (length < fixedLength || length > maxLength) return std::nullopt;
    platform::Bank bytes(static_cast<size_t>(length));
    if (file->read(bytes.data(), bytes.size()) != bytes.size() || file->failed())
        return std::nullopt;
    return decodeQuickSave(bytes);
}

bool quickSaveReadable() {
    return readQuickSave().has_value();
}

int TGame::save() {
    if (scoreMode == 1 || mpType == mpNetwork) return 0;
    // A human's held lift is put back for good, as leaving the game would.
    // Once the turn is over the lifted tile has been placed, and nothing is held.
    if (!moveCpuTile && nextTurn == 0) restoreTileMove(curTile);
    const platform::Bank bytes = encodeQuickSave(capture(*this));
    platform::StreamRef file = platform::openWrite(quickSaveFile);
    if (!file) return 0;
    file->write(bytes.data(), bytes.size());
    file->commit();
    return 0;
}

int TGame::load() {
    if (std::optional<QuickSave> q = readQuickSave()) apply(*this, *q);
    return 0;
}

} // namespace orvalis
