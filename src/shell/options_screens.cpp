// The options screen and its three sub-screens. Each sub-screen shows its
// settings as drop-down menus and applies a choice at once; there is no
// confirm step, and "options.dat" takes the settings at exit.
#include <functional>
#include <initializer_list>

#include "kit/ddm.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/mouse.hpp"
#include "kit/sfx.hpp"
#include "kit/text_tables.hpp"
#include "kit/utils.hpp"
#include "platform/gfx.hpp"
#include "platform/screen.hpp"
#include "shell/system.hpp"

namespace orvalis {

namespace {

enum AudioMenu { musicMenu = 1, effectsMenu, clicksMenu };
enum VideoMenu { fullScreenMenu = 1, vsyncMenu };
enum GameMenu { toolTipsMenu = 1, turnPromptMenu };

constexpr int labelX = 530;
constexpr int headerX = 670;

// Menus whose items have no tips.
const TextTable noTips{Text()};

int volumeLevel(float volume) {
    return int(volume * 4);
}

// Shows item n of menu id as chosen, for a setting changed away from its menu.
void showChosen(TDdmSet& set, int id, int n) {
    for (const auto& menu : set.menuList) {
        if (menu->id == id && n >= 0 && size_t(n) < menu->itemList.size())
            menu->selItem = menu->itemList[size_t(n)];
    }
}

struct SubScreen {
    const char16_t* title;
    std::initializer_list<const char16_t*> labels; // at y 330, 370, 410
    bool tipBox;
    std::function<void(TDdmSet&)> addMenus;
    std::function<void(int id, int item)> apply;
};

// The frame every sub-screen shares: titles, labels, the two buttons and the
// menus, built in the first frame after entering and updated in every later one.
void runSubScreen(TSystem& s, const SubScreen& screen) {
    platform::drawImage(gfx->menuImg, 0, 0);
    gameText->setFont(0);
    gameText->draw(u"OPTIONS", labelX, 250, 1, false, 1.0f, false);
    gameText->draw(screen.title, labelX, 280, 1, false, 1.0f, false);
    int y = 330;
    for (const char16_t* label : screen.labels) {
        gameText->draw(label, labelX, y, 1, false, 1.0f, false);
        y += 40;
    }
    int next = 0;
    if (gameText->menuClicked(u"OPTIONS", 530, 480, false)) next = statusOptions;
    if (gameText->menuClicked(u"MAIN MENU", 715, 480, false)) next = statusMainMenu;

    gameText->setFont(1);
    std::shared_ptr<TDdmMenu> changed;
    if (!s.ddmSet) {
        s.ddmSet = TDdmSet::Create(gfx->ddmImg, mouse, 10);
        screen.addMenus(*s.ddmSet);
        if (screen.tipBox) s.ddmSet->setToolTip(508, 610, 4, 10, gfx->dialogSmallImg);
    } else {
        changed = s.ddmSet->update(s.transition, s.toolTips != 0);
        if (s.ddmSet->playItemSound)
            playClick(clickMenu);
        else if (s.ddmSet->playMenuSound)
            playClick(clickButton);
    }

    if (changed) {
        next = 0; // a button click in the frame of a menu choice is dropped
        if (changed->selItem) screen.apply(changed->id, changed->selItem->num);
    }
    if (next) s.setStatus(next);
}

} // namespace

int TSystem::optionsScreen() {
    platform::drawImage(gfx->menuImg, 0, 0);
    gameText->draw(u"OPTIONS", 540, 250, 1, false, 1.0f, false);
    if (gameText->menuClicked(u"Audio Settings", 540, 320, false)) setStatus(statusAudioOptions);
    if (gameText->menuClicked(u"Video Settings", 540, 360, false)) setStatus(statusVideoOptions);
    if (gameText->menuClicked(u"Game Settings", 540, 400, false)) setStatus(statusGameOptions);
    if (gameText->menuClicked(u"MAIN MENU", 690, 480, false)) setStatus(statusMainMenu);
    return 0;
}

int TSystem::optAudioScreen() {
    TMusic& music = *sfx->music;
    TSounds& sounds = *sfx->sounds;
    TSounds& clicks = *sfx->clicks;
    if (!ddmSet) {
        // The audio set has clamped the volumes it was given; the fields follow it.
        musicVol = music.getVolume();
        soundVol = sounds.getVolume();
        clickVol = clicks.getVolume();
    }
    runSubScreen(*this,
                 {
                     u"Audio Settings",
                     {u"Music Vol:", u"Effects Vol:", u"Click Vol:"},
                     false,
                     [&](TDdmSet& set) {
                         set.addMenu(headerX, 324, levelNames, noTips, volumeLevel(musicVol));
                         set.addMenu(headerX, 364, levelNames, noTips, volumeLevel(soundVol));
                         set.addMenu(headerX, 404, levelNames, noTips, volumeLevel(clickVol));
                     },
                     [&](int id, int item) {
                         float volume = float(item) * 0.25f;
                         switch (id) {
                         case musicMenu:
                             music.setVolume(volume); // 0 pauses the song, more resumes it
                             musicVol = music.getVolume();
                             break;
                         case effectsMenu:
                             sounds.setVolume(volume);
                             soundVol = sounds.getVolume();
                             break;
                         case clicksMenu:
                             clicks.setVolume(volume);
                             clickVol = clicks.getVolume();
                             break;
                         default:
                             break;
                         }
                     },
                 });
    return 0;
}

int TSystem::optVideoScreen() {
    const int fullScreenItem = limitValue(screenD, 0, 1, false, false);
    // A maximised window goes full screen in the main loop: the menu shows the mode in force.
    if (ddmSet) showChosen(*ddmSet, fullScreenMenu, fullScreenItem);
    runSubScreen(*this, {
                            u"Video Settings",
                            {u"Full Screen:", u"V Sync:"},
                            true,
                            [&](TDdmSet& set) {
                                set.addMenu(headerX, 324, noYesNames, noTips, fullScreenItem);
                                set.addMenu(headerX, 364, disabledEnabledNames, vsyncHelp,
                                            limitValue(vsync, 0, 1, false, false));
                            },
                            [&](int id, int item) {
                                if (id == fullScreenMenu) {
                                    int depth = item == 1 ? bestDepth : 0;
                                    if (depth != screenD) {
                                        screenD = depth;
                                        setRes(1, platform::screenWidth, platform::screenHeight);
                                    }
                                } else if (id == vsyncMenu) {
                                    vsync = item == 1 ? 1 : 0; // the main loop's next flip uses it
                                }
                            },
                        });
    return 0;
}

int TSystem::optGameScreen() {
    runSubScreen(*this, {
                            u"Game Settings",
                            {u"Tool Tips:", u"Turn Prompt:"},
                            true,
                            [&](TDdmSet& set) {
                                set.addMenu(headerX, 324, offOnNames, toolTipHelp, toolTips);
                                set.addMenu(headerX, 364, noYesNames, playerPromptHelp,
                                            playerPrompt);
                            },
                            [&](int id, int item) {
                                if (id == toolTipsMenu)
                                    toolTips = item;
                                else if (id == turnPromptMenu)
                                    playerPrompt = item;
                            },
                        });
    return 0;
}

} // namespace orvalis
