#pragma once
// The quick save "quicksave.dat": an unfinished local game as single bytes in
// tagged sections ("GAME", "TILE", then "PLR1"/"PLR2", "SCOR" and "DECK" per
// side), with the game clock as the one 32-bit little-endian field. The file
// is 231 + 3 x (Yang's + Yin's deck tiles) bytes long.
//
// QuickSave is the file's content as a record. A file is decoded whole and
// checked before anything is applied: its exact length, its tags and the
// range of every value. A file that fails any check is treated as one that
// cannot be read, so nothing of it ever reaches a game.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/stream.hpp"

namespace orvalis {

inline constexpr const char* quickSaveFile = "quicksave.dat";

struct QuickSaveTile {
    int owner = 0;
    int element = 0;
    int score = 0;
    bool operator==(const QuickSaveTile&) const = default;
};

struct QuickSave {
    struct Side {
        std::array<QuickSaveTile, 4> hand{}; // slots 1..3
        // Per element 5..9 (index e - 5): this side's points as the file
        // orders them, its own kind first: Yang (Seng, Ko), Yin (Ko, Seng).
        std::array<std::array<int, 2>, 5> points{};
        std::vector<QuickSaveTile> deck;
        bool operator==(const Side&) const = default;
    };

    std::array<int, 3> plrLevel{};
    int style = 0;
    int size = 0;
    int plr = 0; // the side to move
    int lastC = 0;
    int lastR = 0;
    int turnNum = 0;
    int tutTileIndex = 0;
    int tutTextIndex = 0;
    int yinCount = 0;
    int32_t clock = 0;
    std::array<std::array<QuickSaveTile, 7>, 9> board{}; // [column 1..8][row 1..6]
    std::array<Side, 3> side{};                          // 1 Yang, 2 Yin

    bool operator==(const QuickSave&) const = default;
};

// The file's bytes. Every value is written as its low 8 bits, as the format has it.
platform::Bank encodeQuickSave(const QuickSave& q);
// The record, or nothing when the bytes are not exactly a valid quick save.
std::optional<QuickSave> decodeQuickSave(const platform::Bank& bytes);
// Reads and decodes the file; nothing when it is missing, unreadable or invalid.
std::optional<QuickSave> readQuickSave(const std::string& path = quickSaveFile);

// The main menu's test before it offers "CONTINUE GAME" and creates the game
// that continues the file: true only for a file that load would apply.
bool quickSaveReadable();

} // namespace orvalis
