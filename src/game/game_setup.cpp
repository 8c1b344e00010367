// Setting up a new game: the network side, both decks, the style's start
// position, the tutorial's tables, the first turn and the board background;
// or a game continued from the quick save, dealt on to its mover.
#include "game/chat.hpp"
#include "game/game.hpp"
#include "game/game_shell_link.hpp"
#include "game/game_slots.hpp"
#include "kit/image_utils.hpp"
#include "kit/media_pack.hpp"
#include "kit/text_tables.hpp"
#include "kit/utils.hpp"
#include "net/multiplayer.hpp"

namespace orvalis {

std::string backgroundEntry(int style) {
    // The tutorial's "dragon" finds bg_Dragon.jpg because pack names ignore case.
    if (style == styleTutorial || !inRange(style, 0, 4)) return "bg_dragon.jpg";
    return "bg_" + platform::toBytes(gameStyleNames[style]) + ".jpg";
}

void TGame::buildDecks() {
    for (int p = 1; p <= 2; ++p) {
        deck[p].clear();
        for (int e = kindWood; e <= kindWater; ++e)
            for (int value : {1, 2})
                for (int i = 0; i < deckCount(e, value); ++i)
                    deck[p].push_back(TTile::create(e, value, p));
        for (int kind : {kindOrvalis, kindYinYang, kindMove})
            for (int i = 0; i < deckCount(kind, 0); ++i)
                deck[p].push_back(TTile::create(kind, 0, p));
        for (int s = 0; s <= 3; ++s)
            hand[s][p] = TTile();
        deckSize[p] = static_cast<int>(deck[p].size());
    }
}

int TGame::deckCount(int kind, int value) const {
    if (isElement(kind)) return value == 1 ? size + 2 : value == 2 ? 1 : 0;
    if (style >= styleSolitaire || value != 0) return 0;
    if (kind == kindOrvalis) return 1;
    return kind == kindYinYang || kind == kindMove ? 2 : 0;
}

int TGame::initialise() {
    setUpGame();
    loadBackground();
    return 0;
}

int TGame::setUpGame() {
    if (mpType == mpNetwork) {
        scoreXOffset = -25;
        gameShell->disableKeys = 1;
        if (multiplayer->getConnectionType() == conClient) {
            // The joining copy sees itself as 0 and the host as -1.
            plrLevel[1] = limitValue(plrLevel[1] + 1, -1, 0, true, false);
            plrLevel[2] = limitValue(plrLevel[2] + 1, -1, 0, true, false);
        }
        plrMe = plrLevel[1] == levelHuman ? yang : yin;
        chat = std::make_shared<TChat>();
        multiplayer->setInt(netind_toNetScreen, 0);
    } else if (gameShell) {
        gameShell->disableKeys = 0;
    }

    score_overlay = platform::loadImage(std::string("gfx\\score_overlay.png"));
    buildDecks();

    if (style == styleSolitaire) {
        plrLevel[1] = levelHuman;
        for (int r = 2; r <= 6; r += 2) {
            for (int c = 1; c <= 7; c += 2) {
                TTile t = pullTile(yin, 1);
                setBoardTile(c, r, yin, t.element, t.score, 1);
                tiles[c][r].alpha = 1.0f;
            }
        }
    } else if (style == styleTutorial) {
        plrLevel[1] = levelHuman;
        plrLevel[2] = levelNovice;
        if (gameShell) gameShell->info.fill(0);
    }

    tutTiles.assign(tutorialTileCount + 1, TTile());
    for (int i = 1; i <= tutorialTileCount; ++i) {
        const TutorialTileData& d = tutorialTiles[i];
        tutTiles[i] = TTile::create(d.element, d.score, d.owner);
    }
    tuTGameText.assign(tutorialLessons.begin(), tutorialLessons.end());

    if (style == styleContinue) {
        load();
        if (style == styleContinue) {
            // No readable quick save: start a fresh Dragon game instead.
            style = styleDragon;
            buildDecks();
            newTurn();
        } else {
            continueTurn();
        }
    } else {
        newTurn();
    }

    showSlots = (style == styleTiger || style == styleSolitaire) ? 0 : 1;
    return 0;
}

void TGame::continueTurn() {
    // A deal that draws nothing means a Yang turn already under way when the
    // game was left, counted when it began (or a spent deck, when the count
    // no longer matters); a second count would let Yin's first hand draw
    // special tiles.
    const int counted = turnNum;
    const int deckBefore = deckSize[plr];
    dealHand();
    if (deckSize[plr] == deckBefore) turnNum = counted;
    // The count stored with a tile that was fading out when the game was left is stale.
    if (style == styleSolitaire) countYinTiles();
    resumed = 1;
}

int TGame::loadBackground() {
    platform::StreamRef entry =
        readPackEntry(platform::fromBytes(backgroundEntry(style)), packFileName, passPhrase());
    bgImg = loadImageOrQuit(entry.get(), 9);
    return 0;
}

} // namespace orvalis
