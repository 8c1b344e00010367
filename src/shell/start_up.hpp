#pragma once
// The program's start-up, its main loop as one frame per call, and the exit
// steps. runProgram is the whole program; a test initialises the headless
// platform in a program folder, calls startUp and then steps runFrame.
namespace orvalis {

// The shared objects that exist before the system object, in their fixed order:
// the sound set, the move list, the frame timer, the mouse, the image set, the
// text drawer and the network link. A file they miss leaves a part empty,
// never the object absent.
void createSharedObjects();
// Builds the shared objects in their fixed order; the system object's start-up
// ends on the introduction. Fatal start-up messages end the program (code 1).
void startUp();
// One frame of the main loop; false once the exit flag is found set.
bool runFrame();
// Saves options and high scores, closes the graphics, silences the sounds and
// runs the publisher's exit action. Returns the exit code: 0, or 1 when a file
// could not be saved.
int exitProgram();

// Drops the shared objects in the reverse of their creation order.
void releaseSharedObjects();

// Without a display for the window backend it reports why and returns 1.
int runProgram(int argc, char** argv);

} // namespace orvalis
