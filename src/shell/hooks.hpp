#pragma once
// Calls from the shell into parts of the game that land with later work: the
// spark and yin-yang effects and the chat panel. Each is a marked placeholder
// in hooks.cpp until its class exists; the shell calls them at the places
// where the real calls belong.
namespace orvalis {

void updateEffects();    // TSpark::updateAll, then TYinYang::updateAll
void destroyEffects();   // TSpark::destroyAll and TYinYang::destroyAll
void activateChat();     // the chat input line of the game in memory, if it has a chat panel

} // namespace orvalis
