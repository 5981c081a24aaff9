// Replays a fuzz target's committed corpus (and the inputs it builds itself) with the normal
// compiler, so every ctest run goes through each reproducer found so far. A fault aborts, as
// under libFuzzer; the input being replayed is named first.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "fuzz_target.h"

namespace {

bool Replay(const std::string& name, const std::string& bytes) {
  std::cerr << "replaying " << name << " (" << bytes.size() << " bytes)\n";
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  int count = 0;
  for (int a = 1; a < argc; ++a) {
    std::vector<fs::path> files;
    const fs::path root(argv[a]);
    if (fs::is_directory(root)) {
      for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files.push_back(e.path());
    } else {
      files.push_back(root);
    }
    if (files.empty()) {
      std::cerr << root << ": no inputs to replay\n";
      return 1;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      count += Replay(f.string(), bytes.str());
    }
  }
  const std::vector<std::string> built = hexpop::fuzz::GeneratedInputs();
  for (size_t k = 0; k < built.size(); ++k) count += Replay("built input " + std::to_string(k + 1), built[k]);
  std::cout << "replayed " << count << " inputs, no fault\n";
  return 0;
}
