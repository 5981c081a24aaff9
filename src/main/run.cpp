#include "main/run.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/error_log.h"
#include "app/gallery_scene.h"
#include "app/player_data_hooks.h"
#include "app/scene_flow.h"
#include "board/game_scene.h"
#include "main/services.h"
#include "map/map_scene.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/offscreen.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/paths.h"
#include "platform/prefs.h"
#include "platform/render_world.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sprite.h"
#include "shot/shot_scene.h"

namespace hexpop {
namespace {

constexpr const char* kBootScene = "Boot";

// --aim: keeps the pointer pressed at an angle from the launcher, so the guide shows in pictures.
class AimHolder : public eng::Component {
 public:
  explicit AimHolder(float degrees) : degrees_(degrees) {}
  void Update() override { HoldAim(degrees_); }

 private:
  float degrees_;
};

int ExitCode() { return eng::Log::Count(eng::LogLevel::Exception) > 0 ? 1 : 0; }

// A camera and a few coloured shapes (`--scene Boot`), so a window or a
// screenshot shows that drawing works.
void BuildBootScene(eng::Scene&) {
  auto* cam = eng::GameObject::Create("Main Camera");
  cam->SetPosition({0, 0, -10});
  cam->AddComponent<eng::Camera>()->backgroundColor = eng::Color::Hex(0x1d2b53);

  static constexpr uint32_t kColours[] = {0xff4d6d, 0xffb703, 0x52b788, 0x4cc9f0, 0x9d4edd, 0xf72585};
  auto* board = eng::GameObject::Create("Board");
  board->SetPosition({0, 4.4f, 0});
  const float cell = 0.64f;
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < (row % 2 ? 10 : 11); ++col) {
      auto* b = eng::GameObject::Create("Cell", board);
      const float x = (static_cast<float>(col) - 5.0f + (row % 2 ? 0.5f : 0.0f)) * cell;
      b->SetLocalPosition({x, -static_cast<float>(row) * cell * 0.866f, 0});
      b->SetLocalRotation(45);
      auto* s = b->AddComponent<eng::SpriteRenderer>("", eng::Vec2{42, 42});
      s->color = eng::Color::Hex(kColours[(row * 7 + col * 3) % 6]);
      s->SetSortingLayer("Bubble");
    }

  // A gauge filling up, cut by a clip.
  auto* gauge = eng::GameObject::Create("Gauge");
  gauge->SetPosition({0, -1.6f, 0});
  auto* back = gauge->AddComponent<eng::SpriteRenderer>("", eng::Vec2{500, 40});
  back->color = eng::Color::Hex(0x0b1026);
  auto* bar = eng::GameObject::Create("Bar", gauge);
  auto* fs = bar->AddComponent<eng::SpriteRenderer>("", eng::Vec2{480, 28});
  fs->color = eng::Color::Hex(0xffd166);
  fs->sortingOrder = 1;
  bar->AddComponent<eng::SpriteFill>(eng::FillMethod::Horizontal, eng::FillOrigin::Left, 0.7f);

  auto* pie = eng::GameObject::Create("Timer");
  pie->SetPosition({2.4f, -4.2f, 0});
  auto* ps = pie->AddComponent<eng::SpriteRenderer>("", eng::Vec2{110, 110});
  ps->color = eng::Color::Hex(0x06d6a0);
  pie->AddComponent<eng::SpriteFill>(eng::FillMethod::Radial, eng::FillOrigin::Top, 0.62f);

  // The aim guide.
  auto* aim = eng::GameObject::Create("Aim");
  auto* dots = aim->AddComponent<eng::DottedLine>("", eng::Vec2{12, 12});
  dots->points = {{0, -4.6f}, {-3.3f, -0.6f}, {-1.2f, 1.6f}};
  dots->spacing = 0.28f;
  dots->endAlpha = 0.2f;

  auto* launcher = eng::GameObject::Create("Launcher");
  launcher->SetPosition({0, -4.6f, 0});
  auto* ls = launcher->AddComponent<eng::SpriteRenderer>("", eng::Vec2{64, 64});
  ls->color = eng::Color::Hex(0xff4d6d);
  ls->SetSortingLayer("Front");

