// The four help pages: the screen draws no help text of its own, so the
// rules are set here as pictures over a translucent panel, with diagrams
// drawn from the tile art. The panel is the round background's disc within
// its fine ring, and the text runs in a circle inside it; the area of the
// screen's buttons below stays clear.
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "art.hpp"
#include "game/layout.hpp"
#include "platform/screen.hpp"
#include "symbols.hpp"

namespace orvalis::gen {

namespace {

using namespace layout::circle;

constexpr double panelRadius = innerRing - 5, textRadius = panelRadius - 12;
constexpr double bottom = 640, panelBottom = bottom + 6;
constexpr double titleSize = 22;
constexpr double titleWidth = 240;  // the title starts where the circle is this wide
constexpr double pictureStep = 120; // a diagram and its example either side of the centre
constexpr double pictureHalf = 192; // and their reach
constexpr double iconHeight = 50;   // a special tile left of its text
constexpr double bulletIndent = 18;
const Rgb white = rgb255(255, 255, 255);

struct Block {
    using Draw = std::function<void(cairo_t*, double x, double y)>;
    Block(std::string t, double in = 0, double ph = 0, Draw d = {})
        : text(std::move(t)), indent(in), pictureHeight(ph), draw(std::move(d)) {}
    std::string text;     // a bullet point, or empty
    double indent;        // room left of the text for a picture
    double pictureHeight; // a picture above the text
    Draw draw;            // draws at the block's left and top
};

struct Page {
    std::string title;
    std::vector<Block> blocks;
};

// The text circle across the band y0..y1, where it is narrower.
struct Span {
    double left, right;
    double width() const { return right - left; }
};

Span span(double y0, double y1) {
    const double dy = std::max(std::abs(y0 - centreY), std::abs(y1 - centreY));
    const double half = dy < textRadius ? std::sqrt(textRadius * textRadius - dy * dy) : 0;
    return {centreX - half, centreX + half};
}

// The first top at or below y where a band of height h is at least w wide.
double firstFit(double y, double h, double w) {
    while (span(y, y + h).width() < w && y < bottom)
        ++y;
    return y;
}

void smallTile(cairo_t* cr, double cx, double cy, int owner, int kind, int value, double scale) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    drawTile(cr, 0, 0, owner, kind, value);
    cairo_restore(cr);
}

// Three touching tiles, two on top and one below, as on the board.
void tileTriangle(cairo_t* cr, double cx, double cy, int kinds[3], int owners[3]) {
    const double s = 0.5, dx = 103 * s / 2, dy = 90 * s / 2;
    smallTile(cr, cx - dx, cy - dy, owners[0], kinds[0], 1, s);
    smallTile(cr, cx + dx, cy - dy, owners[1], kinds[1], 1, s);
    smallTile(cr, cx, cy + dy, owners[2], kinds[2], 1, s);
}

std::vector<Page> pages() {
    std::vector<Page> p(4);
    p[0].title = "How to play \u2013 The game (1/4)";
    p[0].blocks = {
        {"Goal: score more than your opponent by creating and destroying element tiles."},
        {"Yang (white) always moves first; Yin is black. The board has 45 slots in 6 rows."},
        {"Each side holds 3 tiles, refilled at random from its own deck at the start of its turn."},
        {"Decks: the small deck has 20 tiles (per element two 1-point tiles and one 2-point tile, "
         "plus 1 Orvalis, 2 Yin Yang and 2 Move tiles); the large deck has 25 (three 1-point tiles "
         "per "
         "element). First hands hold no special tiles."},
        {"Your turn: click a hand tile, then a free slot. Click the top band to put it back."},
        {"Styles: Dragon \u2013 next to any tile; Snake \u2013 next to your own tiles; Tiger "
         "\u2013 "
         "anywhere. If no slot qualifies, any free slot will do."},
        {"The game ends when Yang starts a turn with no tiles. The higher total wins; equal totals "
         "draw."},
        {"Solitaire: you alone, as Yang, against 12 Yin tiles. Remove them (destroy them or turn "
         "them "
         "to Yang) as fast as you can. There are no special tiles."},
    };
    p[1].title = "Seng \u2013 Creating (2/4)";
    p[1].blocks = {
        {"", 0, 150,
         [](cairo_t* cr, double x, double y) {
             drawCycleDiagram(cr, x - pictureStep, y + 75, 52, true, false);
             int kinds[3] = {5, 5, 6}, owners[3] = {1, 1, 1};
             tileTriangle(cr, x + pictureStep, y + 75, kinds, owners);
         }},
        {"Creation runs round the circle: Wood \u2192 Fire \u2192 Earth \u2192 Metal \u2192 Water "
         "\u2192 Wood."},
        {"Three tiles of your colour, all touching each other: two of one element and the third of "
         "the "
         "element they create. The third is created: you score its value (1 or 2), and it leaves "
         "the "
         "board after a moment. Above, two Wood tiles create a Fire."},
        {"An Orvalis tile counts as any element: an element tile and an Orvalis tile make a pair, "
         "and "
         "two Orvalis tiles create any tile touching both. An Orvalis tile cannot be created."},
        {"The score table shows Seng and Ko per element for each side."},
    };
    p[2].title = "Ko \u2013 Destroying and transforming (3/4)";
    p[2].blocks = {
        {"", 0, 150,
         [](cairo_t* cr, double x, double y) {
             drawCycleDiagram(cr, x - pictureStep, y + 75, 52, false, true);
             int kinds[3] = {9, 9, 6}, owners[3] = {1, 1, 2};
             tileTriangle(cr, x + pictureStep, y + 75, kinds, owners);
         }},
        {"Water destroys Fire, Fire destroys Metal, Metal destroys Wood, Wood destroys Earth, "
         "Earth "
         "destroys Water."},
        {"Two touching tiles of one colour and one element destroy an opponent tile touching both, "
         "when "
         "their element destroys it; their owner scores its value. Above, two Water tiles destroy "
         "a Fire."},
        {"Beware: a tile you place between two opponent tiles that destroy it is lost, and your "
         "opponent scores."},
        {"Two Orvalis tiles destroy any tile. Any pair destroys an Orvalis tile, for no points."},
        {"Transforming: three touching tiles of one element (or two and an Orvalis), two of them "
         "of one "
         "colour, turn the odd tile to that colour. No points; it can chain. Orvalis tiles are "
         "never "
         "transformed. Transforms are resolved first, then creating and destroying."},
    };
    auto special = [](int kind) {
        return [kind](cairo_t* cr, double x, double y) {
            smallTile(cr, x + 26, y + 24, 1, kind, 0, 0.42);
        };
    };
    p[3].title = "Special tiles and scoring (4/4)";
    p[3].blocks = {
        {"Orvalis: stands for any element.", 62, 0, special(2)},
        {"Yin Yang: place it on any tile on the board to change its colour.", 62, 0, special(3)},
        {"Move: place it on one of your own tiles, then place that tile elsewhere (or click the "
         "top "
         "band to put it back).",
         62, 0, special(4)},
        {"Score: Seng + Ko points. Bonus: +1 for each element with both Seng and Ko; +2 for Seng "
         "in all "
         "five; +2 for Ko in all five; +1 more for both."},
        {"Side buttons: Main Menu, show placement slots, highlight last move, Help."},
        {"Keys: P pause, Esc main menu (the game is kept and saved: CONTINUE GAME), F12 "
         "screenshot."},
    };
    return p;
}

// Lays the page out at one body size; returns where it ends.
double layout(cairo_t* cr, const Page& page, double body, bool draw) {
    const double lineH = body * 1.25, gap = body * 0.55, titleLineH = titleSize * 1.25;
    setFontSize(cr, titleSize);
    const double top = centreY - textRadius;
    double y = firstFit(top, titleLineH, titleWidth);
    auto titleSpan = [&](size_t i) {
        return span(y + double(i) * titleLineH, y + double(i + 1) * titleLineH);
    };
    std::vector<std::string> title =
        wrapText(cr, page.title, [&](size_t i) { return titleSpan(i).width(); });
    // On one line where it fits, unless the wrapped title ends higher.
    const double oneLine = firstFit(top, titleLineH, textWidth(cr, page.title) + 8);
    if (oneLine + titleLineH <= y + double(title.size()) * titleLineH) {
        y = oneLine;
        title = {page.title};
    }
    for (size_t i = 0; draw && i < title.size(); ++i)
        drawOutlinedText(cr, title[i], centreX, y + double(i) * titleLineH + titleSize, white, ink,
                         Align::centre);
    y += double(title.size()) * titleLineH + gap;
    for (const Block& b : page.blocks) {
        if (b.pictureHeight > 0) {
            y = firstFit(y, b.pictureHeight, 2 * pictureHalf);
            if (draw) b.draw(cr, centreX, y);
            y += b.pictureHeight + gap;
        }
        if (b.text.empty()) continue;
        setFontSize(cr, body);
        const double blockTop = y;
        auto lineSpan = [&](size_t i) {
            return span(blockTop + double(i) * lineH, blockTop + double(i + 1) * lineH);
        };
        // A block keeps one left edge, where the circle lets its narrowest line
        // begin (a special tile's too); the right edge follows the circle.
        auto leftOf = [&](size_t n) {
            double left = b.indent > 0 ? span(blockTop, blockTop + iconHeight).left : 0;
            for (size_t i = 0; i < n; ++i)
                left = std::max(left, lineSpan(i).left);
            return left;
        };
        const double textIndent = b.indent > 0 ? b.indent : bulletIndent;
        // More lines can move the edge in: wrap again until the count holds.
        std::vector<std::string> lines;
        double left = 0;
        for (size_t n = 1;; n = lines.size()) {
            left = leftOf(n);
            lines = wrapText(cr, b.text,
                             [&](size_t i) { return lineSpan(i).right - left - textIndent; });
            if (lines.size() <= n) break;
        }
        if (draw) {
            if (b.draw) b.draw(cr, left, blockTop);
            if (b.indent == 0)
                drawOutlinedText(cr, "\u2022", left, y + body, rgb255(214, 190, 128), ink);
            for (size_t i = 0; i < lines.size(); ++i)
                drawOutlinedText(cr, lines[i], left + textIndent, y + double(i) * lineH + body,
                                 white, ink);
        }
        y += lines.size() * lineH;
        if (b.indent > 0) y = std::max(y, blockTop + iconHeight);
        y += gap;
    }
    return y - gap;
}

} // namespace

RgbaImage helpPage(int page) {
    const Page p = pages()[size_t(page - 1)];
    Canvas canvas(platform::screenWidth, platform::screenHeight);
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, platform::screenWidth, panelBottom);
    cairo_clip(cr);
    cairo_arc(cr, centreX, centreY, panelRadius, 0, 2 * M_PI);
    setColour(cr, rgb255(14, 20, 28), 0.5);
    cairo_fill(cr);
    cairo_restore(cr);
    double body = 18;
    while (layout(cr, p, body, false) > bottom) {
        body -= 0.5;
        if (body < 12)
            throw std::runtime_error("help page " + std::to_string(page) + " is too long");
    }
    layout(cr, p, body, true);
    return canvas.image();
}

} // namespace orvalis::gen
