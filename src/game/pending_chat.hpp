#pragma once
// TChat, as far as the game's set-up needs it until the network chat is built:
// a network game creates and owns one panel.
namespace orvalis {

class TChat {};

} // namespace orvalis
