// A number label's cost per frame: relaid and rasterised when its number changes, and (the
// case that must stay near free) drawn again unchanged.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/render_device.h"
#include "platform/ui/ui.h"

namespace {

// Keeps texture pixels in memory (an upload is a copy) and draws nothing.
class MemoryDevice : public eng::RenderDevice {
 public:
  int width() const override { return 720; }
  int height() const override { return 1280; }
  eng::TextureId LoadTexture(const std::string&) override { return 0; }
  eng::TextureId CreateTexture(int w, int h, const uint32_t* rgba) override {
    auto& t = tex_[next_];
    t.info = {w, h};
    t.px.assign(rgba, rgba + static_cast<size_t>(w) * static_cast<size_t>(h));
    return next_++;
  }
  void UpdateTexture(eng::TextureId id, const uint32_t* rgba) override {
    auto& t = tex_.at(id);
    std::memcpy(t.px.data(), rgba, t.px.size() * sizeof(uint32_t));
  }
  void DestroyTexture(eng::TextureId id) override { tex_.erase(id); }
  eng::TextureInfo Info(eng::TextureId id) const override {
    auto it = tex_.find(id);
    return it == tex_.end() ? eng::TextureInfo{} : it->second.info;
  }
  void Clear(eng::Color) override {}
  void SetClip(std::optional<eng::Rect>) override {}
  void DrawQuad(eng::TextureId, const eng::Quad&) override { ++quads; }
  void FillRect(eng::Rect, eng::Color) override {}
  std::vector<uint32_t> ReadPixels() override { return {}; }
  int quads = 0;

 private:
  struct Tex {
    eng::TextureInfo info;
    std::vector<uint32_t> px;
  };
  std::map<eng::TextureId, Tex> tex_;
  eng::TextureId next_ = 1;
};

// A HUD score: display face, 40 px, outline and gradient, on the 720×1280 canvas.
eng::Label* ScoreLabel() {
  auto* canvas = eng::GameObject::Create("Canvas");
  canvas->AddComponent<eng::Canvas>();
  auto* go = eng::CreateUiObject("Score", canvas, {300, 60});
  auto* l = go->AddComponent<eng::Label>();
  l->font = "English_GROBOLD_SDF";
  l->fontSize = 40;
  l->SetOutline(eng::Color::Black(), 2);
  l->SetGradient(eng::Color::Hex(0xFFF4A0), eng::Color::Hex(0xFFA000));
  l->text = "123456";
  return l;
}

void BM_LabelRelayout(benchmark::State& state) {
  eng::Engine e;
  MemoryDevice dev;
  eng::Label* l = ScoreLabel();
  eng::UiSystem::Draw(dev);
  int n = 100000;
  for (auto _ : state) {
    l->text = std::to_string(++n);
    eng::UiSystem::Draw(dev);
  }
  state.counters["builds"] = l->buildCount();
  state.counters["pixels"] = l->bitmap().width * l->bitmap().height;
  eng::UiForgetDevice(&dev);
}
BENCHMARK(BM_LabelRelayout)->Unit(benchmark::kMicrosecond);

void BM_LabelUnchanged(benchmark::State& state) {
  eng::Engine e;
  MemoryDevice dev;
  eng::Label* l = ScoreLabel();
  eng::UiSystem::Draw(dev);
  for (auto _ : state) eng::UiSystem::Draw(dev);
  state.counters["builds"] = l->buildCount();
  eng::UiForgetDevice(&dev);
}
BENCHMARK(BM_LabelUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
