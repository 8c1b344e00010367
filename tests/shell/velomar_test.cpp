// The publisher wrapper with and without its optional files.
#include "shell_fixture.hpp"

namespace orvalis::testing {
namespace {

using VelomarTest = ShellTest;

// The URLs the headless control recorded as opened, in order; the tests check it is empty or index
// into it.
const std::vector<std::string>& opened() {
    return hc::record().opened;
}

// With no splash, logo or link file in place there is no splash width, no clickable logo, a logo
// of zero width, and quit opens no URL.
TEST_F(VelomarTest, WithoutItsFilesItShowsDrawsAndOpensNothing) {
    start();
    EXPECT_EQ(velomar->getLastSplashWidth(), 0);
    EXPECT_EQ(velomar->checkClick, 0);
    EXPECT_EQ(velomar->logoW, 0);
    // The screen is cleared to a known colour first, so a pixel at the logo's position that still
    // holds it shows nothing was drawn there.
    platform::setClearColour(1, 2, 3);
    platform::clearScreen();
    velomar->logo(900, 700, 1);
    platform::flip(platform::Sync::off);
    // The mask drops the alpha byte, so only the red, green and blue of the cleared colour are
    // compared.
    EXPECT_EQ(hc::presented().at(905, 705) & 0xffffff, 0x010203u);
    velomar->quit();
    EXPECT_TRUE(opened().empty());
}

// With one 640 x 480 splash, the window calls must show the splash's own open before the game's
// 1024 x 768 open. The clock must then stand between 4 and 4.2 seconds past 100000 ms.
TEST_F(VelomarTest, OneSplashIsShownForAboutFourSecondsThenTheGameOpensItsGraphics) {
    writeImage("fsdata/splash1.jpg", 640, 480, 0xff808080);
    start();
    EXPECT_EQ(velomar->getLastSplashWidth(), 640);
    const auto& calls = hc::record().windowCalls;
    auto first = std::find(calls.begin(), calls.end(), "open 640x480x32");
    ASSERT_NE(first, calls.end());
    EXPECT_NE(std::find(first, calls.end(), "open 1024x768x32"), calls.end());
    EXPECT_GE(platform::clockMs() - 100000, 4000);
    EXPECT_LT(platform::clockMs() - 100000, 4200);
}

// Both splashes are 1024 wide, so one open at 1024 x 700 must serve both splashes and the game,
// which keeps that 700-line height. The clock must move on at least 8 s, four per splash.
TEST_F(VelomarTest, TwoSplashesOfOneWidthShareTheGraphicsAndA1024WideOneStays) {
    writeImage("fsdata/splash2.jpg", 1024, 700, 0xff808080);
    writeImage("fsdata/splash1.jpg", 1024, 768, 0xff404040);
    start();
    const auto& calls = hc::record().windowCalls;
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.starts_with("open"); }),
              1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "open 1024x700x32"), calls.end());
    EXPECT_EQ(platform::graphicsHeight(), 700) << "the splash's graphics stay as the game's";
    EXPECT_NE(std::find(calls.begin(), calls.end(), "maximiseBox"), calls.end());
    EXPECT_GE(platform::clockMs() - 100000, 8000);
}

// A gfxDepth of 0 in options.dat shows up as depth 0 in the open call, and the very next recorded
// call must set the icon.
TEST_F(VelomarTest, ASplashInAWindowGetsTheProgramIcon) {
    writeText("options.dat", "gfxDepth:\t0\r\n");
    writeImage("fsdata/splash1.jpg", 320, 200, 0xff808080);
    start();
    const auto& calls = hc::record().windowCalls;
    auto open = std::find(calls.begin(), calls.end(), "open 320x200x0");
    ASSERT_NE(open, calls.end());
    EXPECT_EQ(*std::next(open), "icon");
}

// The hover image logo_a is red with a transparent right half and the rest image logo_na is blue.
// website.url makes the logo clickable, and its 40 x 20 size comes from the images.
TEST_F(VelomarTest, TheLogoReactsOnlyOverItsOpaquePixelsAndWithAWebsiteFile) {
    fs::create_directories("fsdata");
    platform::Pixmap on(40, 20, 0xffff0000);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            on.at(x, y) = 0; // the right half is transparent
    ASSERT_TRUE(platform::savePng(on, "fsdata/logo_a.png"));
    writeImage("fsdata/logo_na.png", 40, 20, 0xff0000ff);
    writeText("website.url", "[InternetShortcut]\r\nURL=https://publisher.example/\r\n");
    toMainMenu();
    EXPECT_EQ(velomar->checkClick, 1);
    EXPECT_EQ(velomar->logoW, 40);
    EXPECT_EQ(velomar->logoH, 20);
    // The logo's top-left corner, placed so that it ends at (1012, 756). Pixel (x + 2, y + 2) is
    // opaque in both images, so its colour shows which image is drawn.
    int x = 1012 - 40, y = 756 - 20;
    moveTo(x + 30, y + 5); // over a transparent pixel of the hover image
    frames(2);
    EXPECT_EQ(platform::blueOf(hc::presented().at(x + 2, y + 2)), 255) << "the logo at rest";
    // A click where the hover image is transparent must not count as a click on the logo.
    clickAndRun(x + 30, y + 5);
    EXPECT_TRUE(opened().empty());
    moveTo(x + 5, y + 5);
    frames(2);
    EXPECT_EQ(platform::redOf(hc::presented().at(x + 2, y + 2)), 255) << "highlighted";
    // Over an opaque pixel, one click opens the URL from website.url exactly once.
    clickAndRun(x + 5, y + 5);
    ASSERT_EQ(opened().size(), 1u) << "one open per click";
    EXPECT_EQ(opened()[0], "https://publisher.example/");
}

// The link file is checked when the menu loads, so writing it afterwards leaves the logo
// unclickable; (977, 741) lies inside the 40 x 20 logo.
TEST_F(VelomarTest, AWebsiteFileCreatedLaterHasNoEffect) {
    writeImage("fsdata/logo_a.png", 40, 20, 0xffff0000);
    writeImage("fsdata/logo_na.png", 40, 20, 0xff0000ff);
    toMainMenu();
    writeText("website.url", "URL=https://publisher.example/\r\n");
    clickAndRun(1012 - 35, 756 - 15);
    EXPECT_TRUE(opened().empty());
}

// Quit opens the URL from play.url and never starts the launcher under fscommand, even though it
// is present. Once play.url is gone, quit opens nothing at all.
TEST_F(VelomarTest, TheExitOpensPlayUrlAndNeverRunsTheLauncher) {
    writeText("play.url", "[InternetShortcut]\r\nURL=https://play.example/\r\n");
    fs::create_directories("fscommand");
    writeText("fscommand/portex.exe", "MZ");
    start();
    velomar->quit();
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0], "https://play.example/");
    fs::remove("play.url");
    hc::record().opened.clear();
    velomar->quit();
    EXPECT_TRUE(opened().empty()) << "the launcher counts as absent";
}

// A directory with a link file's name is not taken for that file: the logo stays unclickable and
// quit opens nothing.
TEST_F(VelomarTest, AFolderNamedLikeALinkFileDoesNotCount) {
    writeImage("fsdata/logo_na.png", 40, 20, 0xff0000ff);
    writeImage("fsdata/logo_a.png", 40, 20, 0xff0000ff);
    fs::create_directory("website.url");
    fs::create_directory("play.url");
    start();
    EXPECT_EQ(velomar->checkClick, 0);
    velomar->quit();
    EXPECT_TRUE(opened().empty());
}

} // namespace
} // namespace orvalis::testing
