#pragma once
// Resources by path under the assets roots ("Data/...", "Img/...", "Audio/...", "Font/...").
#include <string>
#include <vector>

namespace eng {

class Resources {
 public:
  Resources();
  ~Resources();
};

}  // namespace eng
