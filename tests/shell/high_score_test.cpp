// The high-score file byte for byte, entering results, and the name entry.
#include "shell_fixture.hpp"

namespace orvalis::testing {
namespace {

using HighScoreTest = ShellTest;

// Every byte but the 40 random filler bytes.
std::vector<uint8_t> withoutFillers(std::vector<uint8_t> bytes) {
    // Zeroes the first byte of each of the 4 × 10 records, which encode fills from its generator
    // (0xAB in the layout test), so two files compare equal apart from those bytes; the size check
    // lets a short vector pass without indexing past its end.
    for (int s = 1; s <= 4; ++s)
        for (int p = 1; p <= 10; ++p)
            if (size_t(high_score_file::recordOffset(s, p)) < bytes.size())
                bytes[size_t(high_score_file::recordOffset(s, p))] = 0;
    return bytes;
}

TEST_F(HighScoreTest, RecordLayoutIsExact) {
    HighScoreTable t = easyTable();
    THighScore& e = t[2][3];
    e.name = u"Yang Player";
    e.colour = 2;
    e.opponent = 4;
    e.deck = 1;
    e.duration = 0x0102030405060708LL;
    e.score = 127;
    auto bytes = high_score_file::encode(t, [] { return 0xAB; });
    // 965 bytes are the 4-byte "data" header, 40 records of 24 bytes (960) and one closing byte,
    // checked below to be 1.
    ASSERT_EQ(bytes.size(), 965u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "data");
    EXPECT_EQ(bytes[964], 1);
    size_t o = size_t(high_score_file::recordOffset(2, 3));
    // Records run style by style, ten places each, so (2, 3) is record (2 − 1) · 10 + (3 − 1) = 12
    // from the first.
    EXPECT_EQ(o, 4u + 24u * 12u);
    EXPECT_EQ(bytes[o], 0xAB);
    // The 11 name bytes follow the filler byte; this name is exactly 11 characters, so no padding
    // shows.
    EXPECT_EQ(std::string(bytes.begin() + long(o) + 1, bytes.begin() + long(o) + 12),
              "Yang Player");
    EXPECT_EQ(bytes[o + 12], 2);
    EXPECT_EQ(bytes[o + 13], 4);
    EXPECT_EQ(bytes[o + 14], 1);
    // The duration is stored least significant byte first: 0x0102030405060708 gives 08, 07, … 01
    // at o + 15 to o + 22.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(bytes[o + 15 + size_t(k)], 8 - k);
    // The score's byte position is not checked directly; decoding shows that it and the duration
    // come back unchanged.
    HighScoreTable back;
    high_score_file::decode(bytes, back);
    EXPECT_EQ(back[2][3].score, 127);
    EXPECT_EQ(back[2][3].duration, e.duration);
}

TEST_F(HighScoreTest, NamesArePaddedAndCutToElevenCharacters) {
    HighScoreTable t = easyTable();
    t[1][1].name = u"Al";
    t[1][2].name = u"A name far too long";
    auto bytes = high_score_file::encode(t, [] { return 0; });
    // Record (1, 1) starts at byte 4, so its name spans bytes 5 to 15; "Al" is padded with spaces
    // to 11.
    EXPECT_EQ(std::string(bytes.begin() + 5, bytes.begin() + 16), "Al         ");
    // Record (1, 2) starts at 4 + 24 = 28, so its name spans 29 to 39; the long name is cut after
    // 11 characters, keeping the trailing space.
    EXPECT_EQ(std::string(bytes.begin() + 29, bytes.begin() + 40), "A name far ");
}

TEST_F(HighScoreTest, EveryScoreUpTo127ComesBack) {
    for (int score = 0; score <= 127; ++score) {
        HighScoreTable t = easyTable();
        // Place (4, 10) is the last record, just before the closing byte.
        t[4][10].score = score;
        HighScoreTable back;
        high_score_file::decode(high_score_file::encode(t, [] { return 0; }), back);
        ASSERT_EQ(back[4][10].score, score);
    }
}

TEST_F(HighScoreTest, AnyStoredFileIsWrittenBackAsRead) {
    // The pattern (i · 37 + 11) mod 256 gives each position its own value to carry through load
    // and save.
    std::vector<uint8_t> bytes(965);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 37 + 11);
    writeBytes("data.dat", bytes);
    // start loads data.dat into the system; saveOptions writes the table back to the same file.
    start();
    system->saveOptions();
    auto written = fileBytes("data.dat");
    // The writer sets the "data" header and the closing 1 whatever was read, and the filler bytes
    // are drawn anew, so only those are left out of the comparison.
    bytes[0] = 'd', bytes[1] = 'a', bytes[2] = 't', bytes[3] = 'a', bytes[964] = 1;
    EXPECT_EQ(withoutFillers(written), withoutFillers(bytes));
}

TEST_F(HighScoreTest, AShortFileReadsMissingBytesAsZero) {
    auto full = high_score_file::encode(easyTable(), [] { return 0; });
    // 100 bytes hold the header and exactly four records (4 + 4 · 24), so (1, 1) is complete and
    // (4, 10) is absent.
    full.resize(100);
    writeBytes("data.dat", full);
    start();
    EXPECT_EQ(system->hscore[1][1].name, u"Entry101   ");
    const THighScore& missing = system->hscore[4][10];
    // Bytes past the end read as zero: a name of 11 NUL characters, duration 0 and score 0.
    EXPECT_EQ(missing.name, Text(11, u'\0'));
    EXPECT_EQ(missing.duration, 0);
    EXPECT_EQ(missing.score, 0);
    system->saveOptions();
    // Saving writes a full-size file, whatever length was read.
    EXPECT_EQ(fileBytes("data.dat").size(), 965u);
}

TEST_F(HighScoreTest, TheStartUpTestNeitherTruncatesNorCreatesTheFile) {
    // start must leave data.dat as the fixture left it, neither rewritten nor cut.
    auto before = fileBytes("data.dat");
    start();
    EXPECT_EQ(fileBytes("data.dat"), before);
    fs::remove("data.dat");
    system.reset();
    // With the file gone and no system, startUp ends with code 1 and leaves no file behind.
    EXPECT_EQ(exitCodeOf([] { startUp(); }), 1);
    EXPECT_FALSE(fs::exists("data.dat"));
}

// style picks the table (1 to 4); opponent, deck, duration and score form the result; table
// prepares the rows first; place is the expected place.
struct ResultCase {
    const char* what;
    int style, opponent, deck, duration, score;
    std::function<void(HighScoreTable&)> table;
    int place; // 0: no entry
};

TEST_F(HighScoreTest, AResultTakesTheFirstPlaceItBeatsInEveryRespect) {
    // Writes rows from place 1 down as (score, opponent, deck, duration), then fills the remaining
    // places; style 4 gets a different filler from the others.
    auto fill = [](HighScoreTable& t, int style,
                   std::initializer_list<std::tuple<int, int, int, int>> rows) {
        int p = 1;
        for (auto [score, opponent, deck, duration] : rows) {
            THighScore& e = t[size_t(style)][size_t(p++)];
            e.score = score, e.opponent = opponent, e.deck = deck, e.duration = duration;
        }
        // The other places are beaten by any result of the cases below.
        for (; p <= 10; ++p)
            t[size_t(style)][size_t(p)] = style == 4 ? THighScore{u"z", 1, 0, 0, 1000000, 0, -1}
                                                     : THighScore{u"z", 1, 0, 1, 1, 0, -1};
    };
    const std::vector<ResultCase> cases = {
        {"dragon 40 vs adept small", 1, 3, 0, 100, 40,
         [&](HighScoreTable& t) {
             // 50 stays ahead, and 40 against opponent 4 stays ahead too; the third row, equal in
             // score and opponent but with deck 1, yields to this deck-0 result, giving place 3.
             fill(t, 1, {{50, 0, 0, 1}, {40, 4, 0, 1}, {40, 3, 1, 1}});
         },
         3},
        {"higher score vs weaker opponent loses", 1, 1, 0, 100, 60,
         [&](HighScoreTable& t) {
             // 60 beats 30 on score, but against opponent 1 it does not outrank results against
             // opponent 3, so both rows stay ahead and the result is third.
             fill(t, 1, {{30, 3, 0, 1}, {30, 3, 0, 1}});
         },
         3},
        {"tie goes to the new result", 2, 2, 1, 100, 20,
         [&](HighScoreTable& t) {
             // 21 stays ahead; the 20 with the same opponent and deck is equal in every respect
             // and yields, so the result takes place 2.
             fill(t, 2, {{21, 2, 1, 1}, {20, 2, 1, 1}});
         },
         2},
        {"larger deck does not take a small-deck place", 3, 4, 1, 100, 99,
         [&](HighScoreTable& t) {
             // A deck-1 result scoring 99 does not pass a deck-0 row scoring 10, so it goes to
             // place 2.
             fill(t, 3, {{10, 0, 0, 1}});
         },
         2},
        {"solitaire 95 s equals place 3", 4, 0, 0, 95, 0,
         [&](HighScoreTable& t) {
             // Solitaire ranks by duration, lower first: 60 and 90 stay ahead and the equal 95
             // yields, giving place 3.
             fill(t, 4, {{0, 0, 0, 60}, {0, 0, 0, 90}, {0, 0, 0, 95}});
         },
         3},
        {"solitaire small deck never beats large", 4, 0, 0, 1, 0,
         [&](HighScoreTable& t) {
             // Every place holds a deck-1 result of 5000; a deck-0 result of 1 still enters none
             // of them.
             for (int p = 1; p <= 10; ++p)
                 t[4][size_t(p)] = THighScore{u"L", 1, 0, 1, 5000, 0, -1};
         },
         0},
        {"network opponent never enters", 1, -1, 0, 1, 127, [](HighScoreTable&) {}, 0},
        {"place 10 replaces only the last", 1, 0, 1, 100, 5,
         [&](HighScoreTable& t) {
             // Every place scores 9 except place 10 with 5; a result of 5 ties only that one and
             // replaces it, dropping only the old tenth.
             for (int p = 1; p <= 10; ++p)
                 t[1][size_t(p)] = THighScore{u"x", 1, 0, 1, 1, 9, -1};
             t[1][10].score = 5;
         },
         10},
    };
    for (const ResultCase& c : cases) {
        // A fresh system for each case, so no table, slot or input box carries over.
        system = std::make_shared<TSystem>();
        system->hscore = easyTable();
        c.table(system->hscore);
        HighScoreTable before = system->hscore;
        // lastName[1] names a result of colour 1, the first argument of updateScore.
        system->lastName[1] = u"New";
        system->updateScore(1, c.opponent, c.deck, c.duration, c.score, c.style);
        // The screen's style follows the result's style even when the result enters no place.
        EXPECT_EQ(system->scoreStyle, c.style) << c.what;
        // With colour 1, slot 2 reads "0", and slot 1 holds the place as text, or "0" when there
        // is none.
        EXPECT_EQ(system->scoreSlot[2], u"0") << c.what;
        const auto& rows = system->hscore[size_t(c.style)];
        if (c.place == 0) {
            EXPECT_EQ(system->updateScores, 0) << c.what;
            EXPECT_EQ(system->scoreSlot[1], u"0") << c.what;
            for (int p = 1; p <= 10; ++p)
                EXPECT_EQ(rows[size_t(p)].name, before[size_t(c.style)][size_t(p)].name) << c.what;
            continue;
        }
        EXPECT_EQ(system->updateScores, 1) << c.what;
        EXPECT_EQ(system->scoreSlot[1], platform::fromUtf8(std::to_string(c.place))) << c.what;
        EXPECT_EQ(rows[size_t(c.place)].name, u"New") << c.what;
        EXPECT_EQ(rows[size_t(c.place)].colour, 1) << c.what;
        EXPECT_EQ(rows[size_t(c.place)].score, c.score) << c.what;
        // Places above the new one keep their entries and those below move down by one.
        for (int p = 1; p < c.place; ++p)
            EXPECT_EQ(rows[size_t(p)].name, before[size_t(c.style)][size_t(p)].name) << c.what;
        for (int p = c.place + 1; p <= 10; ++p)
            EXPECT_EQ(rows[size_t(p)].name, before[size_t(c.style)][size_t(p - 1)].name) << c.what;
        // A name box for colour 1 is opened with the last name and a limit of 11 characters, the
        // name width in the file.
        ASSERT_TRUE(system->inputBox[1]) << c.what;
        EXPECT_EQ(system->inputBox[1]->t1, u"New") << c.what;
        EXPECT_EQ(system->inputBox[1]->maxChars, 11) << c.what;
    }
}

TEST_F(HighScoreTest, ResultsOutsideTheFourTablesChangeNothing) {
    // Styles outside 1 to 4 return before anything is set: the preset scoreStyle stays, and slot 1
    // stays empty rather than "0".
    for (int style : {0, 5, -1, 9}) {
        system = std::make_shared<TSystem>();
        system->hscore = easyTable();
        system->scoreStyle = 2;
        system->updateScore(1, 4, 0, 1, 100, style);
        EXPECT_EQ(system->scoreStyle, 2) << style;
        EXPECT_EQ(system->updateScores, 0) << style;
        EXPECT_TRUE(system->scoreSlot[1].empty()) << style;
    }
}

TEST_F(HighScoreTest, AWinningResultIsNamedOnTheHighScoreScreenAndSaved) {
    toMainMenu();
    // Colour 2, score 42 in style 3 takes place 1 of the default table, so slot 2 reads "1".
    system->updateScore(2, 0, 0, 300, 42, 3);
    ASSERT_EQ(system->updateScores, 1);
    ASSERT_EQ(system->scoreSlot[2], u"1");
    system->setStatus(statusHighScores);
    runUntilStatus(statusHighScores);
    ASSERT_TRUE(settle());
    // Twelve backspaces, one per frame, clear a prefilled name of up to 11 characters.
    for (int i = 0; i < 12; ++i) {
        tapKey(platform::vk::backspace);
        frames(1);
    }
    for (char ch : std::string("Mei")) {
        typeText(std::string(1, ch));
        frames(1);
    }
    frames(2);
    // The typed name goes into the table entry and into lastName for colour 2.
    EXPECT_EQ(system->hscore[3][1].name, u"Mei");
    EXPECT_EQ(system->lastName[2], u"Mei");
    system->saveOptions();
    auto bytes = fileBytes("data.dat");
    size_t o = size_t(high_score_file::recordOffset(3, 1));
    EXPECT_EQ(std::string(bytes.begin() + long(o) + 1, bytes.begin() + long(o) + 12),
              "Mei        ");
    auto lines = textLines("options.dat");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "lastYinName:\tMei\r"), lines.end());
}

