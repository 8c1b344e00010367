#pragma once
// Record of the hand-overs to the flying tile: setTileMovement writes each
// call here, and the opponent's tests read which move the computer handed
// over, and how often, without flying it.
namespace orvalis {

struct FlightHookCalls {
    int count = 0;
    int curTile = 0;   // the hand slot that flies
    int c = 0;
    int r = 0;
    int mc = 0;
    int mr = 0;
    int e = 0;
    int s = 0;
};

inline FlightHookCalls flightHookCalls;

} // namespace orvalis
