/*
 * Reads a file's modification time, splits it into local calendar fields and formats them with
 * two-digit padding.
 */
#include "kit/file_information.hpp"

#include <ctime>
#include <string>

#include "platform/stream.hpp"

namespace orvalis {

int TFileInformation::checkFile(const Text& fileName) {
    name = fileName;
    longtime = platform::fileTime(platform::toUtf8(fileName));
    const std::time_t when = std::time_t(longtime);
    std::tm local{};
    // localtime_r breaks the seconds down in the local time zone; tm_mon counts from 0 and tm_year
    // from 1900.
    localtime_r(&when, &local);
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
    day = local.tm_mday;
    month = local.tm_mon + 1;
    year = local.tm_year + 1900;
    return 0;
}

Text TFileInformation::pad(int n) {
    Text t = platform::fromBytes(std::to_string(n));
    // 7 becomes "07", 12 stays "12", and -5 stays "-5" because it already has two characters.
    return t.size() == 1 ? u"0" + t : t;
}

Text TFileInformation::getTime() const {
    return pad(hour) + u":" + pad(minute) + u":" + pad(second);
}

Text TFileInformation::getDate() const {
    return pad(day) + u"/" + pad(month) + u"/" + pad(year);
}

Text TFileInformation::getDateTime() const {
    return getDate() + u" " + getTime();
}

} // namespace orvalis
