#pragma once
// The tutorial's course around its lessons: lessons 1 to 16 run on the game
// screen, the game ends on "Next" of lesson 16, and the score screen shows
// lessons 17 to 19, the last with "Finish". TGame::tutorialTurn and
// TGame::getLesson (tutorial.cpp) run it; these are the marks they share with
// the score screen.
namespace orvalis {

inline constexpr int lastGameLesson = 16;   // its "Next" ends the game
inline constexpr int firstScoreLesson = 17; // the score screen moves on to it
inline constexpr int finishLesson = 19;     // "Finish" returns to the main menu

// Left edge of a lesson's dialog: the score screen's lessons sit on the right,
// clear of the score table.
constexpr int lessonDialogX(int lesson) {
    return lesson >= firstScoreLesson ? 592 : 20;
}
inline constexpr int lessonDialogY = 500;

} // namespace orvalis
