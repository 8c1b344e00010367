#include "shell/velomar.hpp"

#include <algorithm>
#include <cctype>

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

std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

void openShortcut(const std::string& path) {
    std::string url = urlOfShortcut(path);
    if (!url.empty()) platform::shellOpen(url);
}

} // namespace

std::string urlOfShortcut(const std::string& path) {
    auto s = platform::openRead(path);
    if (!s) return {};
    while (!s->eof() && !s->failed()) {
        std::string line = platform::toBytes(platform::readLine(*s, 4096));
        size_t b = line.find_first_not_of(" \t");
        if (b == std::string::npos || lowered(line.substr(b, 4)) != "url=") continue;
        std::string url = line.substr(b + 4);
        url.erase(url.find_last_not_of(" \t") + 1);
        std::string low = lowered(url);
        bool web = low.rfind("http://", 0) == 0 || low.rfind("https://", 0) == 0;
        bool clean = std::none_of(url.begin(), url.end(),
                                  [](unsigned char c) { return c <= 32 || c == 127; });
        return web && clean ? url : std::string{};
    }
    return {};
}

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
    if (platform::graphicsOpen()) platform::setAlpha(1.0f);
    return 0;
}

int TVelomar::logo(int x, int y, int clicked) {
    if (!logoOnImg || !logoOffImg) return 0;
    if (checkClick && imageRectCollide(logoOnImg, float(x), float(y), 0, platform::pointerX(),
                                       platform::pointerY(), 1, 1)) {
        platform::drawImage(logoOnImg, float(x), float(y));
        if (clicked) openShortcut(websiteUrlFile);
    } else {
        platform::drawImage(logoOffImg, float(x), float(y));
    }
    return 0;
}

int TVelomar::quit() {
    // The publisher's launcher, "fscommand/portex.exe", is a Windows program:
    // it has no meaning here and counts as absent.
    if (isFile(playUrlFile)) openShortcut(playUrlFile);
    return 0;
}

} // namespace orvalis
