#pragma once
// The aim guide: while the pointer is held, 30 dots along the path the shot would fly (the same
// folded line the landing search walks), creeping forward, cut at the first bubble it would
// touch. Without the aim-extension booster the line ends 1.5 units past the first wall; with it
// the line runs on through further bounces and a marker shows the cell the shot would take.
// The guide only draws.
#include <array>

#include "platform/math.h"
#include "platform/object.h"
#include "shot/landing.h"
#include "shot/shot_context.h"

namespace hexpop {

class AimGuide : public eng::Component {
 public:
  // The full guide, and two reduced ones: aimed 300 px right of the pointer (Shifted) or at it
  // (Short), both with a 0.38 reach and cut at the first wall, without a marker.
  enum class Variant { Full, Shifted, Short };

  AimGuide() = default;
  explicit AimGuide(Variant v) : variant(v) {}
  // The scene's context (null outside a game scene).
  ShotContext* context() const { return ctx_.Get(this); }

  void Awake() override;
  void Update() override;
  void MakeDots();
  void HideDots();

  Variant variant = Variant::Full;
  eng::Ref<eng::GameObject> startMarker;    // the launcher point the line starts from
  eng::Ref<eng::GameObject> landingMarker;  // landing marker (Full only)
  std::array<eng::Ref<eng::GameObject>, shot::kGuideDots> dotObjects;
  eng::Vec3 direction{};
  eng::Vec3 landingMarkerPos{};
  bool cancelCued = false, readyCued = false;
  int dotColourType = -1;
  int phase = 0;
  double lastDrawTime = -1;
  // The board as the shot sees it, collected once per touch (and again after a colour change).
  shot::BoardSnapshot snapshot;
  bool collected = false;
  // The last line drawn (tests and the bot read it).
  shot::GuideTrace trace;

 private:
  void Cue(bool ready);
  bool Collect();
  void SetDotPictures(int type);
  SceneContext<ShotContext> ctx_;
};

}  // namespace hexpop
