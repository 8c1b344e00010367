/*
 * Runs the chat panel each frame: update draws three scroll buttons, the history box and the input
 * box, shows up to six stored lines from messagePtr on, and sends an Enter-confirmed line to the
 * peer before adding it through add. Every scroll action ends in checkScroll, which clamps
 * messagePtr. The scroll fields are shared by all three buttons and give a held button its delayed
 * repeat. fitLine trims a received line as the input box would.
 */
#include "game/chat.hpp"

#include <array>

#include "game/game.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/mouse.hpp"
#include "kit/sfx.hpp"
#include "kit/shell_link.hpp"
#include "kit/sounds.hpp"
#include "kit/text_box.hpp"
#include "net/multiplayer.hpp"
#include "platform/font.hpp"
#include "platform/gfx.hpp"
#include "platform/input.hpp"
#include "platform/os.hpp"

namespace orvalis {

namespace {

// A scroll button: its image cells at rest and while held, its top y, and the member run on each
// press.
struct ScrollButton {
    int restCell, heldCell, top;
    int (TChat::*action)();
};

const std::array<ScrollButton, 3> scrollButtons{{
    {5, 13, 15, &TChat::scrollUp},
    {6, 14, 49, &TChat::scrollDown},
    {7, 15, 117, &TChat::scrollEnd},
}};

} // namespace

TChat::TChat() : chatField(TTextBox::Create(u"", 0, false, false, true)) {}

int TChat::add(const Text& text, int player) {
    if (text.empty()) return 0;
    messageList.emplace_back(text, player);
    if (int(messageList.size()) > maxMessages) messageList.pop_front();
    lastMessage = int(messageList.size()) - 1;
    scrollEnd();
    // A line opens the game's own panel.
    if (game && game->chat.get() == this) game->chatMode = 1;
    setActive(1);
    return 0;
}

// Returns whether the button is held in this frame.
int TChat::scrollButton(int index, int x) {
    const ScrollButton& b = scrollButtons[size_t(index)];
    const platform::ImageRef img = gfx ? gfx->gameButImg : nullptr;
    const bool hover = mouse && img && mouse->imageCollide(img, float(x), float(b.top), b.restCell);
    const bool held = hover && platform::mouseDown(1);
    if (held) {
        const int32_t now = platform::clockMs();
        // The first held frame starts scrollTimer; past scrollDelay the second timer starts, and
        // each later scrollTick sets scrollNow, so a press at 0 ms first repeats only after just
        // over 950 ms.
        if (scroll == 0) {
            scroll = 1;
            scrollTimer = now;
            scroll2 = 0;
        } else if (platform::clockDiff(now, scrollTimer) > scrollDelay) {
            if (scroll2 == 0) {
                scroll2 = 1;
                scrollTimer2 = now;
            } else if (platform::clockDiff(now, scrollTimer2) > scrollTick) {
                scrollNow = 1;
                scrollTimer2 = now;
            }
        }
    }
    // A click plays the sound; a repeat runs the action silently and clears scrollNow, so each
    // tick scrolls once.
    if (hover && (mouse->clicked[1] != 0 || scrollNow == 1)) {
        if (scrollNow == 0) {
            playClick(clickButton);
        } else {
            scrollNow = 0;
        }
        (this->*b.action)();
    }
    if (img) platform::drawImage(img, float(x), float(b.top), held ? b.heldCell : b.restCell);
    return held ? 1 : 0;
}

int TChat::update(int x, int bx, int w) {
    const float t = screenFade();
    const int plrMe = game ? game->plrMe : 0;

    int held = 0;
    for (int i = 0; i < int(scrollButtons.size()); ++i)
        held |= scrollButton(i, buttonX2 + bx);
    // Only when no button is held does the repeat state reset, so the next press waits the full
    // delay again.
    if (held == 0) scroll = 0;

    if (plrMe == 1) {
        bgColour = 0;
        textColour = 255;
    } else {
        bgColour = 255;
        textColour = 0;
    }

    platform::setAlpha(0.25f - t);
    platform::drawRect(float(outputX + x), float(outputY), float(chatWidth + w), float(outputH));
    platform::setColour(bgColour, bgColour, bgColour);
    platform::drawRect(float(inputX + x), float(inputY), float(chatWidth + w), float(inputH));

    platform::setAlpha(1.0f - t);
    int index = 0, drawn = 0;
    // Skips the first messagePtr lines and draws at most six; a negative messagePtr, which
    // checkScroll leaves when there are fewer than six lines, skips nothing.
    for (const TMessage& line : messageList) {
        if (drawn >= messageLines) break;
        if (index++ < messagePtr) continue;
        if (gameText)
            gameText->draw(line.txt, outputX2 + x, outputY + lineHeight * drawn, line.plr, false,
                           1.0f, false);
        ++drawn;
    }

    platform::setColour(textColour, textColour, textColour);
    curMessage = chatField->update(inputX + x, inputY, chatWidth + w, inputH, inputMargin);
    platform::setColour(255, 255, 255);

    if (chatField->getReturn()) {
        if (multiplayer) {
            ++messageID;
            multiplayer->setInt(netind_chatId, messageID);
            multiplayer->setString(netind_chatText, curMessage);
        }
        add(curMessage, plrMe);
        chatField->clearText();
    }
    return 0;
}

int TChat::scrollUp() {
    --messagePtr;
    return checkScroll();
}

int TChat::scrollDown() {
    ++messagePtr;
    return checkScroll();
}

int TChat::scrollEnd() {
    messagePtr = lastMessage;
    return checkScroll();
}

int TChat::checkScroll() {
    if (messagePtr < 0) messagePtr = 0;
    // The upper bound is applied last and wins: three lines give lastMessage 2 and messagePtr -3.
    if (messagePtr > lastMessage - 5) messagePtr = lastMessage - 5;
    return 0;
}

int TChat::setActive(int flag) {
    chatField->setActive(flag != 0);
    return 0;
}

int TChat::getActive() const {
    return chatField->getActive();
}

// The box takes a character only while the whole text still fits. No glyph
// advances the pen backwards, so the first character that does not fit ends
// the line: it is measured once, and only as far as the box holds, however
// long the line. A face with a negative advance is searched as the box would.
Text TChat::fitLine(const Text& line) {
    const platform::ImageFontRef previous = platform::getImageFont();
    if (gameText) gameText->setFont(chatFont);
    // Room is 400 minus two margins of 2, so 396: with every advance 8, 49 characters reach 392
    // and the 50th would make 400, so the loop stops there.
    const int room = chatWidth - 2 * inputMargin;
    Text clean;
    int width = 0;
    bool backwards = false;
    for (char16_t c : line) {
        if (c < 32) continue;
        const int advance = platform::textWidth(Text(1, c));
        if (advance < 0) {
            backwards = true;
            break;
        }
        if (width + advance > room) break;
        width += advance;
        clean.push_back(c);
    }
    if (backwards) clean = longestFitting(line, room);
    platform::setImageFont(previous);
    return clean;
}

Text TChat::longestFitting(const Text& line, int room) {
    Text clean;
    for (char16_t c : line) {
        if (c >= 32) clean.push_back(c);
    }
    size_t lo = 0, hi = clean.size();
    while (lo < hi) {
        // mid rounds up, so lo = mid always advances and the loop ends; for 10 characters the
        // first test is the prefix of length 5.
        const size_t mid = lo + (hi - lo + 1) / 2;
        if (platform::textWidth(clean.substr(0, mid)) <= room)
            lo = mid;
        else
            hi = mid - 1;
    }
    clean.resize(lo);
    return clean;
}

} // namespace orvalis
