/*
 * Runs a draggable text panel. Create fills the fields and calls initialse, which wraps the body
 * once into txt under the dialog's own font; update then moves and draws the panel each frame.
 * Both methods switch to the dialog's font and put the previous one back, so the wrap widths match
 * the drawn text. Drag state lives in mx and my, which stay -1 until a press lands on the image,
 * and in dragable, which lockMove clears and update sets again only once the left button is seen
 * up.
 */
#include "kit/dialog.hpp"

#include "kit/game_text.hpp"
#include "kit/image_utils.hpp"
#include "kit/mouse.hpp"
#include "kit/text_utils.hpp"
#include "platform/input.hpp"

namespace orvalis {

namespace {

// Break characters for wrapping; a line may end just after one of them, and that character stays
// at the line's end.
bool isWrapPoint(char16_t c) {
    return c == u' ' || c == u'.' || c == u',';
}

// Moves v by the pointer's travel since last, keeping [v, v + size) on a screen of extent.
void dragAxis(int& v, int& last, int pointer, int size, int extent) {
    // A negative last means no drag is running; an unchanged pointer moves nothing.
    if (last < 0 || pointer == last) return;
    v += pointer - last;
    last = pointer;
    // Example: v 100, last 50, pointer 60, size 200, extent 800 gives v 110; a result of 650 would
    // be clamped to 600.
    if (v < 0) v = 0;
    if (v + size > extent) v = extent - size;
}

} // namespace

std::shared_ptr<TDialog> TDialog::Create(int x, int y, int margin, const platform::ImageRef& image,
                                         const platform::ImageFontRef& font, const Text& body,
                                         float alphaOffset) {
    auto d = std::make_shared<TDialog>();
    d->x = x;
    d->y = y;
    d->margin = margin;
    d->bgImg = image;
    d->font = font;
    d->bodyTxt = body;
    d->alphaOffset = alphaOffset;
    d->initialse();
    return d;
}

std::shared_ptr<TDialog> TDialog::Create(int x, int y, int margin, const std::string& path,
                                         const platform::ImageFontRef& font, const Text& body,
                                         float alphaOffset) {
    // An empty path gives a null background image instead of ending the program.
    platform::ImageRef image = path.empty() ? nullptr : loadImageOrQuit(path);
    return Create(x, y, margin, image, font, body, alphaOffset);
}

int TDialog::initialse() {
    const platform::ImageFontRef oldFont = platform::getImageFont();
    platform::setImageFont(font);
    w = platform::imageWidth(bgImg) - 2 * margin - 1;
    h = platform::imageHeight(bgImg) - 2 * margin - 1;
    txtHeight = platform::textHeight(Text());

    const Text body = drawableText(bodyTxt);
    const size_t n = body.size();
    // Slot 0 holds an empty line so wrapped lines start at index 1; an empty body still gets one
    // empty line at index 1.
    txt.assign(1, Text());
    if (n == 0) txt.push_back(Text());
    // Indices are 0-based here; each pass of the loop ends at most one line.
    size_t lineStart = 0;
    for (size_t i = 0; i < n;) {
        size_t next;
        Text line;
        // Example: if "ab cd" is too wide at i 4, k walks back to 3, just past the space, so "ab"
        // becomes a line and the scan resumes at "cd". The width test is made before the
        // backslash-n test.
        if (platform::textWidth(body.substr(lineStart, i - lineStart + 1)) > w) {
            size_t k = i + 1;
            while (k > lineStart && !isWrapPoint(body[k - 1]))
                --k;
            if (k > lineStart) { // the break character stays on the line
                line = body.substr(lineStart, k - lineStart);
                next = k;
            } else if (i == lineStart) {
                line = body.substr(lineStart, 1);
                next = lineStart + 1;
            } else {
                // With no break character, the line ends just before the character that made it
                // too wide.
                line = body.substr(lineStart, i - lineStart);
                next = i;
            }
        } else if (i > lineStart && body[i] == u'n' && body[i - 1] == u'\\') {
            line = body.substr(lineStart, i - 1 - lineStart);
            next = i + 1;
        } else if (i == n - 1) {
            line = body.substr(lineStart);
            next = n;
        } else {
            ++i;
            continue;
        }
        txt.push_back(trimBlanks(line));
        lineStart = i = next;
    }
    platform::setImageFont(oldFont);
    return 0;
}

int TDialog::lockMove() {
    dragable = 0;
    return 0;
}

int TDialog::update() {
    const platform::ImageFontRef oldFont = platform::getImageFont();
    platform::setImageFont(font);
    const float oldAlpha = platform::getAlpha();
    platform::setAlpha(oldAlpha - alphaOffset);

    if (!dragable) {
        if (!platform::mouseDown(1)) dragable = 1;
    } else {
        // The input layer's pointer and button at this moment, not last frame's mouse state.
        const int px = platform::pointerX(), py = platform::pointerY();
        const bool held = platform::mouseDown(1);
        dragAxis(x, mx, px, platform::imageWidth(bgImg), platform::graphicsWidth());
        dragAxis(y, my, py, platform::imageHeight(bgImg), platform::graphicsHeight());
        mouseInside = mouse && mouse->imageCollide(bgImg, float(x), float(y), 0);
        // A drag starts only on a press that lands on the image while none runs; later frames move
        // the panel by the pointer's travel, and release ends it.
        if (!held) {
            mx = my = -1;
        } else if (mx == -1 && mouseInside) {
            mx = px;
            my = py;
        }
    }

    platform::drawImage(bgImg, float(x), float(y), 0);
    platform::setColour(0, 0, 0);
    // Line i is drawn at row i - 1, so index 1 sits at the top margin.
    for (size_t i = 1; i < txt.size(); ++i) {
        platform::drawText(txt[i], float(x + margin), float(y + margin + int(i - 1) * txtHeight));
    }
    platform::setColour(255, 255, 255);
    platform::setAlpha(oldAlpha);
    platform::setImageFont(oldFont);
    return 0;
}

} // namespace orvalis
