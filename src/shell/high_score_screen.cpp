// The high-score screen: the four tables, and the name entry of a new entry.
#include <algorithm>
#include <limits>
#include <string>

#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/text_box.hpp"
#include "kit/text_tables.hpp"
#include "kit/text_utils.hpp"
#include "kit/timer.hpp"
#include "kit/utils.hpp"
#include "platform/gfx.hpp"
#include "platform/screen.hpp"
#include "shell/system.hpp"

namespace orvalis {

namespace {

using platform::screenCentreX;

struct Rgb {
    int r, g, b;
};

// A damaged file can hold codes outside the tables; they show as empty texts.
const Text& nameOf(const TextTable& table, int index) {
    // A static empty text, so that the returned reference stays valid after the call.
    static const Text none;
    return index >= 0 && size_t(index) < table.size() ? table[size_t(index)] : none;
}

// Negative durations show as empty, and very long ones are capped at the int maximum before
// formatting.
Text durationText(int64_t seconds) {
    if (seconds < 0) return Text();
    int s = int(std::min<int64_t>(seconds, std::numeric_limits<int>::max()));
    return timer->getTime(s, true, false);
}

// The line in name entry: a deep band, edged in the rim's gold, that the
// white texts stand out on, and a light field under the name box, where the
// name is typed in black. Both cover the texts' full height.
constexpr int bandX = 288, bandW = 440;
// The name box runs from x 328 to 474, inside the band from 288 to 728.
constexpr int nameBoxX = 328, nameBoxW = 146;

void fill(const Rgb& c, int x, int y, int w, int h) {
    platform::setColour(c.r, c.g, c.b);
    platform::drawRect(float(x), float(y), float(w), float(h));
}

// The band spans y - 4 to y + 22, with gold lines on its top and bottom rows. The light field
// spans y - 2 to y + 20, the area the text box is given.
void drawHighlight(int y) {
    constexpr Rgb band{58, 50, 36}, gold{206, 184, 126}, field{240, 236, 224};
    fill(band, bandX, y - 4, bandW, 26);
    fill(gold, bandX, y - 4, bandW, 1);
    fill(gold, bandX, y + 21, bandW, 1);
    fill(field, nameBoxX, y - 2, nameBoxW, 22);
}

} // namespace

// A scoreStyle of -1 means none has been chosen, so the current game style is taken; the clamp
// then keeps any style, such as the tutorial, within tables 1 to 4.
int TSystem::highscoreScreen() {
    platform::drawImage(gfx->circleImg, 0, 0);
    if (scoreStyle == -1) scoreStyle = gs;
    scoreStyle = std::clamp(scoreStyle, 1, 4);
    bool solitaire = scoreStyle == 4;

    gameText->setFont(0);
    gameText->draw(u"HIGH SCORES - " + gameStyleNames[size_t(scoreStyle)], screenCentreX, 195, 1,
                   true, 1.0f, false);
    gameText->setFont(1);
    gameText->draw(u"Player", 330, 255, 2, false, 1.0f, false);
    gameText->draw(u"Deck", 480, 255, 2, false, 1.0f, false);
    if (solitaire) {
        gameText->draw(u"Duration", 560, 255, 2, false, 1.0f, false);
    } else {
        gameText->draw(u"Opponent", 560, 255, 2, false, 1.0f, false);
        gameText->draw(u"Score", 690, 255, 2, false, 1.0f, false);
    }

    for (int i = 1; i <= 10; ++i) {
        // Place 1 sits at y 285 and place 10 at 555.
        int y = 255 + 30 * i;
        THighScore& e = hscore[size_t(scoreStyle)][size_t(i)];
        bool entering = false;
        // A row takes name entry only while updateScores is set and a side's slot holds this place
        // number.
        for (int p = 1; p <= 2 && updateScores; ++p) {
            if (scoreSlot[size_t(p)] != number(i) || !inputBox[size_t(p)]) continue;
            entering = true;
            platform::setAlpha(1.0f - transition);
            drawHighlight(y);
            platform::setColour(0, 0, 0);
            Text typed = inputBox[size_t(p)]->update(nameBoxX, y - 2, nameBoxW, 20, 2);
            // The typed text goes into the entry and into lastName every frame, so the table
            // always holds the name as typed so far.
            e.name = typed;
            lastName[size_t(p)] = typed;
            platform::setColour(255, 255, 255);
        }
        gameText->draw(number(i) + u".", 290, y, 1, false, 1.0f, false);
        // On the entry row the text box draws the name, so it is not drawn a second time.
        if (!entering) gameText->draw(e.name, 330, y, 1, false, 1.0f, false);
        gameText->draw(nameOf(deckSizeNames, e.deck), 480, y, 1, false, 1.0f, false);
        if (solitaire) {
            gameText->draw(durationText(e.duration), 560, y, 1, false, 1.0f, false);
        } else {
            gameText->draw(nameOf(playerTypeNames, e.opponent), 560, y, 1, false, 1.0f, false);
            gameText->draw(number(e.score), 705, y, 1, false, 1.0f, false);
        }
    }
    if (updateScores)
        gameText->draw(u"Enter your name on the highlighted line", screenCentreX, 595, 1, true,
                       1.0f, false);

    gameText->setFont(0);
    if (gameText->menuClicked(u"Prev", 430, 655, true)) {
        // Changing tables ends name entry; the name typed so far is already stored in the entry.
        updateScores = 0;
        scoreStyle = limitValue(scoreStyle - 1, 1, 4, true, false);
    }
    if (gameText->menuClicked(u"Menu", screenCentreX, 655, true)) setStatus(statusMainMenu);
    if (gameText->menuClicked(u"Next", 590, 655, true)) {
        updateScores = 0;
        scoreStyle = limitValue(scoreStyle + 1, 1, 4, true, false);
    }
    return 0;
}

} // namespace orvalis
