#pragma once
// The text table's language columns ("Language"), in the order of the language types: the
// stored language names are these too.
#include <array>
#include <string_view>

namespace hexpop {

inline constexpr std::array<std::string_view, 11> kTextColumns = {"Simplified_Chinese",
                                                                  "English",
                                                                  "French",
                                                                  "German",
                                                                  "Japanese",
                                                                  "Korean",
                                                                  "Spanish",
                                                                  "Portuguese",
                                                                  "Russian",
                                                                  "Thai",
                                                                  "Traditional_Chinese"};

}  // namespace hexpop
