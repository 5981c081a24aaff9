#include "main/run.h"

#include <cstdio>

#include "main/services.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"

namespace hexpop {

int Run(const Options& opts) {
  eng::Engine engine;
  if (!SetUpServices(engine, opts)) return 2;
  engine.RegisterScene("Boot", [](eng::Scene&) { eng::GameObject::Create("Boot"); });
  engine.LoadSceneNow("Boot");
  if (opts.frames >= 0) {
    eng::HeadlessBackend backend;
    eng::RunLoop(engine, backend, opts.frames);
    return eng::Log::Count(eng::LogLevel::Exception) > 0 ? 1 : 0;
  }
  std::fprintf(stderr, "hexpop: the desktop window is not built yet; run with --frames N\n");
  return 1;
}

}  // namespace hexpop
