#include "platform/backend.h"

#include "platform/engine.h"

namespace eng {

int RunLoop(Engine& e, Backend& b, int max_frames) {
  Backend* const before = e.backend();
  e.SetBackend(&b);
  int frames = 0;
  while (max_frames < 0 || frames < max_frames) {
    b.PumpEvents(e);
    if (b.quitRequested() || e.quitRequested()) break;
    e.Tick(b.FrameDelta());
    b.Render(e);
    b.EndFrame();
    ++frames;
    if (e.quitRequested()) break;
  }
  e.SendQuit();
  e.SetBackend(before);
  return frames;
}

}  // namespace eng
