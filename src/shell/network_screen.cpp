// The network set-up screen: host or join, the side choice and the start on
// the host, the address entry and the wait for the host's start on the client,
// the link's errors, and the network help document. Its sub-state is the
// link's: its connection type and whether the handshake has completed.
#include <string>
#include <vector>

#include "game/game.hpp"
#include "game/game_slots.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/text_box.hpp"
#include "kit/text_tables.hpp"
#include "kit/text_utils.hpp"
#include "kit/utils.hpp"
#include "net/multiplayer.hpp"
#include "platform/font.hpp"
#include "platform/gfx.hpp"
#include "platform/os.hpp"
#include "platform/stream.hpp"
#include "shell/system.hpp"

namespace orvalis {

namespace {

constexpr int textX = 540;
constexpr int secondX = 690;
constexpr const char* helpDocument = "docs\\Network Help.rtf";
// Below the lowest option of every state, inside the panel of the background.
constexpr int problemY = 520, problemLineH = 22;

void text(const Text& txt, int x, int y) {
    gameText->draw(txt, x, y, 1, false, 1.0f, false);
}

void drawBackground() {
    platform::drawImage(gfx->menuImg, 0, 0);
}

Text pingText(int ping) {
    return u"Ping: " + number(ping) + u"ms";
}

// Each side is the host's own player or the remote one; either option's click swaps them.
void stepSides(int& plr1, int& plr2, int opt) {
    if (opt == 0) return;
    plr1 = limitValue(plr1 + opt, levelRemote, levelHuman, true, false);
    plr2 = limitValue(plr2 + opt, levelRemote, levelHuman, true, false);
}

Text sideLabel(int player) {
    return inRange(player, levelRemote, levelHuman) ? playerLabels[size_t(player - levelRemote)]
                                                    : Text();
}

} // namespace

int TSystem::networkScreen() {
    drawBackground();
    gameText->setFont(0);
    text(u"NETWORK GAME", textX, 250);

    int helpOffset = 130;
    const int conType = multiplayer->getConnectionType();
    const bool connected = multiplayer->isConnected() != 0;

    if (conType == conNone) {
        helpOffset = 160;
        networkChoiceScreen();
    } else if (conType == conHost) {
        networkHostScreen(connected);
    } else {
        networkJoinScreen(connected);
    }

    // One opener at a time: one that cannot open the document takes seconds
    // to say so, and clicks meanwhile would start one each.
    const bool opening = helpOpen && helpOpen->state() == platform::OpenOutcome::State::running;
    if (gameText->menuClicked(u"NETWORK HELP", 670, 305 + helpOffset, true) && !opening)
        helpOpen = platform::shellOpen(helpDocument);
    // The opener's verdict comes later from its own thread; each frame looks at it.
    const std::vector<Text> problem = helpProblem();
    if (!problem.empty()) {
        const platform::ImageFontRef font = platform::getImageFont();
        gameText->setFont(1);
        int y = problemY;
        for (const Text& line : problem) {
            text(line, textX, y);
            y += problemLineH;
        }
        platform::setImageFont(font);
    }
    return 0;
}

std::vector<Text> TSystem::helpProblem() const {
    if (!helpOpen || !helpOpen->failed()) return {};
    // The path in the program's folder, which two lines always hold whole;
    // standard error has the full one.
    return {u"The network help could not be opened.",
            u"It is the file " + platform::fromUtf8(platform::nativePath(helpDocument))};
}

void TSystem::networkChoiceScreen() {
    if (!netMessage.empty()) {
        text(u"Error: " + netMessage, textX, 305);
        if (gameText->menuClicked(u"CONTINUE", 670, 365, true)) {
            netMessage.clear();
            multiplayer->disconnect();
        }
    } else {
        netMessage = multiplayer->getMessage();
        if (gameText->menuClicked(u"HOST GAME", 670, 305, true)) {
            plr1 = levelHuman;
            plr2 = levelRemote;
            multiplayer->startHost();
        }
        if (gameText->menuClicked(u"JOIN GAME", 670, 345, true)) {
            inputField = TTextBox::Create(hostIp, 15, hostIp.empty(), true, false);
            plr1 = levelHuman;
            plr2 = levelHuman;
            multiplayer->startClient();
        }
        if (gameText->menuClicked(u"GAME MENU", 670, 385, true)) setStatus(statusGameSetup);
        if (gameText->menuClicked(u"MAIN MENU", 670, 425, true)) setStatus(statusMainMenu);
    }
}

void TSystem::networkHostScreen(bool connected) {
    if (!connected) {
        gameText->setFont(1);
        text(u"Local IP address:    " + multiplayer->getLocalIp(), textX, 305);
        text(u"Internet IP address:  " + multiplayer->getInternetIp(), textX, 335);
        text(u"Waiting for opponent to join...", textX, 385);
    } else {
        opt = gameText->menuOption(u"Yang Player:", textX, 300, false, true);
        stepSides(plr1, plr2, opt);
        opt = gameText->menuOption(u"Yin Player:", textX, 330, false, true);
        stepSides(plr1, plr2, opt);
        text(sideLabel(plr1), secondX, 300);
        text(sideLabel(plr2), secondX, 330);
        gameText->setFont(1);
        text(pingText(multiplayer->getPing()), textX, 385);
    }
    gameText->setFont(0);
    const bool canStart = multiplayer->isConnected() != 0;
    if (gameText->menuClicked(u"PLAY GAME", textX, 480, false, canStart)) {
        multiplayer->setInt(netind_start, 1);
        multiplayer->setInt(netind_style, gs);
        multiplayer->setInt(netind_deck, ds);
        multiplayer->setInt(netind_yang, plr1);
        multiplayer->setInt(netind_yin, plr2);
        game = TGame::create(gs, ds, plr1, plr2, mpType);
    }
    if (gameText->menuClicked(u"MAIN MENU", secondX, 480, false)) setStatus(statusMainMenu);
    gameText->setFont(1);
}

void TSystem::networkJoinScreen(bool connected) {
    gameText->setFont(1);
    if (!connected) {
        text(u"Enter IP Address of ", textX, 305);
        text(u"host computer:", textX, 325);
        platform::setAlpha(0.5f - transition);
        platform::drawRect(float(textX), 355.0f, 185.0f, 20.0f);
        platform::setAlpha(1.0f - transition);
        platform::setColour(0, 0, 0);
        if (inputField) hostIp = inputField->update(textX, 355, 185, 20, 2);
        platform::setColour(255, 255, 255);
        if (gameText->menuClicked(u"Connect", textX, 385, false)) {
            platform::clearScreen();
            drawBackground();
            text(u"NETWORK GAME", textX, 250);
            text(u"Connecting, please wait...", textX, 305);
            platform::flip(platform::Sync::standard);
            multiplayer->connectToHost(hostIp);
            inputField.reset();
        }
    } else {
        text(pingText(multiplayer->getPing()), textX, 305);
        text(u"Waiting for host to start...", textX, 335);
        gameText->setFont(0);
        if ((plr1 == levelRemote || plr2 == levelRemote) && !game)
            game = TGame::create(gs, ds, plr1, plr2, mpType);
    }
    if (gameText->menuClicked(u"GAME MENU", textX, 480, false)) setStatus(statusGameSetup);
    if (gameText->menuClicked(u"MAIN MENU", secondX, 480, false)) setStatus(statusMainMenu);
    gameText->setFont(1);
}

} // namespace orvalis
