#pragma once
// The game's shared objects: single instances created by the start-up in its
// fixed order and used by every subsystem. Each is empty until created.
#include <memory>

namespace orvalis {

class TSystem;
class TGame;
class TGfx;
class TSfx;
class TTimer;
class TMouse;
class TGameText;
class TToolTip;
class TMultiplayer;

inline std::shared_ptr<TSfx> sfx;
inline std::shared_ptr<TTimer> timer;
inline std::shared_ptr<TMouse> mouse;
inline std::shared_ptr<TGfx> gfx;
inline std::shared_ptr<TGameText> gameText;
inline std::shared_ptr<TMultiplayer> multiplayer;
inline std::shared_ptr<TSystem> system;
inline std::shared_ptr<TToolTip> toolTip;
inline std::shared_ptr<TGame> game;   // the last game; empty until one is created

} // namespace orvalis