  eng::ParticleEffect sparks;
  sparks.name = "boot_sparks";
  sparks.count = 40;
  sparks.rate = 30;
  sparks.duration = 1;
  sparks.loop = true;
  sparks.lifetime = 1.2f;
  sparks.speedMin = 0.5f;
  sparks.speedMax = 1.6f;
  sparks.angleMin = 30;
  sparks.angleMax = 150;
  sparks.gravity = 1.5f;
  sparks.sizeStart = 0.12f;
  sparks.sizeEnd = 0.02f;
  sparks.colorStart = eng::Color::Hex(0xfff3b0ff, true);
  sparks.colorEnd = eng::Color::Hex(0xff7b0000, true);
  auto* fx = eng::GameObject::Create("Sparks");
  fx->SetPosition({-2.4f, -4.0f, 0});
  auto* em = fx->AddComponent<eng::ParticleEmitter>();
  em->SetEffect(sparks);
}

void RegisterBuiltInScenes(eng::Engine& engine) {
  if (!engine.HasScene(kBootScene)) engine.RegisterScene(kBootScene, BuildBootScene);
  RegisterGalleryScene(engine);
  RegisterGameScene(engine);
  AddGameScenePart("launcher", [](eng::GameObject* root) { AddShotAndLauncher(root); });
  RegisterAppScenes(engine);
  RegisterMapScene(engine);
  ConnectPlayerData();
}

// Error reports queue in the data folder; they are sent only when the store names an address.
void SetUpErrorReports(eng::Engine& engine, const Options& opts) {
  std::filesystem::path folder = opts.save_dir.empty() ? eng::DefaultDataFolder() : std::filesystem::path(opts.save_dir);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) folder.clear();
  std::string url = engine.prefs() ? engine.prefs()->GetString(ErrorLogUploader::kUrlSetting) : std::string{};
  ErrorLogUploader::Get().Configure(folder, std::move(url));
}

// The scene named on the command line, else the first scene of the game. False (and a message)
// for a name the registry doesn't know.
bool EnterFirstScene(eng::Engine& engine, const Options& opts) {
  const std::string name = opts.scene.empty() ? kLoginSceneName : opts.scene;
  if (opts.level != 0) SetGameSceneLevel(opts.level);
  if (!engine.HasScene(name)) {
    std::fprintf(stderr, "hexpop: no scene named \"%s\"\n", name.c_str());
    return false;
  }
  engine.LoadSceneNow(name);
  return true;
}

// --frames N alone: the game runs without drawing anything.
int RunHeadless(eng::Engine& engine, const Options& opts) {
  eng::HeadlessBackend backend;
  eng::RunLoop(engine, backend, opts.frames);
  return ExitCode();
}

// --screenshot FILE: every frame drawn offscreen, the last one written as a PNG.
int RunScreenshot(eng::Engine& engine, const Options& opts) {
  const int w = opts.width > 0 ? opts.width : engine.screenWidth();
  const int h = opts.height > 0 ? opts.height : engine.screenHeight();
  std::unique_ptr<eng::OffscreenBackend> backend;
  try {
    backend = std::make_unique<eng::OffscreenBackend>(engine, w, h);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hexpop: %s\n", e.what());
    return 1;
  }
  eng::RunLoop(engine, *backend, opts.frames >= 0 ? opts.frames : 1);
  std::string error;
  if (!backend->SaveScreenshot(opts.screenshot, &error)) {
    std::fprintf(stderr, "hexpop: %s\n", error.c_str());
    return 1;
  }
  return ExitCode();
}

// No --frames, no --screenshot: the window, until the player closes it.
int RunWindow(eng::Engine& engine, const Options& opts) {
  eng::SdlWindowOptions wo;
  if (opts.width > 0) wo.width = opts.width;
  if (opts.height > 0) wo.height = opts.height;
  wo.fullscreen = opts.fullscreen && !opts.windowed;
  std::unique_ptr<eng::SdlBackend> backend;
  try {
    backend = std::make_unique<eng::SdlBackend>(engine, wo);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hexpop: %s (for a picture without a display: --screenshot FILE --frames N)\n", e.what());
    return 1;
  }
  engine.SetAudio(std::make_unique<eng::SdlAudio>(engine.resources()));
  eng::RunLoop(engine, *backend);
  // The mixer closes with SdlAudio, before the window takes SDL down.
  engine.SetAudio(nullptr);
  return ExitCode();
}

}  // namespace

int Run(const Options& opts) {
  eng::Engine engine;
  if (!SetUpServices(engine, opts)) return 2;
  eng::RegisterWorldPass();
  RegisterBuiltInScenes(engine);
  SetUpErrorReports(engine, opts);
  if (!EnterFirstScene(engine, opts)) return 2;
  if (opts.aim) {
    auto* holder = eng::GameObject::Create("AimHolder");
    eng::DontDestroyOnLoad(holder);
    holder->AddComponent<AimHolder>(*opts.aim);
  }
  if (!opts.screenshot.empty()) return RunScreenshot(engine, opts);
  if (opts.frames >= 0) return RunHeadless(engine, opts);
  return RunWindow(engine, opts);
}

}  // namespace hexpop
