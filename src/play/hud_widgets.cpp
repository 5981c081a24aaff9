/*
 * Builds the HUD's elements in layers: Ui creates and anchors an object, Pic puts a picture on it,
 * and MakeButton joins both and adds the press handling. Texts go through the play context's seams
 * when there is a context and through the English table otherwise.
 */
#include "play/hud_widgets.h"

#include "platform/audio.h"
#include "platform/engine.h"
#include "play/hud_text.h"
#include "play/play_context.h"

namespace hexpop::hud {

namespace {

constexpr const char* kFont = "English_GROBOLD_SDF";
const eng::Color kInk = eng::Color::Hex(0x3A1E00);

}  // namespace

std::string Localised(const PlayContext* ctx, std::string_view key) {
  return ctx ? ctx->playSeams.text(key) : HudText(key);
}

void LocalisedLabel(const PlayContext* ctx, eng::Label& label, std::string_view key, bool styled) {
  // Filled here first: a screen built without the layers above still shows its text.
  label.SetText(Localised(ctx, key));
  if (ctx) ctx->playSeams.followLanguage(label, key, styled);
}

eng::RectTransform* Rect(eng::GameObject* o) { return o->GetComponent<eng::RectTransform>(); }

eng::GameObject* Ui(const std::string& name, eng::GameObject* parent, eng::Vec2 size, eng::Vec2 anchor, eng::Vec2 pos) {
  eng::GameObject* o = eng::CreateUiObject(name, parent, size);
  Rect(o)->SetAnchor(anchor);
  Rect(o)->SetAnchoredPosition(pos);
  return o;
}

// Pictures ignore presses by default, so decoration doesn't catch those meant for a button behind
// it; MakeButton turns the flag back on for its own picture.
eng::Image* Pic(eng::GameObject* o, const std::string& sprite, bool sliced) {
  auto* img = o->AddComponent<eng::Image>();
  img->SetSprite(sprite);
  img->raycastTarget = false;
  if (sliced) img->type = eng::Image::Type::Sliced;
  return img;
}

eng::Label* MakeLabel(eng::GameObject* parent, const std::string& name, const std::string& text, eng::Vec2 size,
                      float font, eng::Color top, eng::Color bottom, float outline) {
  eng::GameObject* o = eng::CreateUiObject(name, parent, size);
  auto* l = o->AddComponent<eng::Label>();
  l->font = kFont;
  l->fontSize = font;
  l->text = text;
  l->wrap = false;
  // With wrapping off, a long text shrinks to fit its box instead, down to half the asked size: 30
  // may fall to 15.
  l->bestFit = true;
  l->minFontSize = font * 0.5f;
  l->SetGradient(top, bottom);
  l->SetOutline(kInk, outline);
  l->SetShadow(eng::Color(0, 0, 0, 0.35f), {0, -3});
  return l;
}

eng::GameObject* MakeButton(const std::string& name, eng::GameObject* parent, eng::Vec2 size, eng::Vec2 anchor,
                            eng::Vec2 pos, const std::string& sprite, std::function<void()> onClick) {
  eng::GameObject* o = Ui(name, parent, size, anchor, pos);
  auto* img = Pic(o, sprite);
  img->raycastTarget = true;
  auto* b = o->AddComponent<eng::Button>();
  // The context is looked up at each press, not when the button is built. Where none is found the
  // lock is skipped and fn runs directly.
  b->onClick = [fn = std::move(onClick), self = eng::Ref<eng::GameObject>(o)] {
    PlayContext* ctx = self ? PlayContext::Of(self.get()) : nullptr;
    if (ctx && !ctx->playSeams.acceptPress()) return;
    fn();
  };
  return o;
}

void Show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace hexpop::hud
