#pragma once
// TFileInformation: a file's modification time, broken down into local time
// and formatted as a day-first date and a time of day.
#include <cstdint>

#include "platform/text.hpp"

namespace orvalis {

class TFileInformation {
  public:
    Text name;
    int64_t longtime = 0; // seconds since 1970; 0 for a missing file
    int hour = 0, minute = 0, second = 0;
    int day = 0, month = 0, year = 0; // day 1..31, month 1..12, full year

    int checkFile(const Text& fileName);
    Text getTime() const;     // "hh:mm:ss"
    Text getDate() const;     // "dd/mm/yyyy"
    Text getDateTime() const; // date + " " + time
    static Text pad(int n);   // one digit gets a leading "0"
};

} // namespace orvalis
