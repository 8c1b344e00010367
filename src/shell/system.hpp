#pragma once
// TSystem: the application shell object, the one `system`. It holds the
// current screen and its fade, the settings kept in "options.dat", the set-up
// choices, the high-score table and the flags through which the game, the
// effects and the network link coordinate with the shell. Every change of
// screen goes through setStatus (asked) and newStatus (applied at the end of
// the fade out); only newStatus changes `status`.
//
// What a screen may assume: while `system` exists, so do the shared objects
// the start-up creates before it (createSharedObjects: sfx, moveList, timer,
// mouse, gfx, gameText, multiplayer), and tests create them the same way, so
// no screen tests them. What may be missing is tested where it is used: what
// the sound set or the image set has not loaded, `velomar` and `toolTip`
// (made with or after the system object) and `game` (empty until a game exists).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/codes.hpp"
#include "game/game_shell_link.hpp"
#include "platform/gfx.hpp"
#include "platform/os.hpp"
#include "platform/text.hpp"
#include "shell/high_score.hpp"

namespace orvalis {

class TDdmSet;
class TTextBox;

// The tips of "tips.dat": entries 1 to tipCount, entry 0 the empty text.
inline std::vector<Text> tips;

// The fields the game shares with it are in ShellShared (game/game_shell_link.hpp).
class TSystem final : public GameShellLink {
  public:
    static constexpr int menuX = 670;
    static constexpr int menuY = 280;
    static constexpr const char* scoreFile = "data.dat";

    Text version = u"V1.33";
    int transStatus = statusStartUp; // the screen asked for, entered at the end of the fade out
    int ogl = 0;                     // use the OpenGL driver
    int screenD = 32;                // colour depth of the graphics; 0 a window
    int bestDepth = 32;              // the best full-screen depth found: 32, 24 or 16
    int vsync = 1;
    int savedGame = 0;  // a readable quick save exists (CONTINUE GAME)
    int highScores = 1; // the main menu's HIGH SCORES is on
    float soundVol = 0.75f;
    float clickVol = 0.5f;
    int p2 = levelAcolyte;           // the set-up screen's Yin player type
    int mpType = mpLocal;            // the set-up screen's choice: local or network game
    int opt = 0;                     // the last side-option click: -1 left, 1 right
    int exitgame = 0;                // the main loop ends after this frame
    std::shared_ptr<TDdmSet> ddmSet; // the current screen's drop-down menus
    int tutNum = 0;                  // the help page shown, 1 to 4
    platform::ImageRef tutImg;       // that page's image
    int toolTips = 1;                // show the tool tips
    int scoreStyle = -1;             // the style whose high scores show; -1 not yet chosen
    Text hostIp = u"127.0.0.1";
    std::shared_ptr<TTextBox> inputField;
    Text netMessage; // the network set-up's error line
    // The network help's last open on this visit of the network set-up screen:
    // when the desktop could not open it, the screen says where the file is.
    platform::OpenRef helpOpen;
    HighScoreTable hscore;
    std::array<Text, 3> scoreSlot;
    std::array<Text, 3> lastName;
    std::array<std::shared_ptr<TTextBox>, 3> inputBox;
    int tipCount = 0;
    int curTip = 0;    // the tip the set-up screen shows; 0 none
    int debugMode = 0; // the frame-rate line, switched by F
    int showCpuTiles = 0;
    int showCoords = 0;

    // Connects the layers below to this object, and parts them at its end
    // (shell/system_link.cpp).
    TSystem();
    ~TSystem();
    TSystem(const TSystem&) = delete;
    TSystem& operator=(const TSystem&) = delete;

    // The rest of the start-up, run once `system` holds this object: the
    // high scores, the display mode, the options, the splash, the graphics,
    // images, fonts, audio and tips, ending on the introduction.
    void New();

    int setGfxDriver();
    int setRes(int changeDriver, int w, int h);
    int loadOptions();
    // Writes the options, then the high scores; 0 when both were written, else
    // 1, each failure reported on standard error.
    int saveOptions();
    int introScreen();
    int menuScreen();
    int gameMenuScreen();
    int networkScreen();
    // networkScreen's three states of the link: no connection yet (host or
    // join), this copy hosting, this copy joining.
    void networkChoiceScreen();
    void networkHostScreen(bool connected);
    void networkJoinScreen(bool connected);
    // The lines the network screen tells of a help it could not open, with
    // the document's path in the program's folder; none while none failed.
    std::vector<Text> helpProblem() const;
    int optionsScreen();
    int optAudioScreen();
    int optVideoScreen();
    int optGameScreen();
    int highscoreScreen();
    int creditsScreen();
    int helpScreen();
    int drawLogos(int x, int y);
    int drawCopyrightText(int x, int y, int showVersion);
    int setHelp(int page);
    int setStatus(int n) override;
    int newStatus();
    int continueGame(); // the game in memory: its board, or its result once it has ended
    int updateScore(int side, int opponent, int deck, int duration, int score, int style) override;
    int setScore(int place, const Text& name, int colour, int opponent, int deck, int64_t duration,
                 int score);
    int waitForInput();
    int closeButton();

    // Parts of New, callable alone. readHighScores also makes sure the files
    // written at exit can be replaced in the program folder.
    void readHighScores();
    bool writeHighScores();
    void findDisplayMode();
    void readTips();
    // OpenGL chosen but not started: the graphics run on the standard driver.
    void noteDriverInUse();
};

// Shared object: the system object, created by the start-up; empty until then.
inline std::shared_ptr<TSystem> system;

// Ends the program with a message naming the folder when the files written at
// exit could not be replaced in it.
void requireWritableFolder(const std::string& dir);

// Reports on standard error that a file of the program folder could not be written.
void reportUnsaved(const std::string& file);

} // namespace orvalis
