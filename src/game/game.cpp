/*
 * Builds a game and holds the board's basic lookups. create resets the timer, locks input,
 * constructs the game, sets style, size, network type and both levels, then runs initialise. The
 * constructor centres the dialog, makes the message queue and turn data, and clears and positions
 * the grid. neighbourPosition and getNeighbour map the six directions of the offset-row board; the
 * setters and lesson lookups write tiles and follow the tutorial's target.
 */
#include "game/game.hpp"

#include "game/chat.hpp"
#include "game/game_shell_link.hpp"
#include "game/spark.hpp"
#include "game/turn_data.hpp"
#include "game/yin_yang.hpp"
#include "kit/dialog.hpp"
#include "kit/gfx.hpp"
#include "kit/message_queue.hpp"
#include "kit/sfx.hpp"
#include "kit/timer.hpp"

namespace orvalis {

namespace {

// Used when the image set holds no dialog image (it is loaded unchecked).
constexpr int fallbackDialogWidth = 420;
constexpr int fallbackDialogHeight = 250;

} // namespace

// Rows are offset, so diagonal neighbours shift by e: from (3,2), an even row, direction 2 gives
// (4,3) and 3 gives (3,3); from (3,3) they give (3,4) and (2,4). Directions 1 and 4 stay in the
// row, 5 and 6 go to row r - 1, and any other n yields (0,0).
void neighbourPosition(int c, int r, int n, int& nc, int& nr) {
    int e = (r % 2 == 0) ? 1 : 0;
    switch (n) {
    case 1:
        nc = c + 1;
        nr = r;
        break;
    case 2:
        nc = c + e;
        nr = r + 1;
        break;
    case 3:
        nc = c + e - 1;
        nr = r + 1;
        break;
    case 4:
        nc = c - 1;
        nr = r;
        break;
    case 5:
        nc = c + e - 1;
        nr = r - 1;
        break;
    case 6:
        nc = c + e;
        nr = r - 1;
        break;
    default:
        nc = 0;
        nr = 0;
        break;
    }
}

TGame::TGame() {
    // Without a shell or a dialog image the fallback size is centred instead, so a headless game
    // still has dialog coordinates.
    platform::ImageRef dialog = onScreen() ? gfx->dialogImg : nullptr;
    int dw = dialog ? platform::imageWidth(dialog) : fallbackDialogWidth;
    int dh = dialog ? platform::imageHeight(dialog) : fallbackDialogHeight;
    diagX = platform::screenCentreX - dw / 2;
    diagY = platform::screenCentreY - dh / 2;

    messageQ = std::make_shared<TMessageQueue>();
    turnData = std::make_shared<TTurnData>();

    if (onScreen()) {
        gfx->tarnwickImg.reset();
        gameShell->setStatus(statusGameScreen);
    }

    // Both boards are reset on every cell of the 8 by 6 grid, but only real slots get screen
    // positions; column 8 of the even rows keeps the default.
    for (int r = 1; r <= boardRows; ++r) {
        for (int c = 1; c <= boardColumns; ++c) {
            tiles[c][r] = TTile();
            tiles2[c][r] = TTile();
            if (!isBoardSlot(c, r)) continue;
            tiles[c][r].x = layout::slotX(c, r, boardX);
            tiles[c][r].y = layout::slotY(r, boardY);
        }
    }
}

TGame::~TGame() = default;

bool TGame::onScreen() {
    return bool(gameShell);
}

void TGame::showEffect(const TTile& t, int action) {
    if (!onScreen()) return;
    if (action == actionTransformed)
        TYinYang::create(t.x, t.y);
    else
        TSpark::tileSparks(t.x, t.y, t.element, action);
}

std::shared_ptr<TGame> TGame::create(int style, int size, int level1, int level2, int mpType) {
    timer->seconds = 0;
    gameShell->lockInput = 1;
    auto g = std::make_shared<TGame>();
    g->style = style;
    g->size = size;
    g->mpType = mpType;
    g->plrLevel[1] = level1;
    g->plrLevel[2] = level2;
    g->initialise();
    return g;
}

int TGame::setBoardTile(int c, int r, int owner, int element, int score, int clearTarget) {
    TTile& t = tiles[c][r];
    t.plr = owner;
    t.element = element;
    t.score = score;
    // In the tutorial a clearing write sets the lesson's target to 0, 0, which no slot matches, so
    // isTutorialTarget is false afterwards.
    if (style == styleTutorial && clearTarget != 0) {
        if (TTutorial* lesson = currentLesson()) {
            lesson->c = 0;
            lesson->r = 0;
        }
    }
    return 0;
}

int TGame::setHandTile(int slot, int p, int owner, int element, int score) {
    TTile& t = hand[slot][p];
    t.plr = owner;
    t.element = element;
    t.score = score;
    return 0;
}

TTile2 TGame::getNeighbour(int c, int r, int n) const {
    TTile2 result;
    if (n < 1 || n > 6) return result;
    int nc, nr;
    neighbourPosition(c, r, n, nc, nr);
    // Deliberately no parity test: column 8 of an even row comes back as an
    // existing, empty neighbour.
    if (nc < 1 || nc > boardColumns || nr < 1 || nr > boardRows) return result;
    const TTile& t = tiles[nc][nr];
    result.plr = t.plr;
    result.element = t.element;
    result.score = t.score;
    result.c = nc;
    result.r = nr;
    return result;
}

int TGame::removeDialog() {
    tutDialog.reset();
    handPointer = 0;
    pointerX = 0;
    pointerY = 0;
    return 0;
}

TTutorial* TGame::currentLesson() {
    // An index outside the lesson list gives null, so callers test the result before using it.
    if (tuTGameTextIndex < 0 || tuTGameTextIndex >= static_cast<int>(tuTGameText.size()))
        return nullptr;
    return &tuTGameText[tuTGameTextIndex];
}

bool TGame::isTutorialTarget(int c, int r) {
    const TTutorial* lesson = currentLesson();
    return lesson && lesson->c == c && lesson->r == r;
}

} // namespace orvalis
