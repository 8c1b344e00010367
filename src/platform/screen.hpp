#pragma once
// The one screen size the game is drawn for: every picture, position and
// display mode assumes it, from the platform's default modes up to the
// generator's full-screen art.
namespace orvalis::platform {

inline constexpr int screenWidth = 1024;
inline constexpr int screenHeight = 768;
inline constexpr int screenCentreX = screenWidth / 2;
inline constexpr int screenCentreY = screenHeight / 2;

} // namespace orvalis::platform
