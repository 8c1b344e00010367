#pragma once
// TChat: the chat panel of a network game, owned by the game. It keeps the
// last 50 lines of both sides (each drawn in its side's style), shows six of
// them with three scroll buttons that repeat while held, and has a one-line
// input box that only setActive opens or closes. A line confirmed with Enter
// goes to the peer through the link's slots 30 and 31.
#include <cstdint>
#include <deque>
#include <memory>

#include "kit/message_queue.hpp"
#include "platform/text.hpp"

namespace orvalis {

class TTextBox;

// The link's slots that carry a chat line: a counter raised for each line,
// so the peer tells a new line from one it has taken, and the line itself.
inline constexpr int netind_chatId = 30;
inline constexpr int netind_chatText = 31;

class TChat {
  public:
    static constexpr int outputX = 520;
    static constexpr int outputX2 = 522;
    static constexpr int outputY = 18;
    static constexpr int outputH = 100;
    static constexpr int inputX = 520;
    static constexpr int inputY = 125;
    static constexpr int inputH = 20;
    static constexpr int inputMargin = 2;
    static constexpr int chatWidth = 400;
    static constexpr int buttonX2 = 944;
    static constexpr int lineHeight = 16;
    static constexpr int maxMessages = 50;
    static constexpr int messageLines = 6;
    static constexpr int32_t scrollDelay = 800;
    static constexpr int32_t scrollTick = 150;
    static constexpr int chatFont = 1; // the font the game screen draws the panel in

    std::deque<TMessage> messageList;
    std::shared_ptr<TTextBox> chatField;
    Text curMessage;
    int lastMessage = 0;
    int messagePtr = 0;
    int messageID = 0;
    int lastMessageID = 0;
    int textColour = 0;
    int bgColour = 0;
    int scroll = 0;
    int32_t scrollTimer = 0;
    int scroll2 = 0;
    int32_t scrollTimer2 = 0;
    int scrollNow = 0;

    TChat();

    int add(const Text& text, int player);
    // One frame: buttons, boxes, history and input; x, bx and w move and narrow it.
    int update(int x, int bx, int w);
    int scrollUp();
    int scrollDown();
    int scrollEnd();
    int checkScroll();
    int setActive(int flag);
    int getActive() const;

    // A peer's line as this copy's own input box could have taken it: no
    // character below 32, and no wider in the chat font than the box holds.
    static Text fitLine(const Text& line);

  private:
    int scrollButton(int index, int x);
    // The longest printable prefix no wider than room, in the current font.
    static Text longestFitting(const Text& line, int room);
};

} // namespace orvalis
