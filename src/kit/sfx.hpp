#pragma once
// TSfx: the sound set. The playlist holds the songs, `sounds` the effect
// sounds 0..3 (Ogg files under sfx/) and `clicks` the click sounds 4..8 (WAV
// entries of the media pack). Nothing it loads is checked: whatever is
// missing stays silent. It also times the end-of-game tune against the
// music's fade-out.
#include <array>
#include <memory>

#include "kit/music.hpp"
#include "kit/sounds.hpp"
#include "platform/text.hpp"

namespace orvalis {

// Song and sound names by number; songs and effect sounds are sfx/<name>.ogg,
// click sounds the pack entries <name>.wav.
inline const std::array<Text, 3> musicNames{u"theme_loop", u"game1", u"game2"};
inline const std::array<Text, 9> soundNames{
    u"end",          u"fx_seng",         u"fx_ko",           u"fx_transform",    u"click_menu",
    u"click_button", u"click_tile_pick", u"click_tile_swap", u"click_tile_place"};

inline constexpr int songTheme = 0; // the main menu's; a game picks 1 or 2

inline constexpr int soundEnd = 0; // the effect sounds, in `sounds`
inline constexpr int soundSeng = 1;
inline constexpr int soundKo = 2;
inline constexpr int soundTransform = 3;

inline constexpr int clickMenu = 4; // the click sounds, in `clicks`
inline constexpr int clickButton = 5;
inline constexpr int clickTilePick = 6;
inline constexpr int clickTileSwap = 7;
inline constexpr int clickTilePlace = 8;

class TSfx {
  public:
    std::shared_ptr<TMusic> music;   // null until load
    std::shared_ptr<TSounds> sounds; // effect sounds 0..3
    std::shared_ptr<TSounds> clicks; // click sounds 4..8
    int playEndGame = 0;             // the end tune waits for the music to fade

    int load(float musicVol, float soundVol, float clickVol);
    // Each score-screen frame: a second music update, and the end tune once the music is at 0.25 or
    // less.
    int checkEndTune();
    // Starts the music's fade-out and arms the end tune; returns the volume before the fade.
    float playEndTune();
};

// Shared object: the sound set, created by the start-up; empty until then.
inline std::shared_ptr<TSfx> sfx;

// Plays click sound n. A tool's game makes no sound set, and a click missing
// from the pack stays silent.
void playClick(int n);

} // namespace orvalis
