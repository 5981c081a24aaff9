#include "play/combo_banner.h"

#include <algorithm>
#include <string>

#include "board/bubble_look.h"
#include "platform/audio.h"
#include "platform/sound_route.h"
#include "platform/tween.h"
#include "play/hud_math.h"
#include "play/hud_widgets.h"

namespace hexpop {

using namespace hud;
using eng::Color;
using eng::GameObject;

void ComboBanner::Build(GameObject* parent) {
  GameObject* combo = Ui("ComboViewObj", parent, {360, 140}, {0.5f, 0.5f}, {0, 160});
  Pic(combo, "Img/hud/combo_banner");
  eng::Label* ct = MakeLabel(combo, "ComboText", "COMBO", {200, 56}, 48, Color::Hex(0xFFFFFF), Color::Hex(0xFFC23A), 4);
  Rect(ct->gameObject())->SetAnchoredPosition({-50, 6});
  GameObject* one = Ui("ComboOneNumberObj", combo, {48, 64}, {0.5f, 0.5f}, {100, 8});
  digit = Pic(one, "Img/combo/game_num_combo_5");
  GameObject* two1 = Ui("ComboTwoNumberObj1", combo, {48, 64}, {0.5f, 0.5f}, {80, 8});
  tensDigit = Pic(two1, "Img/combo/game_num_combo_1");
  GameObject* two2 = Ui("ComboTwoNumberObj2", combo, {48, 64}, {0.5f, 0.5f}, {124, 8});
  unitsDigit = Pic(two2, "Img/combo/game_num_combo_0");
  combo->SetActive(false);
  banner = combo;
  label = ct;
}

void ComboBanner::StartLevel() {
  hud::Show(banner, false);
  if (label) LocalisedLabel(context(), *label, "ComboText");
}

void ComboBanner::Show(int combo) {
  if (combo < 5) {
    eng::PlayMusicCue(eng::MusicCue::Level);
    Effect(false);
    hud::Show(banner, false);
    return;
  }
  eng::PlayMusicCue(eng::MusicCue::Combo);
  if (combo == 5) {
    eng::PlaySoundEffect("combo3");
    ShowPraise(2, 0);
  }
  // After the win the bonus shots keep the music going, but the banner has gone for good.
  if (PlayContext* c = context(); c && c->levelWon) return;
  if (banner) {
    banner->SetActive(true);
    banner->SetLocalScale({0.5f, 0.5f, 1});
    eng::Tween::Scale(banner.get(), 1.0f, 0.3f).SetEase(eng::Ease::OutBack);
  }
  Effect(true);
  const auto sprites = play::ComboDigitSprites(combo);
  const bool one = sprites.size() == 1;
  hud::Show(eng::Ref<GameObject>(digit ? digit->gameObject() : nullptr), one);
  hud::Show(eng::Ref<GameObject>(tensDigit ? tensDigit->gameObject() : nullptr), !one);
  hud::Show(eng::Ref<GameObject>(unitsDigit ? unitsDigit->gameObject() : nullptr), !one);
  if (one && digit) digit->SetSprite(sprites[0]);
  if (!one && tensDigit && unitsDigit) {
    tensDigit->SetSprite(sprites[0]);
    unitsDigit->SetSprite(sprites[1]);
  }
}

void ComboBanner::Effect(bool on) {
  GameObject* backdrop = GameObject::Find("Background");
  if (on) {
    if (glow_) return;
    if (banner) glow_ = eng::Ref<GameObject>(MakeEffect("fx_combleObj", banner.get(), {}, "UI", 0));
    if (backdrop) eng::Tween::Tint(backdrop, Color(0.5f, 0.5f, 0.5f, 1), 0.1f);
    return;
  }
  if (!glow_) return;
  eng::Destroy(glow_.get());
  glow_ = {};
  if (backdrop) eng::Tween::Tint(backdrop, Color::White(), 0.05f);
}

void ComboBanner::ShowWinEffect() { Effect(true); }

void ComboBanner::HideNumber() {
  for (eng::GameObject* o :
       {label ? label->gameObject() : nullptr, digit ? digit->gameObject() : nullptr,
        tensDigit ? tensDigit->gameObject() : nullptr, unitsDigit ? unitsDigit->gameObject() : nullptr})
    if (o) o->SetActive(false);
}

void ComboBanner::ShowPraise(int type, int score) {
  if (!banner) return;
  std::string t = Localised(context(), "KillBubble" + std::to_string(type));
  if (const size_t at = t.find("LEVELID"); at != std::string::npos) t.replace(at, 7, std::to_string(score));
  eng::Label* l =
      MakeLabel(banner->parent(), "ShowGameTextObj", t, {560, 90}, 64, Color::Hex(0xFFFFFF), Color::Hex(0xFFB21E), 5);
  GameObject* o = l->gameObject();
  // Under the combo banner, which a combo of five or more shows at the same moment: the text
  // rises while it fades and stops short of the banner. A praise still showing keeps its place:
  // the new one stands a line below the lowest of them.
  std::erase_if(praises_, [](const eng::Ref<GameObject>& p) { return !p; });
  float y = -40;
  for (const eng::Ref<GameObject>& p : praises_) y = std::min(y, Rect(p.get())->anchoredPosition().y - kPraiseLine);
  praises_.emplace_back(o);
  Rect(o)->SetAnchoredPosition({0, y});
  o->SetLocalScale({0.3f, 0.3f, 1});
  eng::Tween::Scale(o, 1.0f, 0.25f).SetEase(eng::Ease::OutBack);
  eng::Tween::LocalMoveY(o, o->localPosition().y + 80, 0.8f).SetDelay(0.4f);
  eng::Tween::Fade(l, 0, 0.3f).SetDelay(0.9f);
  eng::Destroy(o, 1.3f);
}

}  // namespace hexpop
