#pragma once
// HTTP requests on a worker thread; results are delivered on the main thread.
namespace eng {
class Http {
 public:
  virtual ~Http() = default;
};
}  // namespace eng
