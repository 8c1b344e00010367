// Turns: the side to move, dealing from the decks, the end of the game, the
// pass of a side that cannot place, and the valid slots of each style. A
// turn continued from the quick save opens with the same end and pass tests
// as one begun by newTurn.
#include "game/game.hpp"
#include "game/game_shell_link.hpp"
#include "kit/dialog.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/message_queue.hpp"
#include "kit/text_tables.hpp"
#include "kit/utils.hpp"
#include "net/multiplayer.hpp"
#include "platform/os.hpp"

namespace orvalis {

namespace {

bool isSolitaireStartSlot(int c, int r) {
    return r % 2 == 0 && c % 2 == 1 && c <= 7;
}

} // namespace

int TGame::newTurn() {
    if (scoreMode == 1) {
        // An ended game shown again gets no further turn.
        nextTurn = 0;
        return 0;
    }
    if (!passing) passCount = 0;
    passing = 0;

    removeDialog();
    nextTurn = 0;
    checkSlots = 1;
    cpuActive = 0;
    curTile = 0;
    moveC = 0;
    moveR = 0;
    if (mpType == mpNetwork) endFades();

    if (style == styleSolitaire) {
        plr = yang;
        countYinTiles();
    } else {
        plr = nextPlayer(plr);
    }

    if (!turnGoesOn(dealHand())) return 0;

    bool twoHumans = plrLevel[1] == levelHuman && plrLevel[2] == levelHuman;
    if (twoHumans && onScreen() && gameShell->playerPrompt) {
        showPrompt = 1;
    } else if (plrLevel[plr] == levelHuman && style == styleTutorial) {
        getLesson(1);
    }
    return 0;
}

// A fade runs on each copy's clock from its own resolution of the move, and
// the mover's copy resolves a flight earlier than its peer: a turn of a
// network game begins with every fade over, so the side to move sees the
// board its peer will judge the turn on.
void TGame::endFades() {
    for (int r = 1; r <= boardRows; ++r)
        for (int c = 1; c <= boardColumns; ++c) {
            TTile& t = tiles[c][r];
            if (t.plr == noPlayer || t.alpha >= 1.0f) continue;
            t.alpha = 0.0f;
            t.plr = noPlayer;
        }
}

void TGame::countYinTiles() {
    yinCount = 0;
    for (int r = 1; r <= boardRows; ++r)
        for (int c = 1; c <= boardColumns; ++c)
            if (isSolitaireStartSlot(c, r) && tiles[c][r].plr == yin) ++yinCount;
}

bool TGame::turnGoesOn(int inHand) {
    if ((inHand == 0 && (plr == yang || style == styleSolitaire)) || yinCount == 0) {
        endGame();
        return false;
    }
    // The tutorial's script always gives its side a move. A network game
    // cannot know the peer's hand, and the wire has no pass: a side of this
    // copy that cannot place ends the game here and hangs up, so the peer
    // ends it too on the same board.
    if (style != styleTutorial && mpType == mpLocal && !hasLegalPlacement()) {
        passTurn();
        return false;
    }
    if (style != styleTutorial && mpType == mpNetwork && plrLevel[plr] == levelHuman &&
        !hasLegalPlacement()) {
        endGame();
        multiplayer->disconnect();
        return false;
    }
    return true;
}

int TGame::resumeTurn() {
    resumed = 0;
    if (scoreMode == 1) return 0;
    int inHand = 0;
    for (int s = 1; s <= 3; ++s)
        inHand += hand[s][plr].plr != noPlayer ? 1 : 0;
    // A side that passes here never had its turn begin, so it gets no prompt.
    if (!turnGoesOn(inHand)) showPrompt = 0;
    return 0;
}

bool TGame::hasLegalPlacement() {
    setValidTiles();
    bool anyValid = false, anyOwned = false, anyOwn = false;
    for (int r = 1; r <= boardRows; ++r) {
        for (int c = 1; c <= boardColumns; ++c) {
            const TTile& t = tiles[c][r];
            if (t.valid) anyValid = true;
            if (t.plr != noPlayer) anyOwned = true;
            if (t.plr == plr) anyOwn = true;
        }
    }
    for (int s = 1; s <= 3; ++s) {
        const TTile& h = hand[s][plr];
        if (h.plr == noPlayer) continue;
        if (h.element == kindYinYang ? anyOwned : h.element == kindMove ? anyOwn : anyValid)
            return true;
    }
    return false;
}

int TGame::passTurn() {
    if (scoreMode == 1) return 0;
    passing = 1;
    ++passCount;
    if (messageQ) messageQ->add(passLine(plr), plr);
    if (passCount >= 2) {
        endGame();
        return 0;
    }
    nextTurn = 1;
    return 0;
}

Text TGame::passLine(int side) {
    return (inRange(side, yang, yin) ? sideNames[side] : Text()) +
           u" passes: no tile can be placed.";
}

bool TGame::passLineWaiting() const {
    if (!passing || !messageQ) return false;
    const Text line = passLine(plr);
    for (const TMessage& m : messageQ->messageList)
        if (m.txt == line) return true;
    return messageQ->curMessage && messageQ->curMessage->txt == line && messageQ->alphaInc > 0.0f;
}

int TGame::dealHand() {
    if (plr == yang) ++turnNum;
    int allowSpecial = turnNum != 1 ? 1 : 0;
    int count = 0;
    for (int s = 1; s <= 3; ++s) {
        if (hand[s][plr].plr != noPlayer) {
            ++count;
            continue;
        }
        if (deckSize[plr] == 0) continue;
        TTile t = pullTile(plr, allowSpecial);
        if (t.plr == noPlayer) continue; // nothing left to deal after all
        t.x = layout::handSlotX(s, handX);
        t.y = handY;
        hand[s][plr] = t;
        ++count;
        if (plrLevel[plr] == levelHuman && isSpecial(t.element) && onScreen() &&
            gameShell->info[size_t(t.element)] == 0) {
            gameShell->info[size_t(t.element)] = 1;
            tutDialog = TDialog::Create(10, 175, 10, gfx->dialogImg, gameText->fonts[1],
                                        newTileHelp[t.element], 0.2f);
            handPointer = s;
            pointerX = t.x + 54;
            pointerY = t.y - 64;
        }
    }
    return count;
}

TTile TGame::pullTile(int p, int anyTile) {
    TTile result;
    deckSize[p] = static_cast<int>(deck[p].size());
    if (deckSize[p] <= 0) return result;

    if (style == styleTutorial) {
        // The script never runs out; should it, the deal is blank rather than a read past its end.
        if (tutTileIndex < 1 || tutTileIndex >= static_cast<int>(tutTiles.size())) return result;
        const TTile& scripted = tutTiles[tutTileIndex];
        result = TTile::create(scripted.element, scripted.score, scripted.plr);
        deck[p].erase(deck[p].begin());
        ++tutTileIndex;
        --deckSize[p];
        return result;
    }

    bool anyElement = false;
    for (const TTile& t : deck[p])
        anyElement = anyElement || isElement(t.element);
    if (!anyElement)
        anyTile = 1; // only special tiles left: a draw that refused them would never end

    for (;;) {
        int k = platform::randomInt(1, deckSize[p]);
        const TTile& drawn = deck[p][k - 1];
        result = TTile::create(drawn.element, drawn.score, drawn.plr);
        if (isElement(drawn.element) || anyTile) {
            deck[p].erase(deck[p].begin() + (k - 1));
            --deckSize[p];
            return result;
        }
    }
}

int TGame::setValidTiles() {
    bool humanTutorial = style == styleTutorial && plrLevel[plr] == levelHuman;
    int count = 0;
    for (int r = 1; r <= boardRows; ++r) {
        for (int c = 1; c <= boardColumns; ++c) {
            TTile& t = tiles[c][r];
            t.valid = 0;
            if (t.x == 0 || (c == moveC && r == moveR)) continue;
            if (t.plr != noPlayer && t.alpha >= 1.0f) continue;
            bool v = false;
            switch (style) {
            case styleTutorial:
                v = humanTutorial && (isTutorialTarget(c, r) || (moveC != 0 && c == 5 && r == 2));
                break;
            case styleTiger:
            case styleSolitaire:
                v = true;
                break;
            case styleDragon:
            case styleSnake:
                for (int n = 1; n <= 6 && !v; ++n) {
                    int nc, nr;
                    neighbourPosition(c, r, n, nc, nr);
                    v = validateTile(nc, nr) != 0;
                }
                break;
            default:
                break;
            }
            if (v) {
                t.valid = 1;
                ++count;
            }
        }
    }
    if (count == 0 && style != styleTutorial) {
        for (int r = 1; r <= boardRows; ++r)
            for (int c = 1; c <= boardColumns; ++c)
                if (tiles[c][r].x != 0 && tiles[c][r].plr == noPlayer) tiles[c][r].valid = 1;
    }
    return 0;
}

int TGame::validateTile(int c, int r) {
    if (c < 1 || c > boardColumns || r < 1 || r > boardRows) return 0;
    if (style == styleDragon) return tiles[c][r].plr != noPlayer ? 1 : 0;
    if (style == styleSnake) return tiles[c][r].plr == plr ? 1 : 0;
    return 0;
}

} // namespace orvalis
