#pragma once
// TFileOption: splits one line of the options file into its key and value.
// After getFileOption both are empty for a comment or a line without a colon.
#include "platform/text.hpp"

namespace orvalis {

class TFileOption {
  public:
    Text identifier;
    Text value;

    // "key:<one skipped character>value ; comment" -> key, trimmed value.
    int getFileOption(const Text& line);
};

} // namespace orvalis
