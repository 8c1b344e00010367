#pragma once
// TMessage is a short text with the player it belongs to (1 Yang, 2 Yin, 0
// none). TMessageQueue shows its messages one after another at the bottom left
// of the game screen: each fades in, holds for 2500 ms on the millisecond
// clock and fades out, the fades following the frame timer's delta. A message
// added while another is shown waits until that one has vanished.
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

#include "platform/text.hpp"

namespace orvalis {

class TMessage {
  public:
    TMessage() = default;
    TMessage(Text txt, int plr) : txt(std::move(txt)), plr(plr) {}

    Text txt;
    int plr = 0;
};

class TMessageQueue {
  public:
    static constexpr float alphaIncAmount = 0.025f;
    static constexpr int32_t holdMs = 2500;

    std::deque<TMessage> messageList;   // waiting, oldest first
    std::optional<TMessage> curMessage; // empty between messages
    float alpha = 0.0f;
    float alphaInc = alphaIncAmount; // > 0 fading in, 0 holding, < 0 fading out
    int32_t msecs = 0;               // clock when the hold began

    int add(const Text& txt, int plr);
    // One frame: takes the next message when none is shown, draws it in the
    // current font and animates it.
    int update();
};

} // namespace orvalis
