// The system object as the layers below the shell reach it. The link reads
// the shared `system` at every use, so it is empty exactly while `system` is,
// and creating the system object is all it takes to connect it: the start-up,
// the tests and the tools get the same link.
#include <cstddef>

#include "game/game_shell_link.hpp"
#include "kit/shell_link.hpp"
#include "shell/system.hpp"

namespace orvalis {

namespace {

class SystemLink final : public GameShellLink {
public:
    float transition() const override { return system->transition; }
    void setTransition(float t) override { system->transition = t; }
    int lockInput() const override { return system->lockInput; }
    void setLockInput(int lock) override { system->lockInput = lock; }
    int setStatus(int n) override { return system->setStatus(n); }
    int sysMessageID() const override { return system->sysMessageID; }
    void setSysMessageID(int id) override { system->sysMessageID = id; }
    int effectsInProgress() const override { return system->effectsInProgress; }
    void setEffectsInProgress(int flag) override { system->effectsInProgress = flag; }

    int status() const override { return system->status; }
    float transInc() const override { return system->transInc; }
    void setPlayed(int played) override { system->played = played; }
    void setGs(int style) override { system->gs = style; }
    void setDs(int deck) override { system->ds = deck; }
    void setP1(int level) override { system->p1 = level; }
    void setPlr1(int level) override { system->plr1 = level; }
    void setPlr2(int level) override { system->plr2 = level; }
    int info(int kind) const override { return system->info[size_t(kind)]; }
    void setInfo(int kind, int shown) override { system->info[size_t(kind)] = shown; }
    void clearInfo() override { system->info.fill(0); }
    int playerPrompt() const override { return system->playerPrompt; }
    int saveGame() const override { return system->saveGame; }
    int updateScore(int side, int opponent, int deck, int duration, int score, int style) override {
        return system->updateScore(side, opponent, deck, duration, score, style);
    }
    int updateScores() const override { return system->updateScores; }
    void setDisableKeys(int disable) override { system->disableKeys = disable; }
    void setMusicVol(float volume) override { system->musicVol = volume; }
};

SystemLink systemLink;

GameShellLink* linkedSystem() { return system ? &systemLink : nullptr; }

} // namespace

TSystem::TSystem() {
    gameShell.install(linkedSystem);
    shellFade = &transition;
}

TSystem::~TSystem() {
    if (shellFade == &transition) shellFade = nullptr;
}

} // namespace orvalis
