// The chat panel: its history and scrolling, the line sent to the peer, the
// scroll buttons with their repeat, and the boxes in each side's colours.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/chat.hpp"
#include "game/game.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/text_box.hpp"
#include "kit/widget_fixture.hpp"
#include "net/multiplayer.hpp"
#include "platform/font.hpp"
#include "platform/os.hpp"
#include "platform/pixmap.hpp"
#include "shell/system.hpp"

namespace orvalis::testing {
namespace {

// Each test gets a real TSystem with no transition, a TGfx whose button image is a grey strip of
// sixteen 30 by 30 frames, and a multiplayer TGame in which this side is 1, holding its own TChat.
class Chat : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        system = std::make_shared<TSystem>(); // the game uses the real one
        system->transition = 0.0f;
        gfx = std::make_shared<TGfx>();
        platform::Pixmap strip(30, 30 * 16, 0xff808080);
        gfx->gameButImg = platform::loadAnimImage(&strip, 30, 30, 0, 16);
        ASSERT_TRUE(gfx->gameButImg);
        game = std::make_shared<TGame>();
        game->mpType = 1;
        game->plrMe = 1;
        game->chat = std::make_shared<TChat>();
    }
    void TearDown() override {
        game.reset();
        multiplayer.reset();
        gfx.reset();
        system.reset();
        WidgetTest::TearDown();
    }
    TChat& chat() { return *game->chat; }
    void addLines(int n) {
        for (int i = 1; i <= n; ++i)
            chat().add(u"line " + platform::fromUtf8(std::to_string(i)), 1 + i % 2);
    }
    // One frame as the main loop runs it: the panel, then the mouse read at the frame's end.
    void frame(int x = 0, int bx = 0, int w = 0) {
        // x shifts the boxes, bx the scroll buttons and w the width, as the score screen does with
        // 65, 35 and -15.
        chat().update(x, bx, w);
        readMouse();
    }
    // The line sent last: in the peer's two slots and in the panel's own history.
    void expectSent(int id, const Text& line) {
        EXPECT_EQ(multiplayer->localObj->GetInt(netind_chatId), id);
        EXPECT_EQ(multiplayer->localObj->GetString(netind_chatText), line);
        ASSERT_FALSE(chat().messageList.empty());
        EXPECT_EQ(chat().messageList.back().txt, line);
    }
    // The middle of the up button: 15 pixels into a 30 by 30 button at buttonX2 and y 15; the down
    // button sits at y 117.
    static constexpr int upX = TChat::buttonX2 + 15, upY = 15 + 15;
};

TEST_F(Chat, HistoryKeepsTheNewestFiftyLines) {
    addLines(51);
    ASSERT_EQ(chat().messageList.size(), 50u);
    EXPECT_EQ(chat().messageList.front().txt, u"line 2");
    EXPECT_EQ(chat().lastMessage, 49);
    EXPECT_EQ(chat().messagePtr, 44) << "the last six lines show";
}

