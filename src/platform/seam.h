#pragma once
// Seams: the calls a lower layer makes into the layers above it, declared where the caller
// lives and connected by whoever builds the game.
//
// A layer lists everything it needs from above in one struct of seams, one member a call:
//
//   struct BoardCalls : eng::SeamSet {
//     BoardCalls() : SeamSet("board") {}
//     // The shots-left counter changed.
//     eng::Seam<void()> shotCounterChanged{*this, "shotCounterChanged"};
//     // Shot-change animations still running (the board is quiet only at 0).
//     eng::Seam<int()> shotChangeAnimations{*this, "shotChangeAnimations"};
//   };
//
// The wiring connects each member (`calls.shotCounterChanged = [] { ... };`) and the layer
// calls it like a function. Nothing is skipped in silence: calling a seam nobody connected logs
// an error naming it (once per seam) and gives the result type's default, and the wiring test
// walks every set and fails on a member left unconnected. A seam the edition leaves off on
// purpose is connected with Off(reason, ...), which says so and keeps the reason for that test.
//
// A test that runs one layer alone says so: ConnectRestToNothing() connects whatever is still
// unconnected to a call that does nothing.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

class SeamSet;

class SeamBase {
 public:
  SeamBase(const SeamBase&) = delete;
  SeamBase& operator=(const SeamBase&) = delete;

  const char* name() const { return name_; }
  const SeamSet& set() const { return *set_; }
  // "set.name", as errors and the wiring test spell it.
  std::string FullName() const;
  virtual bool connected() const = 0;
  // Connected on purpose to something that stands in for a feature this edition lacks.
  bool off() const { return !offReason_.empty(); }
  const std::string& offReason() const { return offReason_; }
  // Connects a call that does nothing and returns the result type's default.
  virtual void ConnectToNothing() = 0;
  // The same, as the stand-in for a left-out feature; `reason` names it.
  void OffToNothing(std::string reason) {
    ConnectToNothing();
    offReason_ = std::move(reason);
  }

 protected:
  SeamBase(SeamSet& set, const char* name);
  virtual ~SeamBase() = default;
  void ReportUnconnected() const;
  std::string offReason_;

 private:
  SeamSet* set_;
  const char* name_;
  mutable bool reported_ = false;
};

// The seams of one boundary. Not copyable: its seams point back at it.
class SeamSet {
 public:
  explicit SeamSet(const char* name) : name_(name) {}
  SeamSet(const SeamSet&) = delete;
  SeamSet& operator=(const SeamSet&) = delete;

  const char* name() const { return name_; }
  const std::vector<SeamBase*>& seams() const { return seams_; }
  // The seam of that name, or null.
  SeamBase* Find(std::string_view name) const;
  // Full names of the seams nobody connected.
  std::vector<std::string> Unconnected() const;
  // For tests that run a layer without the layers above it.
  void ConnectRestToNothing();

 private:
  friend class SeamBase;
  const char* name_;
  std::vector<SeamBase*> seams_;
};

template <class Signature>
class Seam;

template <class R, class... Args>
class Seam<R(Args...)> final : public SeamBase {
 public:
  using Function = std::function<R(Args...)>;

  Seam(SeamSet& set, const char* name) : SeamBase(set, name) {}

  // Connects (or, with an empty function, disconnects) the seam.
  template <class F>
  requires std::is_constructible_v<Function, F> Seam& operator=(F&& fn) {
    fn_ = Function(std::forward<F>(fn));
    offReason_.clear();
    return *this;
  }
  // Connects a stand-in for a feature this edition leaves out; `reason` names it.
  void Off(std::string reason, Function standIn) {
    fn_ = standIn ? std::move(standIn) : Nothing();
    offReason_ = std::move(reason);
  }

  R operator()(Args... args) const {
    if (!fn_) {
      ReportUnconnected();
      if constexpr (!std::is_void_v<R>)
        return R{};
      else
        return;
    }
    return fn_(std::forward<Args>(args)...);
  }

  bool connected() const override { return static_cast<bool>(fn_); }
  void ConnectToNothing() override { fn_ = Nothing(); }
  // The connected function (empty when none), to chain a second listener onto the first.
  const Function& function() const { return fn_; }

 private:
  static Function Nothing() {
    return [](Args...) -> R {
      if constexpr (!std::is_void_v<R>) return R{};
    };
  }
  Function fn_;
};

}  // namespace eng
