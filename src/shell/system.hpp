#pragma once
// TSystem: the application shell object. This is the record of its fields and
// flags that the other subsystems read and set; its screens and start-up are
// written by the shell.
#include <array>

#include "platform/text.hpp"
#include "shell/shared_objects.hpp"

namespace orvalis {

class TSystem {
public:
    Text version = u"V1.33";
    int status = 0;
    int played = 0;
    std::array<int, 5> info{};
    float transition = 1.0f;
    float transInc = 0.0f;
    int transStatus = 0;
    int ogl = 0;
    int screenD = 32;
    int bestDepth = 32;
    int vsync = 1;
    int effectsInProgress = 0;
    int savedGame = 0;
    int lockInput = 0;
    int highScores = 1;
    float musicVol = 0.5f;
    float soundVol = 0.75f;
    float clickVol = 0.5f;
    int p1 = 0;
    int p2 = 2;
    int gs = 0;
    int ds = 0;
    int mpType = 0;
    int plr1 = 0;
    int plr2 = 0;
    int opt = 0;
    int exitgame = 0;
    int tutNum = 0;
    int toolTips = 1;
    int playerPrompt = 1;
    int scoreStyle = -1;
    Text hostIp = u"127.0.0.1";
    Text netMessage;
    int disableKeys = 0;
    int sysMessageID = 0;
    int updateScores = 0;
    int tipCount = 0;
    int curTip = 0;
    int debugMode = 0;
    int showCpuTiles = 0;
    int showCoords = 0;
    int saveGame = 1;

    // Asks for a change of screen; the shell applies it with its fade.
    int setStatus(int newStatus) {
        transStatus = newStatus;
        status = newStatus;
        return 0;
    }
};

} // namespace orvalis