// After adding, messagePtr is lines - 6, so one line gives -5. scrollUp stops at 0 and leaves a
// negative pointer alone; scrollDown stops at lines - 6, so 7 lines go 1, 0, then back to 1
// however often it is called.
TEST_F(Chat, ScrollingStaysWithinTheLines) {
    struct Case {
        int lines, afterAdd, afterUp, afterDown;
    } cases[] = {
        {1, -5, -5, -5},
        {6, 0, 0, 0},
        {7, 1, 0, 1},
        {10, 4, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        game->chat = std::make_shared<TChat>();
        addLines(c.lines);
        EXPECT_EQ(chat().messagePtr, c.afterAdd);
        chat().scrollUp();
        EXPECT_EQ(chat().messagePtr, c.afterUp);
        for (int i = 0; i < 3; ++i)
            chat().scrollDown();
        EXPECT_EQ(chat().messagePtr, c.afterDown) << "the last six lines are the end";
    }
}

TEST_F(Chat, AnAddedLineOpensThePanelAndItsInput) {
    // An empty line is not stored and does not open the panel; the first real one sets chatMode
    // and activates the input.
    EXPECT_EQ(chat().getActive(), 0);
    chat().add(u"", 2);
    EXPECT_TRUE(chat().messageList.empty());
    EXPECT_EQ(game->chatMode, 0);
    chat().add(u"hello", 2);
    EXPECT_EQ(game->chatMode, 1);
    EXPECT_EQ(chat().getActive(), 1);
}

TEST_F(Chat, EnterSendsTheLineToThePeerAndTheOwnHistory) {
    multiplayer = std::make_shared<TMultiplayer>();
    chat().setActive(1);
    type("h");
    frame();
    type("i");
    frame();
    tapKey(platform::vk::enter);
    frame();
    expectSent(1, u"hi");
    ASSERT_EQ(chat().messageList.size(), 1u);
    EXPECT_EQ(chat().messageList.back().plr, 1);
    EXPECT_TRUE(chat().chatField->t1.empty() && chat().chatField->t2.empty());
    EXPECT_EQ(chat().getActive(), 1) << "the box is locked: Enter leaves it open";

    // A second Enter on the emptied field still sends, raising the id to 2 with empty text, yet
    // adds no history line.
    tapKey(platform::vk::enter);
    frame();
    EXPECT_EQ(multiplayer->localObj->GetInt(netind_chatId), 2)
        << "an empty line still raises the counter";
    EXPECT_EQ(multiplayer->localObj->GetString(netind_chatText), u"");
    EXPECT_EQ(chat().messageList.size(), 1u);
}

TEST_F(Chat, ALineTypedFasterThanTheFramesIsSentWhole) {
    multiplayer = std::make_shared<TMultiplayer>();
    chat().setActive(1);
    // The whole line and Enter arrive before a single update, so the field must take every
    // character before it acts on Enter.
    type("quick brown fox 1234"); // twenty characters and Enter, all in one frame
    tapKey(platform::vk::enter);
    frame();
    expectSent(1, u"quick brown fox 1234");
    EXPECT_EQ(chat().messageList.size(), 1u);
    frame();
    EXPECT_TRUE(chat().chatField->t1.empty()) << "nothing of the line is left for the next one";
}

// Sending a line adds it to the panel, which must not cost the next line what was typed with Enter.
TEST_F(Chat, TheNextLineKeepsWhatWasTypedWithEnter) {
    const std::string second = "s pair2 second line yy";
    // queued is how many characters of the second line arrive in the same pump as the first Enter:
    // none, one, eleven or all 22. Each round starts a fresh peer and panel so the ids restart at
    // 1; the rest of the line comes one character a frame.
    for (size_t queued : {0u, 1u, 11u, 22u}) {
        SCOPED_TRACE(queued);
        multiplayer = std::make_shared<TMultiplayer>();
        game->chat = std::make_shared<TChat>();
        chat().setActive(1);
        type("first pair line");
        tapKey(platform::vk::enter);
        type(second.substr(0, queued)); // in the same pump as Enter
        frame();
        expectSent(1, u"first pair line");
        for (char c : second.substr(queued)) {
            type(std::string(1, c));
            frame();
        }
        tapKey(platform::vk::enter);
        frame();
        expectSent(2, platform::fromUtf8(second));
        EXPECT_EQ(chat().messageList.size(), 2u);
    }
}

// Ten lines put messagePtr at 4; the up button takes it to 3 and plays click sound 5, and the down
// button returns it to 4.
TEST_F(Chat, AClickOnAScrollButtonScrollsOneLineWithASound) {
    addLines(10);
    movePointer(upX, upY);
    clickNow(1);
    frame();
    EXPECT_EQ(chat().messagePtr, 3);
    EXPECT_TRUE(clickPlayed(5));

    movePointer(TChat::buttonX2 + 15, 117 + 15); // to the newest line
    clickNow(1);
    frame();
    EXPECT_EQ(chat().messagePtr, 4);
}

TEST_F(Chat, AHeldButtonRepeatsSilentlyAfterItsDelay) {
    // Forty lines leave messagePtr at 34; the press is read once before the first frame, which
    // steps it to 33, and armClickSounds follows that step so the later check sees only the
    // repeats.
    addLines(40);
    movePointer(upX, upY);
    press(1);
    readMouse();
    const int32_t start = platform::clockMs();
    frame();
    ASSERT_EQ(chat().messagePtr, 33);
    armClickSounds();

    std::vector<int32_t> steps;
    // Ten-millisecond frames over 1.7 s record when each step happens: the first between 950 and
    // 1000 ms after the start, then one every 150 to 170 ms.
    for (int t = 10; t <= 1700; t += 10) {
        advanceClock(10);
        const int before = chat().messagePtr;
        frame();
        if (chat().messagePtr != before)
            steps.push_back(platform::clockDiff(platform::clockMs(), start));
    }
    ASSERT_GE(steps.size(), 3u);
    EXPECT_GT(steps[0], 950);
    EXPECT_LE(steps[0], 1000);
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GT(steps[i] - steps[i - 1], 150);
        EXPECT_LE(steps[i] - steps[i - 1], 170);
    }
    EXPECT_FALSE(clickPlayed(5)) << "repeats are silent";

    // Still held but 100 pixels left of the button, the repeat stops and scroll returns to 0.
    movePointer(upX - 100, upY); // held, but off the button
    const int ptr = chat().messagePtr;
    for (int i = 0; i < 50; ++i) {
        advanceClock(10);
        frame();
    }
    EXPECT_EQ(chat().messagePtr, ptr);
    EXPECT_EQ(chat().scroll, 0);
}

