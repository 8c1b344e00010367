#pragma once
// The tutorial's script as data: the twenty tiles it deals, in dealing order,
// and its nineteen lessons. A lesson with h 1..3 asks for that hand slot on
// (c, r) and is answered by the computer on (cc, cr); h -1 points the arrow at
// the screen point (c, r); h 0 only explains. Index 0 of both tables is blank,
// so indices read as the lesson and tile numbers.
#include <array>

#include "platform/text.hpp"

namespace orvalis {

class TTutorial {
  public:
    Text txt;
    int h = 0;
    int c = 0;
    int r = 0;
    int cc = 0;
    int cr = 0;
};

struct TutorialTileData {
    int element, score, owner;
};

inline constexpr int tutorialTileCount = 20;
inline constexpr int tutorialLessonCount = 19;

extern const std::array<TutorialTileData, tutorialTileCount + 1> tutorialTiles;
extern const std::array<TTutorial, tutorialLessonCount + 1> tutorialLessons;

} // namespace orvalis
