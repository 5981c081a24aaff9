#pragma once
// The bridge to the phone's host application: calls out, named callbacks in.
namespace eng {
class Host {
 public:
  virtual ~Host() = default;
};
}  // namespace eng
