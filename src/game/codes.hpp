#pragma once
// The numeric codes the whole game shares: sides, player types, tile kinds,
// styles, deck sizes, network types, resolution marks, the screens, and the
// two element cycles. Codes stay plain
// integers because the board, the quick save and the network slots store them
// as such.
namespace orvalis {

inline constexpr int noPlayer = 0;
inline constexpr int yang = 1; // white tiles, always moves first
inline constexpr int yin = 2;

inline constexpr int levelRemote = -1;
inline constexpr int levelHuman = 0;
inline constexpr int levelNovice = 1;
inline constexpr int levelAcolyte = 2;
inline constexpr int levelAdept = 3;
inline constexpr int levelMaster = 4;

inline constexpr int kindNone = 0;
inline constexpr int kindOrvalis = 2; // the wild tile: stands for any element
inline constexpr int kindYinYang = 3;
inline constexpr int kindMove = 4;
inline constexpr int kindWood = 5;
inline constexpr int kindFire = 6;
inline constexpr int kindEarth = 7;
inline constexpr int kindMetal = 8;
inline constexpr int kindWater = 9;

inline constexpr int styleTutorial = 0;
inline constexpr int styleDragon = 1;
inline constexpr int styleSnake = 2;
inline constexpr int styleTiger = 3;
inline constexpr int styleSolitaire = 4;
inline constexpr int styleContinue = 5; // only as an argument of TGame::create

inline constexpr int deckSmall = 0;
inline constexpr int deckLarge = 1;

inline constexpr int mpLocal = 0;   // both sides at this machine (mpType)
inline constexpr int mpNetwork = 1; // the other side is a peer

inline constexpr int actionNone = 0;
inline constexpr int actionTransformed = 1;
inline constexpr int actionDestroyed = 2;
inline constexpr int actionCreated = 3;

inline constexpr int kindSeng = 1; // second index of TGame::score
inline constexpr int kindKo = 2;

// The screens: the system object's `status` picks the routine each frame
// runs. The game asks for its own screen changes, so they live here.
inline constexpr int statusQuit = -1;   // only a target: entering it ends the program
inline constexpr int statusStartUp = 0; // before the first screen
inline constexpr int statusMainMenu = 1;
inline constexpr int statusHelp = 2;
inline constexpr int statusGameSetup = 3;
inline constexpr int statusOptions = 4;
inline constexpr int statusAudioOptions = 5;
inline constexpr int statusVideoOptions = 6;
inline constexpr int statusGameOptions = 7;
inline constexpr int statusHighScores = 8;
inline constexpr int statusCredits = 9;
inline constexpr int statusGameScreen = 10;
inline constexpr int statusScoreScreen = 11;
inline constexpr int statusIntro = 12;
inline constexpr int statusNetworkSetup = 14; // 13 names no screen

inline constexpr int boardColumns = 8;
inline constexpr int boardRows = 6;

// Column 8 of the even rows holds no slot: the board has 45.
constexpr bool isBoardSlot(int c, int r) {
    return c >= 1 && c <= boardColumns && r >= 1 && r <= boardRows &&
           !(c == boardColumns && r % 2 == 0);
}

// Any code wrapped cyclically into 5..9, as the element cycles need it (the
// cyclic mode of limitValue, written out because the resolution runs it hot).
constexpr int wrapElement(int e) {
    int m = (e - kindWood) % 5;
    return (m < 0 ? m + 5 : m) + kindWood;
}
constexpr int nextElement(int e) {
    return wrapElement(e + 1);
} // Seng: e creates it
constexpr int destroyedElement(int e) {
    return wrapElement(e + 2);
} // Ko: e destroys it
constexpr int creatorElement(int e) {
    return wrapElement(e - 1);
} // the element that creates e

constexpr bool isElement(int kind) {
    return kind >= kindWood && kind <= kindWater;
}
constexpr bool isSpecial(int kind) {
    return kind >= kindOrvalis && kind <= kindMove;
}

} // namespace orvalis
