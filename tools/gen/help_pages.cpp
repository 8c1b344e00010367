// The four help pages: the screen draws no help text of its own, so the
// rules are set here as pictures over a translucent panel, with diagrams
// drawn from the tile art. The area of the screen's buttons stays clear.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "art.hpp"
#include "platform/screen.hpp"
#include "symbols.hpp"

namespace orvalis::gen {

namespace {

constexpr double left = 226, right = 798, top = 108, bottom = 632;

struct Block {
    using Draw = std::function<void(cairo_t*, double y)>;
    Block(std::string t, double in = 0, double ph = 0, Draw d = {})
        : text(std::move(t)), indent(in), pictureHeight(ph), draw(std::move(d)) {}
    std::string text;     // a bullet point, or empty
    double indent;        // room left of the text for a picture
    double pictureHeight; // a picture above the text
    Draw draw;            // draws at the block's top
};

struct Page {
    std::string title;
    std::vector<Block> blocks;
};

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
         [](cairo_t* cr, double y) {
             drawCycleDiagram(cr, 380, y + 75, 52, true, false);
             int kinds[3] = {5, 5, 6}, owners[3] = {1, 1, 1};
             tileTriangle(cr, 640, y + 75, kinds, owners);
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
         [](cairo_t* cr, double y) {
             drawCycleDiagram(cr, 380, y + 75, 52, false, true);
             int kinds[3] = {9, 9, 6}, owners[3] = {1, 1, 2};
             tileTriangle(cr, 640, y + 75, kinds, owners);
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
        return
            [kind](cairo_t* cr, double y) { smallTile(cr, left + 26, y + 24, 1, kind, 0, 0.42); };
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

// Lays the page out at one body size; returns the height it needs.
double layout(cairo_t* cr, const Page& page, double body, bool draw) {
    const double lineH = body * 1.3, gap = body * 0.55, wrap = right - left - 18;
    double y = top + 52;
    for (const Block& b : page.blocks) {
        const double blockTop = y;
        if (b.pictureHeight > 0) {
            if (draw) b.draw(cr, y);
            y += b.pictureHeight + gap;
        }
        if (b.text.empty()) continue;
        setFontSize(cr, body);
        const std::vector<std::string> lines = wrapText(cr, b.text, wrap - b.indent);
        if (b.indent > 0 && b.draw && draw) b.draw(cr, blockTop);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (draw) {
                if (i == 0 && b.indent == 0)
                    drawOutlinedText(cr, "\u2022", left, y + body, rgb255(214, 190, 128), ink);
                drawOutlinedText(cr, lines[i], left + (b.indent > 0 ? b.indent : 18), y + body,
                                 rgb255(255, 255, 255), ink);
            }
            y += lineH;
        }
        if (b.indent > 0 && y < blockTop + 50) y = blockTop + 50;
        y += gap;
    }
    return y - top;
}

} // namespace

RgbaImage helpPage(int page) {
    const Page p = pages()[size_t(page - 1)];
    Canvas canvas(platform::screenWidth, platform::screenHeight);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, left - 14, top - 8, right - left + 28, bottom - top + 14, 16);
    setColour(cr, rgb255(14, 20, 28), 0.5);
    cairo_fill(cr);
    setFontSize(cr, 25);
    drawOutlinedText(cr, p.title, 512, top + 30, rgb255(255, 255, 255), ink, Align::centre);
    double body = 18;
    while (body > 13 && layout(cr, p, body, false) > bottom - top)
        body -= 0.5;
    layout(cr, p, body, true);
    return canvas.image();
}

} // namespace orvalis::gen