TEST_F(HighScoreTest, AnFTypedIntoTheNameIsALetterNotTheFrameRateKey) {
    toMainMenu();
    system->lastName[1] = u"Mei";
    system->updateScore(1, 0, 0, 300, 42, 3);
    system->setStatus(statusHighScores);
    runUntilStatus(statusHighScores);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(system->inputBox[1]->getActive());
    // A real keyboard sends both the key press and the typed character, so both are scripted.
    auto typeF = [] {
        tapKey('F');
        typeText("f");
    };
    typeF();
    frames(3);
    // While the name box is active, F goes into the name and the frame-rate toggle does not fire.
    EXPECT_EQ(system->debugMode, 0) << "the box has the keyboard";
    EXPECT_EQ(system->hscore[3][1].name, u"Meif");
    clickAndRun(590, 658); // Next ends the name entry
    // Next clears updateScores, so no box holds the keyboard afterwards.
    ASSERT_EQ(system->updateScores, 0);
    typeF();
    frames(3);
    EXPECT_EQ(system->debugMode, 1) << "no box has the keyboard";
}

TEST_F(HighScoreTest, TheScreenKeepsItsStyleWithinTheFourTables) {
    toMainMenu();
    // gs 0 is the tutorial set-up, and the screen opens on style 1.
    system->gs = 0;
    system->setStatus(statusHighScores);
    runUntilStatus(statusHighScores);
    settle();
    EXPECT_EQ(system->scoreStyle, 1) << "the tutorial shows Dragon";
    // An out-of-range style is clamped to 4 on the next frame.
    system->scoreStyle = 9;
    frames(1);
    EXPECT_EQ(system->scoreStyle, 4);
}

