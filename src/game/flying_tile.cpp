// The flight of a tile that this computer's human does not place: a
// computer's move, the tutorial's answer or the peer's move. The tile stays
// in the mover's hand slot `curTile` while it flies along a cubic curve whose
// two inner control points are the same jittered point; on arrival it is set
// on its slot without a validity test and resolved with every effect. The
// flight's length in frames does not depend on its distance: only the shape
// of the path does.
#include "game/game.hpp"
#include "game/game_shell_link.hpp"
#include "kit/sfx.hpp"
#include "kit/timer.hpp"
#include "kit/utils.hpp"
#include "platform/os.hpp"

namespace orvalis {

namespace {

constexpr float flightStep = 0.015f; // of the path per target frame: about 1.1 s

} // namespace

int TGame::setTileMovement(int c, int r, int mc, int mr, int e, int s) {
    cpuC = c;
    cpuR = r;
    if (mc >= 1) {
        placeTileMove(mc, mr, curTile, 1);
        cpuStartX = tiles[mc][mr].x;
        cpuStartY = tiles[mc][mr].y;
    } else {
        // The peer draws its own deck, so its tile is written into the slot.
        if (e != 0) setHandTile(curTile, plr, plr, e, s);
        cpuStartX = hand[curTile][plr].x;
        cpuStartY = hand[curTile][plr].y;
    }
    cpuBezPos = 0.0f;
    cpuX = cpuStartX;
    cpuY = cpuStartY;

    const int d = getDistance(tiles[c][r].x, tiles[c][r].y, cpuStartX, cpuStartY);
    const int h = d / 2;
    const int q = h / 2;
    cpuBezX = cpuStartX + h + platform::randomInt(-q, q);
    cpuBezY = cpuStartY + h + platform::randomInt(-q, q);

    moveCpuTile = 1;
    if (gameShell) gameShell->lockInput = 1;
    return 0;
}

int TGame::cpuMoveTile() {
    TTile& flying = hand[curTile][plr];
    if (cpuBezPos < 1.0f) {
        const TTile& target = tiles[cpuC][cpuR];
        cpuX = static_cast<int>(curvePointX(cpuStartX, cpuBezX, target.x, cpuBezX, cpuBezPos));
        cpuY = static_cast<int>(curvePointY(cpuStartY, cpuBezY, target.y, cpuBezY, cpuBezPos));
        flying.draw(cpuX, cpuY);
        cpuBezPos += flightStep * timer->delta;
        return 0;
    }

    if (flying.element == kindYinYang) {
        placeTileYinyang(cpuC, cpuR, 1);
    } else {
        playClick(clickTilePlace);
        // The mover owns what lands, whatever the hand record says.
        setBoardTile(cpuC, cpuR, plr, flying.element, flying.score, 1);
        tiles[cpuC][cpuR].alpha = 1.0f;
    }
    setHandTile(curTile, plr, noPlayer, kindNone, 0);
    checkTiles(cpuC, cpuR, 1);
    lastC = cpuC;
    lastR = cpuR;

    curTile = 0;
    moveCpuTile = 0;
    if (gameShell) gameShell->lockInput = 0;
    nextTurn = 1;
    return 0;
}

} // namespace orvalis
