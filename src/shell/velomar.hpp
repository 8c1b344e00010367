#pragma once
// TVelomar: what the publisher adds to the game, driven only by optional files
// beside the program: up to two splash images before the introduction, a logo
// on the main menu that opens the publisher's page, and a page opened at exit.
// With none of the files present it shows, draws and opens nothing. Links are
// taken from ".url" files and opened only when they are http or https
// addresses; a Windows launcher program is never run here.
#include <memory>
#include <string>

#include "platform/gfx.hpp"

namespace orvalis {

class TVelomar {
  public:
    static constexpr const char* playUrlFile = "play.url";
    static constexpr const char* websiteUrlFile = "website.url";

    platform::ImageRef logoOnImg;
    platform::ImageRef logoOffImg;
    int splashW = 0;
    int logoW = 0;
    int logoH = 0;
    int checkClick = 0;

    // Loads the logo images and notes whether "website.url" is there.
    TVelomar();

    // Shows "fsdata/splash2.jpg", then "fsdata/splash1.jpg", each faded in over
    // one second, held two and faded out over one, opening graphics of the
    // image's size at `depth` when the open ones differ in width.
    int splash(int depth, int sync, int setIcon);
    int getLastSplashWidth() const { return splashW; }
    // Draws the logo with its top-left corner at (x, y); a click on its opaque
    // pixels opens "website.url".
    int logo(int x, int y, int clicked);
    int quit();
};

inline std::shared_ptr<TVelomar> velomar;

} // namespace orvalis
