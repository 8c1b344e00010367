#pragma once
// The shared game as the slot reader needs it: a network game with its chat.
#include <memory>

#include "game/chat.hpp"
#include "game/game.hpp"

namespace orvalis {

inline TGame& newNetworkGame(int plrMe) {
    game = std::make_shared<TGame>();
    game->mpType = 1;
    game->plrMe = plrMe;
    game->chat = std::make_shared<TChat>();
    return *game;
}

} // namespace orvalis
