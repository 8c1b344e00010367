/*
 * Shows queued messages one at a time: each update takes the oldest waiting one when none is
 * shown, draws it and moves its alpha through fade-in, hold and fade-out.
 */
#include "kit/message_queue.hpp"

#include "kit/game_text.hpp"
#include "kit/timer.hpp"
#include "platform/os.hpp"

namespace orvalis {

int TMessageQueue::add(const Text& txt, int plr) {
    messageList.emplace_back(txt, plr);
    return 0;
}

int TMessageQueue::update() {
    if (!curMessage && !messageList.empty()) {
        curMessage = std::move(messageList.front());
        messageList.pop_front();
    }
    if (!curMessage) return 0;
    if (gameText) gameText->draw(curMessage->txt, 4, 743, curMessage->plr, false, alpha, true);

    if (alphaInc == 0.0f) {
        if (platform::clockDiff(platform::clockMs(), msecs) > holdMs) alphaInc = -alphaIncAmount;
        return 0;
    }
    // Without a frame timer a frame steps by a whole alphaInc, so at 0.025 a fade takes about 40
    // frames.
    const float delta = timer ? timer->delta : 1.0f;
    alpha = alpha + alphaInc * delta;
    if (alpha > 1.0f) {
        alpha = 1.0f;
        alphaInc = 0.0f;
        msecs = platform::clockMs();
    } else if (alpha < 0.0f) {
        alpha = 0.0f;
        alphaInc = alphaIncAmount;
        curMessage.reset();
    }
    return 0;
}

} // namespace orvalis