TEST_F(Chat, BoxesTakeTheSidesColoursAndTheScoreScreensPlace) {
    struct Case {
        // inputGrey is the level the input box blends into the grey 100 background at a quarter: 0
        // for side 1, 255 for side 2; the last case also moves the boxes 65 right and narrows them
        // by 15.
        int plrMe, x, bx, w, inputGrey;
    } cases[] = {
        {1, 0, 0, 0, 0},
        {2, 0, 0, 0, 255},
        {2, 65, 35, -15, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "plrMe " << c.plrMe << " x " << c.x);
        game->plrMe = c.plrMe;
        clearTo(100, 100, 100);
        chat().update(c.x, c.bx, c.w);
        const platform::Pixmap& shown = present();
        // At the box edges, 5 pixels left of left and 4 right of right keep the background 100,
        // while 5 pixels inside the right edge do not.
        const int left = TChat::inputX + c.x, right = left + TChat::chatWidth + c.w;
        const Rgb input = rgbOf(shown.at(left + 80, TChat::inputY + 10));
        EXPECT_LEVEL(input.r, blendLevel(100, c.inputGrey, 0.25f));
        const Rgb history = rgbOf(shown.at(left + 80, TChat::outputY + 90));
        EXPECT_LEVEL(history.g, blendLevel(100, 255, 0.25f));
        EXPECT_EQ(rgbOf(shown.at(left - 5, TChat::inputY + 10)).r, 100);
        EXPECT_EQ(rgbOf(shown.at(right + 4, TChat::inputY + 10)).r, 100);
        EXPECT_NE(rgbOf(shown.at(right - 5, TChat::inputY + 10)).r, 100);
    }

    // The score screen's buttons stand at x 979.
    addLines(10);
    // With the buttons moved by 35 they answer at 979 + 15, taking messagePtr from 4 to 3, and no
    // longer at upX, so it stays 3.
    movePointer(979 + 15, upY);
    clickNow(1);
    chat().update(65, 35, -15);
    EXPECT_EQ(chat().messagePtr, 3);
    movePointer(upX, upY);
    clickNow(1);
    chat().update(65, 35, -15);
    EXPECT_EQ(chat().messagePtr, 3);
}

