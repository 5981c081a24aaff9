#pragma once
// What every fuzz target gives: libFuzzer's entry point, which takes one input and aborts on a
// fault (an escaped exception, a broken invariant), and the inputs too large to commit that the
// replay driver builds at run time instead.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace hexpop::fuzz {

// Inputs built by the target for the corpus replay (libFuzzer never calls this).
std::vector<std::string> GeneratedInputs();

// A broken invariant: says which and stops, so libFuzzer keeps the input and ctest fails.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
  std::abort();
}

}  // namespace hexpop::fuzz
