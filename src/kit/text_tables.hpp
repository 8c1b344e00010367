/*
 * Name and help tables for the game's codes: sides, tile types, actions, player types, game
 * styles, deck sizes, multiplayer kinds and settings values. A help table lines up entry for entry
 * with the name table of the same subject, so one code picks both a name and its help. The
 * two-entry settings tables hold the off, no or disabled text at index 0 and the on one at 1.
 */
#pragma once
// The shared text tables, indexed by the game's codes from 0 and never changed.
// A backslash followed by n inside a text is the line-break marker of the
// drop-down menus and dialogs, not a line break. The song and sound names
// (musicNames, soundNames) live with the sound set, in kit/sfx.hpp.
#include <vector>

#include "platform/text.hpp"

namespace orvalis {

using TextTable = std::vector<Text>;

// Index 0 is empty, so the two sides have the codes 1 and 2.
inline const TextTable sideNames{u"", u"Yang", u"Yin"};
// Codes 0 and 1 have no name; the named tile types run from 2 to 9.
inline const TextTable tileTypeNames{u"",     u"",     u"Orvalis", u"Yinyang", u"Move",
                                     u"Wood", u"Fire", u"Earth",   u"Metal",   u"Water"};
// Code 0 is no action, so its name is empty.
inline const TextTable actionNames{u"", u"Transformed", u"Destroyed", u"Created"};
inline const TextTable playerTypeNames{u"Human", u"CPU - Novice", u"CPU - Acolyte", u"CPU - Adept",
                                       u"CPU - Master"};
// Same order as playerTypeNames: each entry is a heading, the marker, then one line of help.
inline const TextTable playerTypeHelp{
    u"HUMAN\\nHuman player",
    u"CPU NOVICE\\nEasy difficulty computer player.",
    u"CPU ACOLYTE\\nMedium difficulty computer player.",
    u"CPU ADEPT\\nHard difficulty computer player.",
    u"CPU MASTER\\nVery hard difficulty computer player.",
};
inline const TextTable gameStyleNames{u"Tutorial", u"Dragon", u"Snake", u"Tiger", u"Solitaire"};
// One entry per game style in gameStyleNames' order; the markers inside also split the longer help
// into several lines.
inline const TextTable gameStyleHelp{
    u"TUTORIAL\\nTeaches you how to play Orvalis.",
    u"DRAGON\\nTiles can only be placed next to\\nother tiles on the board.",
    u"SNAKE\\nTiles can only be placed next to your\\nown tiles.",
    u"TIGER\\nTiles can be placed anywhere on the\\nboard.",
    u"SOLITAIRE\\nSingle player game where you have\\nto remove yin (black) tiles as quickly\\nas "
    u"possible.",
};
inline const TextTable deckSizeNames{u"Small", u"Large"};
// Unlike the other help tables, these entries are single lines with no heading.
inline const TextTable deckSizeHelp{u"Small deck has 20 tiles", u"Large deck has 25 tiles"};
inline const TextTable multiplayerTypeNames{u"Hotseat", u"Network"};
inline const TextTable multiplayerTypeHelp{
    u"HOTSEAT\\nHuman opponents play each other on\\nthe same computer.",
    u"NETWORK\\nHuman opponents play over a LAN or\\nthe internet.",
};
inline const TextTable playerLabels{u"Opponent", u"You"};
inline const TextTable levelNames{u"Off", u"Low", u"Medium", u"High", u"Maximum"};
inline const TextTable noYesNames{u"No", u"Yes"};
inline const TextTable disabledEnabledNames{u"Disabled", u"Enabled"};
// Index 0 is the help for V Sync off and 1 for on, in the same order as disabledEnabledNames.
inline const TextTable vsyncHelp{u"Disable V Sync if you have display or\\nperformance issues.",
                                 u"V Sync is enabled (recommended)"};
inline const TextTable offOnNames{u"Off", u"On"};
inline const TextTable toolTipHelp{u"Tool tips will not be displayed.",
                                   u"Tool tips will be displayed."};
inline const TextTable playerPromptHelp{u"Do not show turn prompt\\nduring hotseat games.",
                                        u"Show turn prompt in hotseat games."};
inline const TextTable gameMenuItems{u"Main Menu", u"Toggle placement slots",
                                     u"Toggle last move highlight", u"Help", u"Toggle chat/score"};
// Indexed by tile type code like tileTypeNames: codes 0 and 1 are empty, and 2 to 4 explain the
// Orvalis, Yin Yang and Move tiles; the element codes from 5 have no entry here.
inline const TextTable newTileHelp{
    u"",
    u"",
    u"You have just been dealt a new type of tile.\\n\\nThe Orvalis tile can be used in place of "
    u"any element. It can be used to create, destroy and transform, but it can not be created "
    u"itself.\\n\\nThis is a powerful tile, but it is also vulnerable. It can be transformed by "
    u"Yin "
    u"Yang tiles, and it can also be destroyed by any element.",
    u"You have just been dealt a new type of tile.\\n\\nThe Yin Yang tile allows you to transform "
    u"a tile already in play from yin to yang, or vice versa.\\n\\nSimply place the Yin Yang tile "
    u"on the tile you wish to transform.",
    u"You have just been dealt a new type of tile.\\n\\nThe Move tile allows you to move one of "
    u"your existing tiles to another place on the board.\\n\\nPlace the Move tile on the tile you "
    u"wish to move. Then simply place that tile on the board as normal.",
};

} // namespace orvalis
