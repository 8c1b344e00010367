/*
 * Draws outlined text for the game and turns a line of text into a clickable menu option. The
 * constructor loads three sizes of one font from the media pack through a stream loader registered
 * once per process. draw and menuOption map code-page characters with drawableText, fade every
 * alpha by screenFade, and draw the outline before the text.
 */
#include "kit/game_text.hpp"

#include "kit/image_utils.hpp"
#include "kit/mouse.hpp"
#include "kit/sfx.hpp"
#include "kit/shell_link.hpp"
#include "kit/stream_font.hpp"

namespace orvalis {

namespace {

struct FontSpec {
    int size;
    int style;
};
constexpr std::array<FontSpec, 3> fontSpecs{{{20, 5}, {16, 5}, {12, 4}}};

void registerStreamLoaderOnce() {
    static bool registered = false;
    if (registered) return;
    platform::addFontLoader(std::make_unique<TFreeTypeFontLoaderStream>());
    registered = true;
}

} // namespace

Text drawableText(const Text& txt) {
    Text out = txt;
    for (auto& c : out)
        c = platform::fromCodePage(c);
    return out;
}

TGameText::TGameText(const Text& packFile) {
    // One stream loader serves every drawer; registering more would only lengthen the chain.
    registerStreamLoaderOnce();
    platform::StreamRef entry = readPackEntry(u"font.ttf", packFile, passPhrase());
    if (!entry) return;
    for (size_t i = 0; i < fonts.size(); ++i) {
        // Each load reads the font from the stream's start, so the entry is rewound before every
        // size.
        entry->seek(0);
        fonts[i] = platform::loadImageFont(entry.get(), fontSpecs[i].size, fontSpecs[i].style);
    }
}

int TGameText::setFont(int index) {
    // An index outside 0 to 2 leaves the current font unchanged.
    if (index >= 0 && index < int(fonts.size())) platform::setImageFont(fonts[size_t(index)]);
    return 0;
}

int TGameText::draw(const Text& txt, int x, int y, int style, bool centred, float alpha, bool box) {
    const Text shown = drawableText(txt);
    // Style 2 gives black text with a white outline 0.5 below the text's alpha; any other style
    // gives white text with a black outline 0.25 below.
    const bool dark = style == 2;
    const int textLevel = dark ? 0 : 255;
    const int outlineLevel = dark ? 255 : 0;
    const float outlineAlpha = dark ? alpha - 0.5f : alpha - 0.25f;
    const float t = screenFade();
    const int w = platform::textWidth(shown);
    if (centred) x -= w / 2;

    if (box) {
        const int h = platform::textHeight(shown);
        platform::setColour(255, 255, 255);
        // Example: alpha 1, style 1 and no fade give the outline 0.75 and the box fill 0.375.
        platform::setAlpha(outlineAlpha / 2 - t);
        platform::drawRect(float(x - 2), float(y - 2), float(w + 4), float(h + 4));
        platform::setAlpha(outlineAlpha - t);
        drawRectOutline(float(x - 2), float(y - 2), float(w + 4), float(h + 4));
    } else {
        platform::setAlpha(outlineAlpha - t);
    }

    // Four copies offset by one pixel form the outline; the text drawn last covers their middle.
    platform::setColour(outlineLevel, outlineLevel, outlineLevel);
    platform::drawText(shown, float(x - 1), float(y));
    platform::drawText(shown, float(x + 1), float(y));
    platform::drawText(shown, float(x), float(y + 1));
    platform::drawText(shown, float(x), float(y - 1));

    platform::setColour(textLevel, textLevel, textLevel);
    platform::setAlpha(alpha - t);
    platform::drawText(shown, float(x), float(y));
    platform::setColour(255, 255, 255);
    return 0;
}

int TGameText::menuOption(const Text& txt, int x, int y, bool centred, bool enabled) {
    const Text shown = drawableText(txt);
    const int w = platform::textWidth(shown);
    const int h = platform::textHeight(shown);
    if (centred) x -= w / 2;

    const bool hover = enabled && mouse && mouse->rectCollide(x, y, w, h);
    int result = 0;
    // Clicks are ignored while the screen is fading; a left click wins over a right one.
    if (hover && screenFade() == 0.0f) {
        result = mouse->clicked[1] ? -1 : mouse->clicked[2] ? 1 : 0;
    }
    // Hover requires enabled, so an enabled option is drawn opaque and a disabled one at 0.25.
    const float alpha = hover || enabled ? 1.0f : 0.25f;
    // x is already centred, so draw gets false; hovering gives light text, otherwise dark.
    draw(txt, x, y, hover ? 1 : 2, false, alpha, false);
    if (result != 0) playClick(clickMenu);
    return result;
}

bool TGameText::menuClicked(const Text& txt, int x, int y, bool centred, bool enabled) {
    return menuOption(txt, x, y, centred, enabled) != 0;
}

} // namespace orvalis
