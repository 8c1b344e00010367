// The introduction and the main menu with its first-run welcome.
#include "game/game.hpp"
#include "game/quick_save.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/mouse.hpp"
#include "kit/timer.hpp"
#include "platform/gfx.hpp"
#include "platform/input.hpp"
#include "platform/screen.hpp"
#include "shell/system.hpp"
#include "shell/velomar.hpp"

namespace orvalis {

namespace {

constexpr const char16_t* copyrightLine = u"Copyright (c) Tarnwick. Published by Velomar.";

// The helper fills in the fourth argument as true and passes enabled on, so unavailable options
// can be shown as disabled.
bool clicked(const Text& txt, int x, int y, bool enabled = true) {
    return gameText->menuClicked(txt, x, y, true, enabled);
}

} // namespace

int TSystem::introScreen() {
    // The screen is cleared to white for the logo, then the clear colour goes back to black for
    // the screens that follow.
    platform::setClearColour(255, 255, 255);
    platform::clearScreen();
    platform::setClearColour(0, 0, 0);
    platform::drawImage(gfx->tarnwickImg, platform::screenCentreX, platform::screenCentreY);
    // No mouse update runs on this screen, so the click comes from the input layer.
    if (platform::mouseHits(1) > 0 || timer->seconds > 3) setStatus(statusMainMenu);
    return 0;
}

int TSystem::menuScreen() {
    platform::drawImage(gfx->menuImg, 0, 0);
    // A played value of 0 marks a first run: the welcome appears in place of the menu until MAIN
    // MENU sets played to 1 or the tutorial is started.
    if (played == 0) {
        gameText->setFont(0);
        gameText->draw(u"WELCOME TO ORVALIS", 666, 280, 1, true, 1.0f, false);
        gameText->setFont(1);
        gameText->draw(u"This is your first time playing the", 666, 330, 2, true, 1.0f, false);
        gameText->draw(u"game. We recommend that you start", 666, 360, 2, true, 1.0f, false);
        gameText->draw(u"by playing the interactive tutorial.", 666, 390, 2, true, 1.0f, false);
        gameText->setFont(0);
        if (clicked(u"PLAY TUTORIAL", 666, 435))
            game = TGame::create(styleTutorial, deckLarge, levelHuman, levelNovice, mpLocal);
        if (clicked(u"MAIN MENU", 666, 485)) played = 1;
    } else {
        gameText->setFont(0);
        // Options are 40 pixels apart: y(0) is menuY + 15 and y(5), QUIT, is menuY + 215.
        auto y = [](int k) { return menuY + 15 + 40 * k; };
        if (clicked(u"NEW GAME", menuX, y(0))) setStatus(statusGameSetup);
        // A game in memory can be continued only once the timer reaches its fadeInDelay; without
        // one, only a nonzero savedGame enables the option.
        bool canContinue = game ? timer->seconds >= game->fadeInDelay : savedGame != 0;
        if (clicked(u"CONTINUE GAME", menuX, y(1), canContinue)) {
            // A quick save that fails its checks starts nothing; the menu stays.
            if (game)
                continueGame();
            else if (quickSaveReadable())
                game = TGame::create(styleContinue, deckSmall, levelHuman, levelHuman, mpLocal);
        }
        // Disabled while highScores is 0.
        if (clicked(u"HIGH SCORES", menuX, y(2), highScores != 0)) setStatus(statusHighScores);
        if (clicked(u"OPTIONS", menuX, y(3))) setStatus(statusOptions);
        if (clicked(u"CREDITS", menuX, y(4))) setStatus(statusCredits);
        if (clicked(u"QUIT", menuX, y(5))) setStatus(statusQuit);
    }
    drawLogos(385, 740);
    drawCopyrightText(584, 740, 1);
    return 0;
}

// The position parameters are ignored. The first logo sits with its bottom on y 756, and the
// optional second one is placed with its right and bottom edges at 1012 and 756 and gets the
// left-button click.
int TSystem::drawLogos(int, int) {
    platform::drawImage(gfx->tarnwick2Img, 135,
                        float(756 - platform::imageHeight(gfx->tarnwick2Img)));
    if (velomar) velomar->logo(1012 - velomar->logoW, 756 - velomar->logoH, mouse->clicked[1]);
    return 0;
}

// Font 0 is set again at the end because callers go on drawing menu text in it; the version goes
// at x 15 only when showVersion is nonzero.
int TSystem::drawCopyrightText(int x, int y, int showVersion) {
    gameText->setFont(1);
    if (showVersion) gameText->draw(version, 15, y, 1, false, 1.0f, false);
    gameText->draw(copyrightLine, x, y, 1, true, 1.0f, false);
    gameText->setFont(0);
    return 0;
}

} // namespace orvalis
