// The credits screen and the help screen with its four picture pages.
#include <array>
#include <string>

#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/utils.hpp"
#include "platform/gfx.hpp"
#include "platform/screen.hpp"
#include "shell/system.hpp"

namespace orvalis {

namespace {

using platform::screenCentreX;

// One credits line: the role and the name share the screen row y.
struct CreditRow {
    int y;
    const char16_t* role;
    const char16_t* name;
};

// Rows are 30 pixels apart from 255; the last role, at 405, has its first tester beside it and the
// rest follow below.
const std::array<CreditRow, 6> creditRows{{
    {255, u"Design & Programming:", u"Aldo Fenwright"},
    {285, u"Artwork:", u"Mira Castellane"},
    {315, u"Music:", u"Jonas Pellower"},
    {345, u"Editor:", u"Ruth Amberley"},
    {375, u"Legal Consultant:", u"Owen Tallis"},
    {405, u"Beta Testers:", u"Petra Lindqvale"},
}};

// The other eight beta testers, two a row below the role, the left one first.
const std::array<const char16_t*, 8> moreTesters{
    u"Hugo Marchbank", u"Selma Okonedo",  u"Ivo Drescher", u"Nadia Ferrow",
    u"Tomas Quillan",  u"Greta Holloway", u"Felix Arden",  u"Lena Brightwater",
};

// The left column, for roles and for the first tester of each pair.
constexpr int roleX = 325;
// The right column, for names and for the second tester of each pair.
constexpr int nameX = 545;

} // namespace

// Drawn again each frame; the screen only ends when Main Menu is clicked and the status changes.
int TSystem::creditsScreen() {
    platform::drawImage(gfx->circleImg, 0, 0);
    gameText->setFont(0);
    gameText->draw(u"CREDITS", screenCentreX, 195, 1, true, 1.0f, false);
    gameText->setFont(1);
    for (const CreditRow& row : creditRows) {
        gameText->draw(row.role, roleX, row.y, 2, false, 1.0f, false);
        gameText->draw(row.name, nameX, row.y, 1, false, 1.0f, false);
    }
    // Testers pair up from y 430: i = 0 goes to roleX and i = 1 to nameX on 430, and i = 7 goes to
    // nameX on 430 + 25 * 3 = 505.
    for (size_t i = 0; i < moreTesters.size(); ++i)
        gameText->draw(moreTesters[i], i % 2 ? nameX : roleX, 430 + 25 * int(i / 2), 1, false, 1.0f,
                       false);
    drawCopyrightText(screenCentreX, 563, 0);
    if (gameText->menuClicked(u"Main Menu", screenCentreX, 675, true)) setStatus(statusMainMenu);
    return 0;
}

// The page picture is drawn over the shared background. Prev and Next hand tutNum minus or plus
// one to setHelp, which keeps the page within 1 to 4.
int TSystem::helpScreen() {
    platform::drawImage(gfx->circleImg, 0, 0);
    platform::drawImage(tutImg, 0, 0);
    if (gameText->menuClicked(u"Prev", 430, 655, true)) setHelp(tutNum - 1);
    if (gameText->menuClicked(u"Menu", screenCentreX, 655, true)) setStatus(statusMainMenu);
    if (gameText->menuClicked(u"Next", 590, 655, true)) setHelp(tutNum + 1);
    if (gameText->menuClicked(u"Continue Game", screenCentreX, 700, true)) continueGame();
    return 0;
}

int TSystem::setHelp(int page) {
    // The page goes through limitValue with bounds 1 and 4 before the file name is built; page 2,
    // for example, loads gfx/help_2.png.
    tutNum = limitValue(page, 1, 4, true, false);
    // A missing page leaves no picture; the buttons still work.
    tutImg = platform::loadImage("gfx/help_" + std::to_string(tutNum) + ".png");
    return 0;
}

} // namespace orvalis
