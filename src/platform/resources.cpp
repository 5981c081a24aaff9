#include "platform/resources.h"

namespace eng {
Resources::Resources() = default;
Resources::~Resources() = default;
}  // namespace eng
