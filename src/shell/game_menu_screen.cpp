// The game set-up screen: five drop-down menus for the choices, the start
// option and the tip line.
#include "game/game.hpp"
#include "kit/ddm.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/mouse.hpp"
#include "kit/sfx.hpp"
#include "kit/text_tables.hpp"
#include "platform/gfx.hpp"
#include "shell/system.hpp"

namespace orvalis {

namespace {

// The switch below matches changed->id against these values, which follow the order of the five
// addMenu calls.
enum MenuId { styleMenu = 1, deckMenu, yangMenu, yinMenu, multiplayerMenu };

} // namespace

int TSystem::gameMenuScreen() {
    platform::drawImage(gfx->menuImg, 0, 0);
    gameText->setFont(0);
    // Network multiplayer applies only to a duel between two humans, and these two flags test for
    // that.
    bool duel = gs >= styleDragon && gs <= styleTiger;
    bool twoHumans = p1 == levelHuman && p2 == levelHuman;
    // Player choices mean nothing in the tutorial or from solitaire on, so their labels are dimmed
    // there.
    float playersAlpha = gs == styleTutorial || gs >= styleSolitaire ? 0.35f : 1.0f;
    gameText->draw(u"NEW GAME", 530, 250, 1, false, 1.0f, false);
    gameText->draw(u"Game Style:", 530, 300, 1, false, 1.0f, false);
    gameText->draw(u"Deck Size:", 530, 330, 1, false, gs == styleTutorial ? 0.35f : 1.0f, false);
    gameText->draw(u"Yang Player:", 530, 360, 1, false, playersAlpha, false);
    gameText->draw(u"Yin Player:", 530, 390, 1, false, playersAlpha, false);
    gameText->draw(u"Multiplayer:", 530, 420, 1, false, twoHumans && duel ? 1.0f : 0.35f, false);

    // The chosen target waits until the end of the frame, because a menu change in the same frame
    // cancels it.
    int next = 0;
    bool network = mpType == mpNetwork && twoHumans && duel;
    // The button reads SETUP GAME and leads to the network setup only for a network two-human
    // duel; otherwise it starts the game at once.
    if (gameText->menuClicked(network ? u"SETUP GAME" : u"PLAY GAME", 530, 480, false))
        next = network ? statusNetworkSetup : statusGameScreen;
    if (gameText->menuClicked(u"MAIN MENU", 715, 480, false)) next = statusMainMenu;

    gameText->setFont(1);
    if (curTip > 0 && size_t(curTip) < tips.size())
        gameText->draw(u"Tip: " + tips[size_t(curTip)], 675, 720, 1, true, 1.0f, false);

    std::shared_ptr<TDdmMenu> changed;
    // On the first frame the set is built, and the style menu from addMenu counts as changed. The
    // enabling block below therefore runs once and matches the other menus to the current gs.
    if (!ddmSet) {
        ddmSet = TDdmSet::Create(gfx->ddmImg, mouse, 10);
        changed = ddmSet->addMenu(670, 294, gameStyleNames, gameStyleHelp, gs);
        ddmSet->addMenu(670, 324, deckSizeNames, deckSizeHelp, ds);
        ddmSet->addMenu(670, 354, playerTypeNames, playerTypeHelp, p1);
        ddmSet->addMenu(670, 384, playerTypeNames, playerTypeHelp, p2);
        ddmSet->addMenu(670, 414, multiplayerTypeNames, multiplayerTypeHelp, mpType);
        ddmSet->setToolTip(508, 610, 4, 10, gfx->dialogSmallImg);
    } else {
        // On later frames update gives the menu whose choice changed this frame, and its sound
        // flags pick the click.
        changed = ddmSet->update(transition, toolTips != 0);
        if (ddmSet->playItemSound)
            playClick(clickMenu);
        else if (ddmSet->playMenuSound)
            playClick(clickButton);
    }

    if (changed) {
        next = 0; // a button click in the frame of a menu choice is dropped
        // With no item selected, item is -1 and the stored choice stays as it was.
        int item = changed->selItem ? changed->selItem->num : -1;
        switch (changed->id) {
        case styleMenu:
            if (item >= 0) gs = item;
            // Style 0 disables every other menu, and style 4 keeps only the deck size; all other
            // styles enable all four.
            if (gs == 0) {
                for (int id : {deckMenu, yangMenu, yinMenu, multiplayerMenu})
                    ddmSet->menuDisable(id);
            } else if (gs == 4) {
                ddmSet->menuEnable(deckMenu);
                for (int id : {yangMenu, yinMenu, multiplayerMenu})
                    ddmSet->menuDisable(id);
            } else {
                for (int id : {deckMenu, yangMenu, yinMenu, multiplayerMenu})
                    ddmSet->menuEnable(id);
            }
            break;
        case deckMenu:
            if (item >= 0) ds = item;
            break;
        case yangMenu:
            if (item >= 0) p1 = item;
            break;
        case yinMenu:
            if (item >= 0) p2 = item;
            break;
        case multiplayerMenu:
            if (item >= 0) mpType = item;
            break;
        default:
            break;
        }
        // Done after every change, so a change of either player or of the style turns the
        // multiplayer menu on or off.
        if (p1 == levelHuman && p2 == levelHuman && gs >= styleDragon && gs <= styleTiger)
            ddmSet->menuEnable(multiplayerMenu);
        else
            ddmSet->menuDisable(multiplayerMenu);
    }

    // A game start creates the game here with mpLocal, while the other two targets go through
    // setStatus.
    if (next == statusGameScreen)
        game = TGame::create(gs, ds, p1, p2, mpLocal);
    else if (next == statusNetworkSetup || next == statusMainMenu)
        setStatus(next);
    return 0;
}

} // namespace orvalis