TEST_F(Chat, APeersLineKeepsWhatTheInputBoxCouldHold) {
    // Of every code 0..255, those below 32 are dropped, so the result starts with the space and
    // its first ten are codes 32..41 unchanged.
    Text all;
    for (char16_t c = 0; c < 256; ++c)
        all.push_back(c);
    const Text printable = TChat::fitLine(all);
    ASSERT_FALSE(printable.empty());
    for (char16_t c : printable)
        EXPECT_GE(c, 32);
    EXPECT_EQ(printable.front(), u' ');
    EXPECT_EQ(printable.substr(0, 10), all.substr(32, 10));

    EXPECT_EQ(TChat::fitLine(u"short"), u"short");
    // 500 m's are cut to the longest prefix no wider than chatWidth less a margin on each side,
    // measured in chatFont; one more m would overflow.
    const Text cut = TChat::fitLine(Text(500, u'm'));
    gameText->setFont(TChat::chatFont);
    EXPECT_LE(platform::textWidth(cut), TChat::chatWidth - 2 * TChat::inputMargin);
    EXPECT_GT(platform::textWidth(cut + u"m"), TChat::chatWidth - 2 * TChat::inputMargin);
}

// The box's rule measured the slow way, each prefix whole: the longest one
// of the printable characters that fits.
Text fittedByPrefixes(const Text& line) {
    Text clean;
    for (char16_t c : line) {
        if (c >= 32) clean.push_back(c);
    }
    const int room = TChat::chatWidth - 2 * TChat::inputMargin;
    // Each prefix is measured whole, and the loop stops at the first one that no longer fits.
    size_t n = 0;
    while (n < clean.size() && platform::textWidth(clean.substr(0, n + 1)) <= room)
        ++n;
    return clean.substr(0, n);
}

TEST_F(Chat, ALongLineIsCutWhereTheBoxWouldCutIt) {
    // The built-in font, and the game's own chat font when the program folder is there.
    std::vector<std::shared_ptr<TGameText>> faces{gameText};
    // ORVALIS_GAME_DIR adds the game's data2.dat font; the assertion holds when only the built-in
    // font is used or the added one has its chat font loaded.
    if (const char* dir = std::getenv("ORVALIS_GAME_DIR"))
        faces.push_back(
            std::make_shared<TGameText>(platform::fromUtf8(std::string(dir) + "/data2.dat")));
    ASSERT_TRUE(faces.size() == 1 || faces.back()->fonts[size_t(TChat::chatFont)])
        << "the game's font loads";
    Text everyCode;
    for (char16_t c = 0; c < 0x300; ++c)
        everyCode.push_back(c);
    // Long inputs: sixty thousand control codes before the text, a tab every seventh letter, wide,
    // narrow and 0x96 mixed, and 65000 copies of a code above 0x300.
    Text controlsFirst(60000, u'\x01');
    controlsFirst += u"after the noise";
    Text mixed;
    for (int i = 0; i < 65000; ++i)
        mixed.push_back(i % 7 == 0 ? u'\t' : char16_t(u'a' + i % 26));
    Text wideAndNarrow;
    for (int i = 0; i < 65000; ++i)
        wideAndNarrow.push_back(i % 3 == 0 ? u'W' : i % 3 == 1 ? u'i' : u'\x96');
    const std::vector<Text> lines{u"",
                                  u"short",
                                  u"\x01\x02\x1f",
                                  everyCode,
                                  Text(65000, u'W'),
                                  Text(65000, u'.'),
                                  controlsFirst,
                                  mixed,
                                  wideAndNarrow,
                                  Text(65000, u'\x4e2d')};
    for (const auto& face : faces) {
        gameText = face;
        gameText->setFont(TChat::chatFont);
        // Lines of m that end just short of the cut, at it and just past it.
        const size_t cut = fittedByPrefixes(Text(1000, u'm')).size();
        std::vector<Text> table = lines;
        for (size_t n : {cut - 1, cut, cut + 1})
            table.push_back(Text(n, u'm'));
        table.push_back(Text(cut, u'm') + u"\x07\x07" + u"m");
        for (const Text& line : table) {
            gameText->setFont(TChat::chatFont);
            const Text expected = fittedByPrefixes(line);
            // The current font is cleared before each fitLine, so the check after it shows fitLine
            // restores whatever was current; setFont runs again at the top of each iteration for
            // the reference measurement.
            platform::setImageFont(nullptr);
            EXPECT_EQ(TChat::fitLine(line), expected)
                << "a line of " << line.size() << " characters";
            EXPECT_EQ(platform::getImageFont(), nullptr) << "the current font is left as it was";
        }
    }
}

} // namespace
} // namespace orvalis::testing
