#pragma once
// Coins, diamonds or lives flying from a claimed reward to their counter on the top bar. The goods
// are already granted when the flight starts; the counter keeps the number it showed until the
// last piece lands, then shows the new one, once, with a small bounce. Sits on the scene's panel
// canvas, above the panels, takes no presses and removes itself.
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace eng {
class Label;
}

namespace hexpop {

inline constexpr const char* kCounterFlightName = "CounterFlight";

class CounterFlight : public eng::Component {
 public:
  static constexpr int kPieces = 6;
  static constexpr float kStagger = 0.06f;      // between two pieces' starts
  static constexpr float kPieceSeconds = 0.6f;  // one piece's way
  static constexpr float kSeconds = kStagger * (kPieces - 1) + kPieceSeconds;

  // Sends `icon` pieces from `from` to `counter`, which shows `finalText` when they land. Without
  // a start, a counter or a panel canvas nothing flies and the counter shows `finalText` at once.
  static CounterFlight* Launch(const std::string& icon, eng::GameObject* from, eng::Label* counter,
                               std::string finalText);
  // Whether pieces are still on their way to `counter` (its own refresh leaves it alone until then).
  static bool InFlightTo(const eng::Label* counter);

  void Update() override;
  void OnDestroy() override;
  bool landed() const { return landed_; }

 private:
  struct Piece {
    eng::Ref<eng::GameObject> object;
    eng::Vec2 from;  // canvas px in the flight's frame
    float delay = 0;
  };
  void Land();

  std::vector<Piece> pieces_;
  eng::Ref<eng::Label> counter_;
  std::string finalText_;
  float elapsed_ = 0;
  bool landed_ = false;
};

}  // namespace hexpop