TEST_F(HighScoreTest, PrevAndNextWrapAroundTheFourStylesAndEndTheNameEntry) {
    toMainMenu();
    system->gs = 1;
    system->setStatus(statusHighScores);
    runUntilStatus(statusHighScores);
    settle();
    EXPECT_EQ(system->scoreStyle, 1);
    // Prev at x 430 and Next at x 590 wrap between style 1 and style 4.
    clickAndRun(430, 658);
    EXPECT_EQ(system->scoreStyle, 4) << "Prev on Dragon shows Solitaire";
    clickAndRun(590, 658);
    EXPECT_EQ(system->scoreStyle, 1) << "Next on Solitaire shows Dragon";
    // While a name is being entered, Next moves on and also ends the entry.
    system->updateScores = 1;
    clickAndRun(590, 658);
    EXPECT_EQ(system->scoreStyle, 2);
    EXPECT_EQ(system->updateScores, 0);
    // The middle button at x 512 leads back to the main menu.
    clickAndRun(512, 658);
    EXPECT_EQ(system->transStatus, statusMainMenu);
}

TEST_F(HighScoreTest, DamagedEntriesDrawWithoutFault) {
    std::vector<uint8_t> bytes(965, 0xFF); // opponents and decks 255, durations -1
    writeBytes("data.dat", bytes);
    toMainMenu();
    // Each style's table is drawn for a few frames with opponents and decks of 255 and a duration
    // of −1, then left.
    for (int style = 1; style <= 4; ++style) {
        system->scoreStyle = style;
        system->setStatus(statusHighScores);
        runUntilStatus(statusHighScores);
        settle();
        frames(2);
        system->setStatus(statusMainMenu);
        runUntilStatus(statusMainMenu);
    }
    // Eight 0xFF bytes read back as the signed duration −1, not clamped.
    EXPECT_EQ(system->hscore[4][1].duration, -1);
}

} // namespace
} // namespace orvalis::testing
