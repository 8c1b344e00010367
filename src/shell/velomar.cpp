/*
 * Shows the publisher's optional additions. The constructor loads the two logo images and, only
 * when the unlit one loaded, takes its size and notes whether "website.url" is a regular file.
 * splash fades each present splash image in turn, reopens graphics at an image's size when the
 * widths differ, and leaves splashW at the width of the last image shown; TSystem::New compares
 * that width with the screen width. logo draws the lit image under the pointer, and quit opens
 * "play.url" only when it is a file.
 */
#include "shell/velomar.hpp"

#include "kit/image_utils.hpp"
#include "kit/window_utils.hpp"
#include "platform/input.hpp"
#include "platform/os.hpp"
#include "platform/stream.hpp"

namespace orvalis {

namespace {

bool isFile(const std::string& path) {
    return platform::fileKind(path) == platform::FileKind::file;
}

} // namespace

TVelomar::TVelomar() {
    logoOnImg = platform::loadImage(std::string("fsdata/logo_a.png"));
    logoOffImg = platform::loadImage(std::string("fsdata/logo_na.png"));
    if (logoOffImg) {
        logoW = platform::imageWidth(logoOffImg);
        logoH = platform::imageHeight(logoOffImg);
        checkClick = isFile(websiteUrlFile);
    }
}

int TVelomar::splash(int depth, int sync, int setIcon) {
    platform::ImageRef splash1 = platform::loadImage(std::string("fsdata/splash1.jpg"));
    platform::ImageRef splash2 = platform::loadImage(std::string("fsdata/splash2.jpg"));
    // splash2 comes first, so with both images present splashW ends as splash1's width. An image
    // that failed to load is skipped.
    for (const auto& img : {splash2, splash1}) {
        if (!img) continue;
        int w = platform::imageWidth(img), h = platform::imageHeight(img);
        if (platform::graphicsWidth() != w) {
            platform::closeGraphics();
            platform::openGraphics(w, h, depth, 60);
            if (depth == 0 && setIcon)
                setWindowIcon(platform::programFile(), platform::activeWindow(), 1);
            platform::setBlend(platform::Blend::alpha);
        }
        splashW = w;
        int32_t start = platform::clockMs();
        for (;;) {
            int32_t t = platform::clockDiff(platform::clockMs(), start);
            // Example: t 500 gives 0.5, t 2000 gives 1 and t 3500 gives 0.5. The frame with t past
            // 4000 is drawn and then ends the loop.
            float a = t < 1000 ? t / 1000.0f : t <= 3000 ? 1.0f : (4000 - t) / 1000.0f;
            platform::setAlpha(1.0f);
            platform::clearScreen();
            platform::setAlpha(a);
            platform::drawImage(img, 0, 0);
            platform::sleepMs(2);
            platform::flip(sync ? platform::Sync::on : platform::Sync::off);
            if (t > 4000) break;
        }
    }
    // With no splash image, no graphics may be open yet, so alpha is reset only when they are.
    if (platform::graphicsOpen()) platform::setAlpha(1.0f);
    return 0;
}

int TVelomar::logo(int x, int y, int clicked) {
    if (!logoOnImg || !logoOffImg) return 0;
    // The highlight needs both "website.url" to exist and the pointer's one-pixel box to meet the
    // lit image placed at (x, y).
    if (checkClick && imageRectCollide(logoOnImg, float(x), float(y), 0, platform::pointerX(),
                                       platform::pointerY(), 1, 1)) {
        platform::drawImage(logoOnImg, float(x), float(y));
        if (clicked) platform::shellOpen(websiteUrlFile);
    } else {
        platform::drawImage(logoOffImg, float(x), float(y));
    }
    return 0;
}

int TVelomar::quit() {
    // The publisher's launcher, "fscommand/portex.exe", is a Windows program:
    // it has no meaning here and counts as absent.
    if (isFile(playUrlFile)) platform::shellOpen(playUrlFile);
    return 0;
}

} // namespace orvalis
