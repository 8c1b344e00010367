#pragma once
// TGameText: the game's one text drawer. It owns the three game fonts (20, 16
// and 12 pixels, built from the media pack's "font.ttf"; an empty entry means
// the built-in font), draws every text with a one-pixel outline, and provides
// the menu option, a line of text that works as a button. It reads the shell's
// screen fade (`transition`) at every call and keeps no state of its own: the
// current font, colour and alpha belong to the drawing layer.
#include <array>
#include <memory>

#include "kit/media_pack.hpp"
#include "platform/font.hpp"
#include "platform/text.hpp"

namespace orvalis {

class TGameText {
  public:
    // Builds the fonts from the pack; a missing pack or entry leaves them empty.
    explicit TGameText(const Text& packFile = packFileName);

    std::array<platform::ImageFontRef, 3> fonts;

    int setFont(int index);
    // (x, y) is the top-left corner; centred moves x left by half the width.
    // Leaves the colour white and the alpha at alpha - transition.
    int draw(const Text& txt, int x, int y, int style, bool centred, float alpha, bool box);
    // -1 left click, 1 right click, 0 otherwise; plays click sound 4 on a click.
    int menuOption(const Text& txt, int x, int y, bool centred, bool enabled);
    // A menu option answered by a click of either button.
    bool menuClicked(const Text& txt, int x, int y, bool centred, bool enabled = true);
};

// The game's texts are read one byte per character, so a Windows-1252 dash or
// quote arrives as a C1 control code (U+0080..U+009F). The fonts draw such a
// code as the character it stands for (platform::fromCodePage); this gives the
// text with those characters, as it appears on the screen.
Text drawableText(const Text& txt);

// Shared object: the text drawer, created by the start-up; empty until then.
inline std::shared_ptr<TGameText> gameText;

} // namespace orvalis
