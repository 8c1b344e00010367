// The game screen, status 10. Each frame runs the game's own fade-in, keeps
// the valid slots current, hands the frame to whoever is to move (flying
// tile, new turn, computer, tutorial, peer, human) and runs the two dialogs
// of a network game. drawGameScreen draws the whole screen and also takes the
// human's clicks on the hand and the board, as the screen's design has it.
//
// Clicks on the hand, the board and the hotseat prompt are dropped while an
// effect runs or input is locked; the four game buttons always react.
#include <string>

#include "game/chat.hpp"
#include "game/game.hpp"
#include "game/game_shell_link.hpp"
#include "game/game_slots.hpp"
#include "game/turn_data.hpp"
#include "kit/dialog.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/image_utils.hpp"
#include "kit/message_queue.hpp"
#include "kit/mouse.hpp"
#include "kit/sfx.hpp"
#include "kit/text_tables.hpp"
#include "kit/text_utils.hpp"
#include "kit/timer.hpp"
#include "kit/tool_tip.hpp"
#include "net/multiplayer.hpp"
#include "platform/font.hpp"
#include "platform/gfx.hpp"
#include "platform/os.hpp"

namespace orvalis {

namespace {

constexpr float gameFadeStep = 0.025f; // of the game's fade-in per target frame
constexpr int handBandBottom = 167;    // a click at or above this y puts a held tile back
constexpr int buttonX = 978;
constexpr int buttonSize = 30;
constexpr float arrowDim = 208.0f;
constexpr float arrowBright = 255.0f;

const Text quitText = u"Network games can not be saved.\\n\\nDo you really want to end this game?";
const Text disconnectText = u"Opponent disconnected.\\n\\nGame has ended.";

float fade() {
    return gameShell->transition;
}

bool effectsRunning() {
    return gameShell->effectsInProgress != 0;
}

// Draws at (x, y) in style, left-aligned at full alpha.
void say(const Text& txt, int x, int y, int style) {
    gameText->draw(txt, x, y, style, false, 1.0f, false);
}

bool optionClicked(const Text& txt, int x, int y) {
    return gameText->menuClicked(txt, x, y, false);
}

std::shared_ptr<TDialog> centredDialog(int x, int y, const Text& txt) {
    return TDialog::Create(x, y, 10, gfx->dialogImg, gameText->fonts[1], txt, 0.2f);
}

} // namespace

int TGame::gameScreen() {
    const int32_t clock = timer->seconds;
    if (fadeInDelay != 0 && clock == fadeInDelay) gameShell->transition = 1.0f;
    if (clock < fadeInDelay) {
        platform::drawImage(bgImg, 0, 0, 0);
        return 0;
    }

    gameShell->played = 1;
    drawGameScreen();
    advanceFadeIn();

    if (checkSlots == 2) {
        setValidTiles();
        checkSlots = 1;
    }
    drawArrow();

    if (!effectsRunning()) {
        if (checkSlots == 1) {
            setValidTiles();
            checkSlots = 0;
        }
        mouse->setImage(curTile != 0 && plrLevel[plr] == levelHuman ? 1 : 0);
        dispatchTurn();
    }

    if (pointerX != 0 && curTile != handPointer) {
        arrowX = static_cast<float>(pointerX) + arrowPosOffset;
        arrowY = static_cast<float>(pointerY) - arrowPosOffset;
        drawArrow();
    }
    messageQ->update();

    if (mpType != mpNetwork) {
        quitConfirmed = 1;
        return 0;
    }
    updateNetworkDialogs();
    return 0;
}

// The game's own fade-in, once no screen fade runs; at its end the game
// clock is restored and input unlocked.
void TGame::advanceFadeIn() {
    // A game left during its fade-in comes back past the delay with the
    // screen's own fade already over: its fade-in ends there too.
    if (gameShell->transInc == 0.0f && (gameShell->transition > 0.0f || fadeInDelay != 0)) {
        gameShell->transition -= gameFadeStep * timer->delta;
        if (gameShell->transition <= 0.0f) {
            gameShell->transition = 0.0f;
            timer->seconds = duration;
            fadeInDelay = 0;
            // A computer's first tile may already wait to fly: it keeps the lock until it lands.
            if (!moveCpuTile) gameShell->lockInput = 0;
        }
    }
}

// The frame goes to the first of: a flying tile, the turn's end, the
// computer, the tutorial, the peer, the human here.
void TGame::dispatchTurn() {
    // A continued game opens its turn once its fade-in has ended (the
    // clock is restored by then); until then its computer does not search.
    if (resumed && gameShell->transition == 0.0f) resumeTurn();
    if (moveCpuTile) {
        if (gameShell->transition == 0.0f) cpuMoveTile();
    } else if (nextTurn) {
        if (!passLineWaiting()) newTurn();
    } else if (plrLevel[plr] >= levelNovice) {
        if (!resumed) cpuTurn(1);
    } else if (style == styleTutorial) {
        tutorialTurn();
    } else if (plrLevel[plr] == levelRemote) {
        networkTurn();
    } else {
        humanTurn();
    }
}

// A network game's two dialogs: the lost opponent, which takes precedence,
// and the quit confirmation. While one waits, input stays locked between frames.
void TGame::updateNetworkDialogs() {
    // Once the game has ended (after OK, during the fade to the score screen) nothing is left to
    // report. A turn the peer sent before it hung up is played first: its copy has it on the board.
    if (!multiplayer->isConnected() && !netDialog && scoreMode == 0 && !remoteTurnUnplayed()) {
        if (chat) chat->setActive(0);
        netDialog = centredDialog(diagX, diagY, disconnectText);
        returnToHand();
    }
    if (netDialog) {
        quitConfirmed = 1;
        gameShell->lockInput = 0;
        netDialog->update();
        if (optionClicked(u"OK", netDialog->x + 340, netDialog->y + 210)) {
            netDialog.reset();
            multiplayer->disconnect();
            endGame();
        } else {
            gameShell->lockInput = 1;
        }
    } else if (quitDialog) {
        quitConfirmed = 0;
        gameShell->lockInput = 0;
        quitDialog->update();
        if (optionClicked(u"YES", quitDialog->x + 15, quitDialog->y + 210)) {
            quitConfirmed = 1;
            gameShell->setStatus(quitStatus);
        } else if (optionClicked(u"NO", quitDialog->x + 350, quitDialog->y + 210)) {
            quitDialog.reset();
        } else {
            gameShell->lockInput = 1;
        }
    }
}

// The screen's parts in their drawing order. The buttons, the board and the
// hands also take the clicks meant for them as they are drawn, so each runs
// whole before the next is drawn.
int TGame::drawGameScreen() {
    pulseArrow();
    drawBackground();

    // The mover as the frame begins; every part reads it so.
    const int level = plrLevel[plr];
    if (style == styleSolitaire) {
        drawSolitaireStatus();
    } else {
        gameText->setFont(1);
        drawMoverStatus(level);
        if (chatMode == 0)
            drawScoreTable();
        else if (chat)
            chat->update(0, 0, 0);
        drawTurnLine(level);
    }

    updateGameButtons();
    const TTutorial* lesson = style == styleTutorial ? currentLesson() : nullptr;
    updateBoard(level, lesson);
    updateHands(level, lesson);
    return 0;
}

void TGame::pulseArrow() {
    arrowX = arrowY = -1.0f;
    arrowColour += static_cast<float>(arrowInc) * timer->delta;
    if (arrowColour > arrowBright)
        arrowInc = -1;
    else if (arrowColour < arrowDim)
        arrowInc = 1;
    arrowPosOffset = -(arrowColour - arrowDim) / 2.0f;
}

void TGame::aimArrowAt(const TTile& t) {
    arrowX = static_cast<float>(t.x + 54) + arrowPosOffset;
    arrowY = static_cast<float>(t.y - 64) - arrowPosOffset;
}

void TGame::drawBackground() const {
    // A screen fade's own alpha stands while it runs.
    if (gameShell->transInc == 0.0f) platform::setAlpha(1.0f);
    platform::drawImage(bgImg, 0, 0, 0);
    platform::setAlpha(1.0f - fade());
    platform::drawImage(gfx->bg_overlay, 0, 0, 0);
}

void TGame::drawSolitaireStatus() const {
    gameText->setFont(0);
    Text clockText = fadeInDelay == 0 ? timer->getTime(-1, false, false) : Text();
    say(number(yinCount) + u" tiles left. " + clockText, 180, 14, plr);
}

void TGame::drawMoverStatus(int level) const {
    if (level != levelRemote) say(u"Tiles in deck: " + number(deckSize[plr]), 330, 16, plr);
    if (level >= levelNovice && level < static_cast<int>(playerTypeNames.size()))
        say(u"(" + playerTypeNames[level] + u")", 180, 44, plr);
}

void TGame::drawScoreTable() const {
    platform::drawImage(gfx->symbolImg, static_cast<float>(625 + scoreXOffset), 30, 0);
    for (int p = 1; p <= 2; ++p)
        drawScoreRow(p, p == 1 ? 83 : 117);
}

void TGame::drawScoreRow(int p, int y) const {
    say(sideNames[p], 560 + scoreXOffset, y, p);
    for (int e = kindWood; e <= kindWater; ++e) {
        int x = scorePosX[e - kindWood];
        const int seng = score[e][kindSeng][p];
        const int ko = score[e][kindKo][p];
        if (seng >= 10) x += 2;
        const Text sengText = number(seng) + u"/";
        say(sengText, x + scoreXOffset, y, p);
        x += platform::textWidth(drawableText(sengText)) + 2;
        if (ko >= 10) x += 2;
        say(number(ko), x + scoreXOffset, y, p + 1);
    }
}

void TGame::drawTurnLine(int level) const {
    gameText->setFont(0);
    say(level == levelRemote ? Text(u"Opponent turn, please wait...") : sideNames[plr] + u" Turn",
        180, 14, plr);
}

// The four game buttons react whatever the locks say.
void TGame::updateGameButtons() {
    for (int i = mainMenuButton; i <= helpButton; ++i) {
        const int y = 15 + 34 * i;
        const bool over = mouse->imageCollide(gfx->gameButImg, buttonX, static_cast<float>(y), i);
        const bool network = i == helpButton && mpType == mpNetwork;
        const int frame = gameButtonFrame(i, over && mouse->down[1] != 0, network);
        platform::drawImage(gfx->gameButImg, buttonX, static_cast<float>(y), frame);
        if (over && mouse->clicked[1]) pressGameButton(i, network);
        const int tip = network ? 4 : i;
        const int mode = i == mainMenuButton ? TToolTip::first
                         : i == helpButton   ? TToolTip::last
                                             : TToolTip::inbetween;
        if (toolTip) toolTip->update(gameMenuItems[tip], buttonX, y, buttonSize, buttonSize, mode);
    }
}

int TGame::gameButtonFrame(int i, bool pressed, bool network) const {
    switch (i) {
    case mainMenuButton:
        return pressed ? 8 : 0;
    case slotsButton:
        return pressed || showSlots ? 9 : 1;
    case lastMoveButton:
        return pressed || showLast ? 10 : 2;
    default:
        return network ? (chatMode ? 12 : 4) : (pressed ? 11 : 3);
    }
}

void TGame::pressGameButton(int i, bool network) {
    playClick(clickButton);
    switch (i) {
    case mainMenuButton:
        gameShell->setStatus(statusMainMenu);
        break;
    case slotsButton:
        showSlots = 1 - showSlots;
        break;
    case lastMoveButton:
        showLast = 1 - showLast;
        break;
    default:
        if (network) {
            chatMode = 1 - chatMode;
            if (chat) chat->setActive(chatMode);
        } else {
            gameShell->setStatus(statusHelp);
        }
        break;
    }
}

// Slot by slot: its marker, its tile (a fading one may end its fade here),
// then a click that places the held tile on it.
void TGame::updateBoard(int level, const TTutorial* lesson) {
    const bool humanHere = level == levelHuman;
    const int heldKind = curTile != 0 ? hand[curTile][plr].element : kindNone;
    const int32_t now = platform::clockMs();
    for (int r = 1; r <= boardRows; ++r) {
        for (int c = 1; c <= boardColumns; ++c) {
            TTile& t = tiles[c][r];
            if (t.x == 0) continue;
            if (heldKind != kindYinYang && heldKind != kindMove && humanHere && !effectsRunning() &&
                t.valid && (showSlots || moveC != 0)) {
                drawSlotMarker(t);
                if (style == styleTutorial && heldKind != kindNone) aimArrowAt(t);
            }
            if (t.plr != noPlayer) {
                t.updateFade(now);
                drawBoardTile(c, r, heldKind, humanHere, lesson);
            }
            if (heldKind != kindNone && humanHere && mouse->clicked[1] && !effectsRunning() &&
                !gameShell->lockInput &&
                mouse->imageCollide(gfx->tileImg, static_cast<float>(t.x), static_cast<float>(t.y),
                                    2))
                placeHeldTile(c, r, heldKind);
        }
    }
}

void TGame::drawSlotMarker(const TTile& t) const {
    platform::setAlpha((style == styleTutorial ? 0.5f : 0.25f) - fade());
    platform::drawImage(gfx->tileImg, static_cast<float>(t.x), static_cast<float>(t.y), 1);
    platform::setAlpha(1.0f - fade());
}

// Tinted, the first that applies: what the held tile can act on, the
// lesson's target, the last placed tile.
void TGame::drawBoardTile(int c, int r, int heldKind, bool humanHere,
                          const TTutorial* lesson) const {
    const TTile& t = tiles[c][r];
    bool tinted = true;
    if (humanHere && (heldKind == kindYinYang || (heldKind == kindMove && t.plr == plr)))
        platform::setColour(128, 255, 128);
    else if (lesson && lesson->c == c && lesson->r == r)
        platform::setColour(0, 255, 0);
    else if (showLast && c == lastC && r == lastR)
        platform::setColour(255, 255, 0);
    else
        tinted = false;
    t.draw(-1, -1);
    if (tinted) platform::setColour(255, 255, 255);
}

// A move tile only lifts, and the turn goes on; anything else that lands
// ends the turn, is written to the peer and resolved with its effects.
void TGame::placeHeldTile(int c, int r, int heldKind) {
    if (heldKind == kindYinYang)
        nextTurn = placeTileYinyang(c, r, 1);
    else if (heldKind == kindMove)
        placeTileMove(c, r, curTile, 1);
    else
        nextTurn = placeTileElement(c, r, curTile);
    if (!nextTurn) return;
    writePlacedTurn(c, r);
    playClick(clickTilePlace);
    setHandTile(curTile, plr, noPlayer, kindNone, 0);
    lastC = c;
    lastR = r;
    checkTiles(c, r, 1);
}

void TGame::writePlacedTurn(int c, int r) {
    const TTile held = hand[curTile][plr];
    if (mpType == mpNetwork && multiplayer->isConnected()) {
        ++dataID;
        const int values[8] = {dataID, curTile, c, r, moveC, moveR, held.element, held.score};
        for (int k = 0; k < 8; ++k)
            multiplayer->setInt(netind_turnData + k, values[k]);
    }
}

// The mover's hand, or what stands in its place: the peer's turn shows this
// side's own hand, the hotseat prompt hides the hand, a computer's is never shown.
void TGame::updateHands(int level, const TTutorial* lesson) {
    platform::setAlpha(1.0f - fade());
    if (level == levelRemote) {
        for (int i = 1; i <= 3; ++i)
            hand[i][plrMe].draw(-1, -1);
    } else if (showPrompt && style != styleSolitaire) {
        updateTurnPrompt();
    } else if (level == levelHuman) {
        updateHumanHand(lesson);
    }
}

void TGame::updateTurnPrompt() {
    say(u"Click to start your turn", 180, 54, plr);
    if (mouse->clicked[1] && !gameShell->lockInput) {
        playClick(clickMenu);
        showPrompt = 0;
        timer->resetDelta();
    }
}

// Each tile not held is picked by a click on it, or drawn; in the tutorial
// only the lesson's slot may be picked, and it is shown tinted, with the arrow.
void TGame::updateHumanHand(const TTutorial* lesson) {
    const bool tutorial = style == styleTutorial;
    const int lessonSlot = lesson ? lesson->h : 0;
    for (int i = 1; i <= 3; ++i) {
        TTile& h = hand[i][plr];
        if (i == curTile || h.element == kindNone) continue;
        const bool mayPick = !tutorial || (lessonSlot != 0 && i == lessonSlot);
        if (mayPick && mouse->clicked[1] && moveC == 0 && !effectsRunning() &&
            !gameShell->lockInput &&
            imageRectCollide(gfx->tileImg, static_cast<float>(h.x), static_cast<float>(h.y), 2,
                             static_cast<int>(mouse->x), static_cast<int>(mouse->y), 1, 1)) {
            playClick(clickTilePick);
            curTile = i;
            mouse->clicked[1] = 0;
            continue; // held now: humanTurn draws it at the pointer
        }
        if (tutorial && i == lessonSlot) {
            platform::setColour(128, 255, 128);
            aimArrowAt(h);
        }
        h.draw(-1, -1);
        platform::setColour(255, 255, 255);
    }
}

int TGame::drawArrow() {
    if (arrowX < 0.0f || arrowY < 0.0f) return 0;
    const int g = static_cast<int>(arrowColour);
    platform::setColour(g, g, g);
    platform::drawImage(gfx->arrowImg, arrowX, arrowY, 0);
    platform::setColour(255, 255, 255);
    return 0;
}

int TGame::humanTurn() {
    if (curTile != 0) {
        hand[curTile][plr].draw(static_cast<int>(mouse->x), static_cast<int>(mouse->y));
        if (mouse->clicked[1] && mouse->y <= handBandBottom) returnToHand();
    }
    if (tutDialog && style != styleTutorial) {
        tutDialog->update();
        if (optionClicked(u"OK", tutDialog->x + 350, tutDialog->y + 210)) removeDialog();
    }
    return 0;
}

int TGame::networkTurn() {
    if (turnData->curTile == 0) return 0;
    // Judged now, with the valid slots of the sender's side: a turn that its
    // own clicks could not have made would split the two boards.
    if (!remoteTurnLegal(*turnData)) return refuseRemoteTurn();
    countRemoteTile(*turnData);
    curTile = turnData->curTile;
    setTileMovement(turnData->hc, turnData->hr, turnData->mc, turnData->mr, turnData->e,
                    turnData->s);
    turnData->curTile = 0;
    return 0;
}

int TGame::quitGame(int status) {
    // A local game never asks: it is quick-saved instead.
    if (mpType != mpNetwork) return 1;
    if (quitConfirmed == 0) {
        quitStatus = status;
        quitDialog = centredDialog(diagX, diagY, quitText);
        returnToHand();
    }
    return quitConfirmed;
}

} // namespace orvalis
