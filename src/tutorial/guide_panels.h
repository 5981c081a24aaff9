#pragma once
// The two guide panels: the small one, a one-line hint at the top of the board under which
// aiming and shooting go on, and the big one, a card with the lesson's picture, a title, a text,
// a close and a next button. They are the only panels that open without the modal mask.
#include "app/panel_stack.h"

namespace eng {
class Label;
}

namespace hexpop {

class GuideSmallPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/GuideMinUIPanel";
  void InitUI() override;
  void OnUpdate() override;
  // The back key closes the hint and lets the shot go.
  bool ClosesOnBackKey() const override { return true; }
  void OnCloseButton() override;
  // Fills the hint for the lesson's current step (a second opening while it is up refreshes it).
  void Refill();
  // The text id shown, empty for the boss hint's own text.
  const std::string& shownKey() const { return shownKey_; }

  eng::Label* remark = nullptr;

 private:
  std::string shownKey_;
};

class GuideBigPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/GuideMaxUIPanel";
  // The lesson picture's size (level 2's picture is taller).
  static eng::Vec2 PictureSize(int level);
  void InitUI() override;
  bool ClosesOnBackKey() const override { return true; }
  // The back key: shooting goes on, a waiting step stays waiting.
  void OnCloseButton() override;
  // The close and the next button.
  void OnClose();
  void OnNextButton();
  const std::string& remarkKey() const { return remarkKey_; }
  const std::string& pictureName() const { return picture_; }

  eng::Label *title = nullptr, *remark = nullptr, *next = nullptr;
  eng::Ref<eng::GameObject> picture, closeButton, nextButton;

 private:
  void StartClose(double extraWait);
  bool closing_ = false;
  std::string remarkKey_, picture_;
};

}  // namespace hexpop
