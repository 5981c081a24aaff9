/*
 * Draws the engine's canvas through an SDL renderer, scaled and centred in the output, and owns
 * the textures behind the ids it hands out. Between BeginFrame and FinishFrame the drawing calls
 * are only recorded; FinishFrame compares the list with the last one drawn and replays it through
 * the "Now" methods, or skips the frame. Pictures are decoded on worker threads or on the
 * caller's, but renderer calls stay off the workers, which share only the job queue under
 * jobs_mutex_. An unloaded picture keeps its id and is read again when a quad next draws it.
 */
#include "platform/sdl/sdl_render_device.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui/ui_system.h"

namespace eng {
namespace {

// Rounds to the nearest step rather than cutting off: 0.5 becomes 127.5 and so 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// Serves both output pixels and 0-to-1 texture coordinates, so a thousandth means a much larger
// step in the picture when it is used on the latter.
bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// Below this many output pixels per texture pixel the half-size copy is drawn instead.
constexpr float kHalfBelow = 0.6f;

// Textures are kept in the format renderers (and the offscreen surface) draw in, so blits need
// no conversion.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

// 2x2 box average weighted by alpha (transparent pixels give no colour to the edge), of an
// ARGB8888 surface; null when it is too small to halve.
SDL_Surface* HalfSize(SDL_Surface* rgba) {
  // An odd last row or column is dropped: a picture 5 wide gives a copy 2 wide, made from its
  // first 4 columns.
  const int w = rgba->w / 2, h = rgba->h / 2;
  if (w < 1 || h < 1) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kTextureFormat);
  if (!out) return nullptr;
  SDL_LockSurface(rgba);
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  auto* dst = static_cast<uint8_t*>(out->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t px[4], a = 0;
      for (int k = 0; k < 4; ++k) {
        // k walks the 2x2 block as top left, top right, bottom left, bottom right. Rows are
        // stepped by the pitch, which may be larger than width times 4.
        px[k] = *reinterpret_cast<const uint32_t*>(
            src + static_cast<size_t>(2 * y + k / 2) * static_cast<size_t>(rgba->pitch) +
            static_cast<size_t>(2 * x + k % 2) * 4);
        a += px[k] >> 24;
      }
      uint32_t out_px;
      if (a == 4 * 255) {
        // Opaque (most pixels of most pictures): the weighted mean is the plain one, no division.
        uint32_t r = 0, g = 0, b = 0;
        for (uint32_t p : px) {
          r += (p >> 16) & 0xFF;
          g += (p >> 8) & 0xFF;
          b += p & 0xFF;
        }
        // Shifting by 2 divides the sum of four by 4, rounding down as the weighted branch does:
        // 10, 10, 11 and 12 add up to 43 and give 10 either way.
        out_px = 0xFF000000u | ((r >> 2) << 16) | ((g >> 2) << 8) | (b >> 2);
      } else {
        uint32_t r = 0, g = 0, b = 0;
        for (uint32_t p : px) {
          const uint32_t pa = p >> 24;
          // The largest possible sum is 4 * 255 * 255 = 260100, far inside 32 bits.
          r += ((p >> 16) & 0xFF) * pa;
          g += ((p >> 8) & 0xFF) * pa;
          b += (p & 0xFF) * pa;
        }
        // Two opaque red pixels beside two clear ones give a = 510: alpha is 512 / 4 = 128 and red
        // is 130050 / 510 = 255, so the edge goes half clear without darkening. The test for zero
        // keeps a fully clear block from dividing by zero.
        out_px = a == 0 ? 0u : (((a + 2) / 4) << 24) | ((r / a) << 16) | ((g / a) << 8) | (b / a);
      }
      *reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * static_cast<size_t>(out->pitch) +
                                   static_cast<size_t>(x) * 4) = out_px;
    }
  SDL_UnlockSurface(rgba);
  return out;
}

// RGBA8 pixels (0xRRGGBBAA) into a texture of kTextureFormat.
void Upload(SDL_Texture* tex, int w, int h, const uint32_t* rgba) {
  // Converted through a temporary buffer because callers pass RGBA order and the texture holds
  // ARGB. The input must hold w * h pixels with no padding between rows.
  std::vector<uint32_t> native(static_cast<size_t>(w) * static_cast<size_t>(h));
  SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA8888, rgba, w * 4, kTextureFormat, native.data(), w * 4);
  SDL_UpdateTexture(tex, nullptr, native.data(), w * 4);
}

}  // namespace

// The renderer is borrowed: it is not destroyed here and has to outlive the device, whose
// destructor still frees textures with it. Without a Resources of its own the device falls back to
// the engine's when a picture is looked up. The canvas is kept at least 1x1.
SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, int canvas_w, int canvas_h, Resources* resources)
    : renderer_(renderer), resources_(resources), canvas_w_(std::max(canvas_w, 1)), canvas_h_(std::max(canvas_h, 1)) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  // Set only when the renderer can also draw into textures, since Fitted, which depends on this
  // flag, makes its copies that way.
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
              (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  RefreshOutput();
}

// The workers are joined first, because they use the queue, mutex and condition variable that are
// members of this object.
SdlRenderDevice::~SdlRenderDevice() {
  StopWorkers();
  UiForgetDevice(this);  // labels stop freeing their textures into this device
  ReleaseTextures();
}

// Emptying the list also restarts the numbering at 1, so an id handed out before this call must
// not be used after it.
void SdlRenderDevice::ReleaseTextures() {
  for (Tex& t : textures_) {
    if (t.texture) SDL_DestroyTexture(t.texture);
    if (t.half) SDL_DestroyTexture(t.half);
    if (t.fitted) SDL_DestroyTexture(t.fitted);
  }
  textures_.clear();
  by_path_.clear();
}

void SdlRenderDevice::SetCanvasSize(int w, int h) {
  canvas_w_ = std::max(w, 1);
  canvas_h_ = std::max(h, 1);
  RefreshOutput();
}

// Has to run again whenever the output or canvas size changes, as the letterbox and the SDL clip
// are both derived from them. When SDL gives no usable size, the canvas size stands in so that the
// scale still comes from positive numbers.
void SdlRenderDevice::RefreshOutput() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    w = canvas_w_;
    h = canvas_h_;
  }
  out_w_ = w;
  out_h_ = h;
  lb_ = FitCanvas(canvas_w_, canvas_h_, out_w_, out_h_);
  ApplyClip();
}

bool SdlRenderDevice::Letterboxed() const {
  return lb_.x != 0 || lb_.y != 0 || lb_.width != out_w_ || lb_.height != out_h_;
}

// An id is the slot's index plus one, which leaves 0 free to mean no texture. Destroyed and
// unloaded slots give null as well, so callers that must tell those apart look at the slot's
// unloaded flag.
SDL_Texture* SdlRenderDevice::Native(TextureId t) const {
  if (t <= 0 || static_cast<size_t>(t) > textures_.size()) return nullptr;
  return textures_[static_cast<size_t>(t - 1)].texture;
}

int SdlRenderDevice::textureCount() const {
  return static_cast<int>(
      std::count_if(textures_.begin(), textures_.end(), [](const Tex& t) { return t.texture != nullptr; }));
}

// Reading a file into surfaces touches no renderer, so it may run on any thread.
SdlRenderDevice::Decoded SdlRenderDevice::Decode(const std::filesystem::path& file) {
  // The caller takes over both surfaces and must free them. After a failure error is set and both
  // are null; a null half alone only means the picture was too small to halve.
  Decoded d;
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) {
    d.error = '(' + file.string() + ") could not be read: " + IMG_GetError();
    return d;
  }
  // A palette picture has no alpha mask either, yet its palette may hold transparent entries, so
  // it is not counted as opaque.
  d.opaque = loaded->format->Amask == 0 && loaded->format->palette == nullptr;
  d.full = SDL_ConvertSurfaceFormat(loaded, kTextureFormat, 0);
  SDL_FreeSurface(loaded);
  if (!d.full) {
    d.error = '(' + file.string() + ") could not be converted: " + SDL_GetError();
    return d;
  }
  d.half = HalfSize(d.full);
  return d;
}

// The lock is held throughout except while a file is decoded, so the other worker and the main
// thread can use the queue during the slow part.
void SdlRenderDevice::WorkerLoop() {
  std::unique_lock lock(jobs_mutex_);
  for (;;) {
    jobs_cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    std::shared_ptr<Job> job = queue_.front();
    queue_.pop_front();
    // Set under the same lock that removed the job from the queue, so TakePrefetched sees the job
    // either waiting or started and the file is not decoded twice.
    job->started = true;
    lock.unlock();
    Decoded d = Decode(job->file);
    lock.lock();
    job->result = d;
    job->done = true;
    // Idle workers and a TakePrefetched waiting for this job share one condition variable. Waking
    // just one thread might pick an idle worker and leave the other waiting.
    jobs_cv_.notify_all();
  }
}

// Waiting jobs are dropped, while one being decoded is finished before its worker sees stopping_
// and leaves. The flag is not set back here, so a later Prefetch queues nothing.
void SdlRenderDevice::StopWorkers() {
  {
    std::lock_guard lock(jobs_mutex_);
    stopping_ = true;
    queue_.clear();
  }
  jobs_cv_.notify_all();
  // Joined with the mutex released, since a worker needs it to store its result and end.
  for (std::thread& t : workers_) t.join();
  workers_.clear();
  // What is left are pictures nobody collected. With the workers gone no lock is needed, and jobs
  // that never ran have no surfaces to free.
  for (auto& [path, job] : jobs_)
    if (job->done) {
      if (job->result.full) SDL_FreeSurface(job->result.full);
      if (job->result.half) SDL_FreeSurface(job->result.half);
    }
  jobs_.clear();
}

void SdlRenderDevice::Prefetch(const std::string& path) {
  // A path that already has an entry is left alone, also when that entry is the 0 of a failed
  // load. The exception is an unloaded picture, which is worth decoding before it is drawn again.
  if (auto it = by_path_.find(path);
      it != by_path_.end() && !(it->second > 0 && textures_[static_cast<size_t>(it->second - 1)].unloaded))
    return;
  Resources* res = resources_ ? resources_ : (Engine::Exists() ? &Engine::Get().resources() : nullptr);
  if (!res) return;
  auto file = res->Resolve(path, ResourceKind::Image);
  if (!file) return;  // LoadTexture reports it when the picture is wanted
  // SDL_image sets its PNG reader up on first use, which is not safe to race: do it here, on
  // the main thread, before any worker reads.
  if (workers_.empty()) IMG_Init(IMG_INIT_PNG);
  std::lock_guard lock(jobs_mutex_);
  // One job per path: a second would decode the picture again and its surfaces would have no owner
  // in jobs_.
  if (stopping_ || jobs_.count(path)) return;
  auto job = std::make_shared<Job>();
  job->file = *file;
  jobs_.emplace(path, job);
  queue_.push_back(job);
  // Two workers: the big paintings decode side by side without crowding a shared machine.
  if (workers_.size() < 2) workers_.emplace_back([this] { WorkerLoop(); });
  jobs_cv_.notify_one();
}

// Hands over a picture asked for by Prefetch; nullopt means there was no such job and the caller
// has to find the file itself. A job not yet started is decoded on this thread, one in progress is
// waited for, and a finished one returns at once.
std::optional<SdlRenderDevice::Decoded> SdlRenderDevice::TakePrefetched(const std::string& path) {
  std::unique_lock lock(jobs_mutex_);
  auto it = jobs_.find(path);
  if (it == jobs_.end()) return std::nullopt;
  std::shared_ptr<Job> job = it->second;
  // Removing the job makes the caller the owner of its surfaces, so StopWorkers will not free them
  // a second time. The shared pointer keeps the job alive for a worker still filling it.
  jobs_.erase(it);
  if (!job->started) {
    // Still waiting for a worker: quicker to read it here than to wait in line.
    std::erase(queue_, job);
    lock.unlock();
    return Decode(job->file);
  }
  jobs_cv_.wait(lock, [&] { return job->done; });
  return job->result;
}

// Uses up the decoded surfaces whether or not it succeeds, and writes to the slot only on success.
// A missing half-size texture is no failure, as drawing then uses the full one.
bool SdlRenderDevice::MakeTextures(Tex& into, Decoded& decoded, const std::string& path) {
  if (!decoded.error.empty()) {
    Log::Error("picture \"" + path + "\" " + decoded.error);
    return false;
  }
  SDL_Surface* surface = decoded.full;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_Texture* half = nullptr;
  if (tex && decoded.half) half = SDL_CreateTextureFromSurface(renderer_, decoded.half);
  if (decoded.half) SDL_FreeSurface(decoded.half);
  const int w = surface->w, h = surface->h;
  SDL_FreeSurface(surface);
  decoded.full = decoded.half = nullptr;
  if (!tex) {
    Log::Error("picture \"" + path + "\": no texture could be made: " + SDL_GetError());
    return false;
  }
  for (SDL_Texture* t : {tex, half}) {
    if (!t) continue;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  into = {tex, half, w, h, decoded.opaque};
  // Kept so that Reload can find the file again from the id alone.
  into.path = path;
  return true;
}

// Frees the pixels but keeps the slot, its size and its path, so ids held elsewhere stay good.
// Textures from CreateTexture have no path entry and cannot be unloaded this way.
void SdlRenderDevice::Unload(const std::string& path) {
  auto it = by_path_.find(path);
  if (it == by_path_.end() || it->second <= 0) return;
  Tex& t = textures_[static_cast<size_t>(it->second - 1)];
  if (!t.texture) return;
  for (SDL_Texture* x : {t.texture, t.half, t.fitted})
    if (x) SDL_DestroyTexture(x);
  t.texture = t.half = t.fitted = nullptr;
  t.fitted_w = t.fitted_h = t.asked = 0;
  t.unloaded = true;
}

bool SdlRenderDevice::Holds(const std::string& path) const {
  auto it = by_path_.find(path);
  return it != by_path_.end() && it->second > 0 && textures_[static_cast<size_t>(it->second - 1)].texture;
}

// Returns null unless the slot was unloaded, so a destroyed id stays empty. The picture comes back
// under its old id, from a finished prefetch if there is one.
SDL_Texture* SdlRenderDevice::Reload(TextureId t) {
  if (t <= 0 || static_cast<size_t>(t) > textures_.size()) return nullptr;
  Tex& slot = textures_[static_cast<size_t>(t - 1)];
  if (!slot.unloaded) return nullptr;
  slot.unloaded = false;  // one try: a picture gone from the disk logs once and draws nothing
  std::optional<Decoded> decoded = TakePrefetched(slot.path);
  if (!decoded) {
    Resources* res = resources_ ? resources_ : (Engine::Exists() ? &Engine::Get().resources() : nullptr);
    auto file = res ? res->Resolve(slot.path, ResourceKind::Image) : std::nullopt;
    if (!file) {
      Log::Error("picture \"" + slot.path + "\" could not be read again: it is not in any asset folder");
      return nullptr;
    }
    decoded = Decode(*file);
  }
  Tex made;
  if (!MakeTextures(made, *decoded, slot.path)) return nullptr;
  slot = std::move(made);
  return slot.texture;
}

TextureId SdlRenderDevice::LoadTexture(const std::string& path) {
  // An unloaded picture also returns its id here without being read; DrawQuadNow brings it back
  // when needed.
  if (auto it = by_path_.find(path); it != by_path_.end()) return it->second;
  std::optional<Decoded> decoded = TakePrefetched(path);
  TextureId& id = by_path_[path];
  // The 0 is stored before the attempt, so every failure below is remembered: later calls for the
  // same path return 0 without searching or logging again.
  id = 0;
  if (!decoded) {
    Resources* res = resources_ ? resources_ : (Engine::Exists() ? &Engine::Get().resources() : nullptr);
    if (!res) {
      Log::Error("picture \"" + path + "\": no resources to load it from");
      return 0;
    }
    auto file = res->Resolve(path, ResourceKind::Image);
    if (!file) {
      std::string roots;
      for (const auto& r : res->roots()) roots += (roots.empty() ? "" : ", ") + r.string();
      Log::Error("picture \"" + path + "\" is not in any asset folder (searched: " + (roots.empty() ? "none" : roots) +
                 ")");
      return 0;
    }
    decoded = Decode(*file);
  }
  Tex made;
  if (!MakeTextures(made, *decoded, path)) return 0;
  textures_.push_back(std::move(made));
  // Taken after the push, so the size is the new slot's index plus one: the first texture gets id
  // 1.
  id = static_cast<TextureId>(textures_.size());
  return id;
}

TextureId SdlRenderDevice::CreateTexture(int w, int h, const uint32_t* rgba) {
  if (w <= 0 || h <= 0) {
    Log::Error("CreateTexture: size " + std::to_string(w) + "x" + std::to_string(h) + " is not a picture size");
    return 0;
  }
  SDL_Texture* tex = SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!tex) {
    Log::Error(std::string("CreateTexture: ") + SDL_GetError());
    return 0;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  // Without pixels the texture is created but not filled; UpdateTexture can supply them later.
  if (rgba) Upload(tex, w, h, rgba);
  // Ids are never reused: a picture reference still holding a destroyed id draws nothing
  // rather than somebody else's texture.
  textures_.push_back({tex, nullptr, w, h});
  return static_cast<TextureId>(textures_.size());
}

void SdlRenderDevice::UpdateTexture(TextureId t, const uint32_t* rgba) {
  SDL_Texture* tex = Native(t);
  if (!tex || !rgba) return;
  const Tex& info = textures_[static_cast<size_t>(t - 1)];
  Upload(tex, info.w, info.h, rgba);
  // The recorded commands hold only the id, so without this flag a frame with new pixels would
  // compare equal to the last and be skipped.
  pixels_changed_ = true;
}

void SdlRenderDevice::DestroyTexture(TextureId t) {
  SDL_Texture* tex = Native(t);
  if (!tex) return;
  SDL_DestroyTexture(tex);
  if (SDL_Texture* half = textures_[static_cast<size_t>(t - 1)].half) SDL_DestroyTexture(half);
  if (SDL_Texture* fitted = textures_[static_cast<size_t>(t - 1)].fitted) SDL_DestroyTexture(fitted);
  // The slot is emptied, not removed, because removing it would shift every later id. Dropping the
  // path entry lets a later LoadTexture read the file again under a new id.
  textures_[static_cast<size_t>(t - 1)] = {};
  std::erase_if(by_path_, [t](const auto& kv) { return kv.second == t; });
}

TextureInfo SdlRenderDevice::Info(TextureId t) const {
  // An unloaded picture still reports its size; ids that are out of range or destroyed give an
  // empty result.
  if (!Native(t) &&
      !(t > 0 && static_cast<size_t>(t) <= textures_.size() && textures_[static_cast<size_t>(t - 1)].unloaded))
    return {};
  const Tex& x = textures_[static_cast<size_t>(t - 1)];
  return {x.w, x.h};
}

// Turns the canvas clip into an SDL clip in output pixels, cut to the canvas area so that nothing
// drawn spills into the bars. With the canvas from x = 100 to 500, a clip mapped to 50 to 300
// becomes 100 to 300.
void SdlRenderDevice::ApplyClip() {
  clip_empty_ = false;
  const float x0c = static_cast<float>(lb_.x), y0c = static_cast<float>(lb_.y);
  const float x1c = x0c + static_cast<float>(lb_.width), y1c = y0c + static_cast<float>(lb_.height);
  if (!clip_) {
    if (Letterboxed()) {
      SDL_Rect r{lb_.x, lb_.y, lb_.width, lb_.height};
      SDL_RenderSetClipRect(renderer_, &r);
    } else {
      SDL_RenderSetClipRect(renderer_, nullptr);
    }
    return;
  }
  const Vec2 a = lb_.CanvasToOutput({clip_->x, clip_->y});
  const Vec2 b = lb_.CanvasToOutput({clip_->x + clip_->w, clip_->y + clip_->h});
  const int x0 = static_cast<int>(std::lround(std::max(a.x, x0c))),
            y0 = static_cast<int>(std::lround(std::max(a.y, y0c)));
  const int x1 = static_cast<int>(std::lround(std::min(b.x, x1c))),
            y1 = static_cast<int>(std::lround(std::min(b.y, y1c)));
  if (x1 <= x0 || y1 <= y0) {
    // SDL takes an empty clip rectangle as no clip at all; nothing may show instead.
    clip_empty_ = true;
    return;
  }
  SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderDevice::SetClipNow(std::optional<Rect> clip) {
  clip_ = clip;
  ApplyClip();
}

void SdlRenderDevice::SetLetterboxFill(const std::string& path, Color tint) {
  // The fill is drawn by the clear, which the frame comparison sees only by its colour.
  if (path != fill_path_ || !(tint == fill_tint_)) last_valid_ = false;
  fill_path_ = path;
  fill_tint_ = tint;
}

void SdlRenderDevice::DrawLetterboxFill() {
  if (fill_path_.empty()) return;
  const TextureId t = LoadTexture(fill_path_);
  SDL_Texture* tex = Native(t);
  if (!tex) return;
  Tex& info = textures_[static_cast<size_t>(t - 1)];
  if (info.w <= 0 || info.h <= 0) return;
  // Covers the whole output, centred, as the scene's own background would if it were that wide.
  const float scale = std::max(static_cast<float>(out_w_) / static_cast<float>(info.w),
                               static_cast<float>(out_h_) / static_cast<float>(info.h));
  // Rounded up so that the picture cannot end a pixel short of the output's edge.
  const int w = static_cast<int>(std::ceil(static_cast<float>(info.w) * scale));
  const int h = static_cast<int>(std::ceil(static_cast<float>(info.h) * scale));
  // The longer side hangs over equally at both ends: a 1000x1000 picture on a 1920x1080 output is
  // scaled by 1.92 to 1920x1920 and starts at y = -420.
  SDL_Rect dst{(out_w_ - w) / 2, (out_h_ - h) / 2, w, h};
  SDL_Texture* from = info.half ? info.half : tex;
  const SDL_Color col = ToSdl(fill_tint_);
  // Fitted copies are made without a tint, so they serve only a white one.
  if (SDL_Texture* fitted = col.r == 255 && col.g == 255 && col.b == 255 ? Fitted(info, from, w, h) : nullptr) {
    SDL_RenderCopy(renderer_, fitted, nullptr, &dst);
    return;
  }
  SDL_SetTextureColorMod(from, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(from, 255);
  SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_, from, nullptr, &dst);
  SDL_SetTextureColorMod(from, 255, 255, 255);
}

void SdlRenderDevice::ClearNow(Color c) {
  // The clip has to be lifted because the bars lie outside the canvas area it allows.
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (Letterboxed()) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    DrawLetterboxFill();
    SDL_Color s = ToSdl(c);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    SDL_Rect r{lb_.x, lb_.y, lb_.width, lb_.height};
    // With blending off the colour replaces what the fill left under the canvas, also when it is
    // partly transparent.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  } else {
    SDL_Color s = ToSdl(c);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    SDL_RenderClear(renderer_);
  }
  ApplyClip();
}

// Edges are not snapped to whole pixels here, unlike those of an upright quad.
void SdlRenderDevice::FillRectNow(Rect r, Color c) {
  if (clip_empty_ || c.a <= 0 || r.w <= 0 || r.h <= 0) return;
  ++draw_calls_;
  const Vec2 a = lb_.CanvasToOutput({r.x, r.y});
  SDL_Color s = ToSdl(c);
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
  SDL_FRect fr{a.x, a.y, r.w * lb_.scale, r.h * lb_.scale};
  // An opaque fill (a camera's background) needs no blending, and full-screen blending is slow.
  if (s.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRectF(renderer_, &fr);
  if (s.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Corners run around the quad, with 0 to 1 along the picture's width and 0 to 3 along its height.
// Texture 0 means a plain colour. Upright quads are copied as rectangles; whatever does not fit
// that path falls through to two triangles at the end.
void SdlRenderDevice::DrawQuadNow(TextureId t, const Quad& q) {
  if (clip_empty_ || q.tint.a <= 0) return;
  SDL_Texture* tex = Native(t);
  // An id that names no live texture draws nothing, unless the picture was merely unloaded and can
  // be read back now.
  if (t != 0 && !tex && !(tex = Reload(t))) return;
  ++draw_calls_;
  Vec2 p[4], uv[4];
  for (int i = 0; i < 4; ++i) p[i] = lb_.CanvasToOutput(q.corners[i]);
  if (q.hasUV) {
    for (int i = 0; i < 4; ++i) uv[i] = q.uv[i];
  } else {
    // src is a share of the picture from 0 to 1, not pixels, so it fits the full and the half-size
    // texture alike.
    const Rect& s = q.src;
    uv[0] = {s.x, s.y}, uv[1] = {s.x + s.w, s.y}, uv[2] = {s.x + s.w, s.y + s.h}, uv[3] = {s.x, s.y + s.h};
  }
  const SDL_Color col = ToSdl(q.tint);

  // An upright rectangle showing an upright piece of the picture goes through the blitter, which
  // the software renderer does far faster than triangles.
  const bool upright = Near(p[0].y, p[1].y) && Near(p[1].x, p[2].x) && Near(p[2].y, p[3].y) && Near(p[3].x, p[0].x) &&
                       !Near(p[0].x, p[1].x) && !Near(p[0].y, p[3].y);
  const bool upright_uv =
      Near(uv[0].x, uv[3].x) && Near(uv[1].x, uv[2].x) && Near(uv[0].y, uv[1].y) && Near(uv[2].y, uv[3].y);
  if (upright && upright_uv) {
    // Edges snap to whole pixels, each on its own, so pieces that meet (a nine-sliced panel, a
    // tiled fill) share their edge exactly instead of leaving a seam where both rounded away.
    const float left = std::round(std::min(p[0].x, p[1].x)), right = std::round(std::max(p[0].x, p[1].x));
    // Pieces spanning 10.4 to 20.6 and 20.6 to 30.2 become 10 to 21 and 21 to 30. Rounding a start
    // and a size of 10.2 instead would end the first at 20 and leave a gap.
    const float top = std::round(std::min(p[0].y, p[3].y)), bottom = std::round(std::max(p[0].y, p[3].y));
    // A sliver whose edges round to the same pixel vanishes: 10.6 to 11.4 becomes 11 to 11.
    if (right <= left || bottom <= top) return;
    SDL_FRect dst{left, top, right - left, bottom - top};
    if (!tex) {
      SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
      SDL_RenderFillRectF(renderer_, &dst);
      return;
    }
    const Tex& info = textures_[static_cast<size_t>(t - 1)];
    // Corner 0 may lie on the right or at the bottom when the quad is mirrored, so the texture
    // coordinates are first sorted by the side of the output they belong to. Mirrored corners and
    // mirrored coordinates together then cancel out.
    const bool left_is_0 = p[0].x < p[1].x, top_is_0 = p[0].y < p[3].y;
    const float u_left = left_is_0 ? uv[0].x : uv[1].x, u_right = left_is_0 ? uv[1].x : uv[0].x;
    const float v_top = top_is_0 ? uv[0].y : uv[3].y, v_bottom = top_is_0 ? uv[3].y : uv[0].y;
    const float u0 = std::min(u_left, u_right), u1 = std::max(u_left, u_right);
    const float v0 = std::min(v_top, v_bottom), v1 = std::max(v_top, v_bottom);
    const int sx0 = static_cast<int>(std::lround(u0 * static_cast<float>(info.w)));
    const int sx1 = static_cast<int>(std::lround(u1 * static_cast<float>(info.w)));
    const int sy0 = static_cast<int>(std::lround(v0 * static_cast<float>(info.h)));
    const int sy1 = static_cast<int>(std::lround(v1 * static_cast<float>(info.h)));
    // A piece that rounds to less than one texture pixel cannot be a source rectangle and goes on
    // to the triangles.
    if (sx1 > sx0 && sy1 > sy0) {
      SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
      // Both directions must shrink enough. A piece 200 wide drawn 100 wide passes, since 100 is
      // below 0.6 * 200 = 120, and columns 0 to 100 of the half-size copy are used.
      if (info.half && dst.w < kHalfBelow * static_cast<float>(src.w) &&
          dst.h < kHalfBelow * static_cast<float>(src.h)) {
        tex = info.half;
        // At least one pixel is kept: columns 4 to 5 would halve to 2 to 2, an empty source.
        src = {sx0 / 2, sy0 / 2, std::max(sx1 / 2 - sx0 / 2, 1), std::max(sy1 / 2 - sy0 / 2, 1)};
      }
      int flip = SDL_FLIP_NONE;
      if (u_left > u_right) flip |= SDL_FLIP_HORIZONTAL;
      if (v_top > v_bottom) flip |= SDL_FLIP_VERTICAL;
      // Colour and alpha stay set on a texture between draws, so they are written each time to
      // replace those of the previous quad.
      SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(tex, col.a);
      const bool plain = info.opaque && col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255;
      if (plain && flip == SDL_FLIP_NONE) {
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        const int dw = static_cast<int>(dst.w), dh = static_cast<int>(dst.h);
        // Only a whole picture drawn at another size gains from a fitted copy; at equal size the
        // plain copy needs no scaling. The casts lose nothing, as the edges were rounded above.
        if (src.x == 0 && src.y == 0 && src.w == tw && src.h == th && (dw != tw || dh != th))
          if (SDL_Texture* fitted = Fitted(textures_[static_cast<size_t>(t - 1)], tex, dw, dh)) {
            SDL_RenderCopyF(renderer_, fitted, nullptr, &dst);
            return;
          }
      }
      // A tint alone does not call for blending: an opaque picture at full alpha still replaces
      // every pixel it covers.
      SDL_SetTextureBlendMode(tex, plain || (info.opaque && col.a == 255) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
      return;
    }
  }

  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {{p[i].x, p[i].y}, col, {uv[i].x, uv[i].y}};
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  if (tex) {
    const Tex& info = textures_[static_cast<size_t>(t - 1)];
    const float du = std::fabs(uv[1].x - uv[0].x) * static_cast<float>(info.w);
    const float dv = std::fabs(uv[3].y - uv[0].y) * static_cast<float>(info.h);
    const float edge_u = std::hypot(p[1].x - p[0].x, p[1].y - p[0].y),
                edge_v = std::hypot(p[3].x - p[0].x, p[3].y - p[0].y);
    if (info.half && du > 0 && dv > 0 && edge_u < kHalfBelow * du && edge_v < kHalfBelow * dv) tex = info.half;
    // The tint travels in the vertices here, so one left on the texture by the rectangle path
    // would be applied on top of it.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  }
  SDL_RenderGeometry(renderer_, tex, v, 4, kIndices, 6);
}

// Returns a copy already scaled to w by h, which can then be drawn pixel for pixel, or null when
// the caller should scale for itself. Each picture keeps one copy, so drawing it at two sizes in
// turn resets the count each time and makes none.
SDL_Texture* SdlRenderDevice::Fitted(Tex& info, SDL_Texture* from, int w, int h) {
  if (!software_ || w <= 0 || h <= 0) return nullptr;
  if (info.fitted && info.fitted_w == w && info.fitted_h == h) return info.fitted;
  // Sizes that change every frame (a zoom in progress) get no copy; neither do huge ones.
  if (info.asked_w != w || info.asked_h != h) {
    info.asked_w = w;
    info.asked_h = h;
    info.asked = 0;
  }
  // The first request for a size is only counted and the second makes the copy; requests count,
  // not frames. The limit is four times the output's area, so a 1080x1920 output allows up to
  // 8294400 pixels.
  if (++info.asked < 2 || static_cast<long>(w) * h > 4L * out_w_ * out_h_) return nullptr;
  SDL_Texture* copy = SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!copy) return nullptr;
  // Remembered so that drawing goes on where it was, whatever target was set before.
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, copy) != 0) {
    SDL_DestroyTexture(copy);
    return nullptr;
  }
  SDL_SetTextureColorMod(from, 255, 255, 255);
  SDL_SetTextureAlphaMod(from, 255);
  // Blending is off so that the copy takes the pixels as they are instead of mixing them with the
  // new target's undefined contents.
  SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_, from, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, target);
  ApplyClip();
  SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
  if (info.fitted) SDL_DestroyTexture(info.fitted);
  info.fitted = copy;
  info.fitted_w = w;
  info.fitted_h = h;
  return copy;
}

// Like the other public drawing calls, acts at once outside a frame and is only noted down inside
// one.
void SdlRenderDevice::SetClip(std::optional<Rect> clip) {
  if (!recording_) return SetClipNow(clip);
  DrawCommand c{DrawCommand::Kind::Clip};
  // Tells no clip from an empty rectangle, which would hide everything.
  c.hasClip = clip.has_value();
  if (clip) c.rect = *clip;
  recorded_.push_back(c);
}

void SdlRenderDevice::Clear(Color color) {
  if (!recording_) return ClearNow(color);
  DrawCommand c{DrawCommand::Kind::Clear};
  c.color = color;
  recorded_.push_back(c);
}

void SdlRenderDevice::FillRect(Rect r, Color color) {
  if (!recording_) return FillRectNow(r, color);
  DrawCommand c{DrawCommand::Kind::Fill};
  c.rect = r;
  c.color = color;
  recorded_.push_back(c);
}

void SdlRenderDevice::DrawQuad(TextureId t, const Quad& q) {
  if (!recording_) return DrawQuadNow(t, q);
  DrawCommand c{DrawCommand::Kind::Quad};
  c.texture = t;
  c.quad = q;
  recorded_.push_back(c);
}

void SdlRenderDevice::BeginFrame() {
  recorded_.clear();
  recording_ = true;
}

// Returns whether anything was drawn. force draws in any case; hold skips even a changed frame,
// provided an earlier one is valid; otherwise only an unchanged frame is skipped. Recording ends
// either way, so later calls draw directly.
bool SdlRenderDevice::FinishFrame(bool force, bool hold) {
  recording_ = false;
  const bool unchanged =
      last_valid_ && !pixels_changed_ && out_w_ == last_out_w_ && out_h_ == last_out_h_ && recorded_ == last_drawn_;
  if (!force && ((hold && last_valid_) || unchanged)) {
    // last_drawn_ and pixels_changed_ stay untouched, so a change held back now is still noticed
    // by the next frame.
    ++frames_skipped_;
    return false;
  }
  // Every frame drawn starts from no clip, as an unrecorded one does.
  clip_ = std::nullopt;
  ApplyClip();
  for (const DrawCommand& c : recorded_) {
    switch (c.kind) {
      case DrawCommand::Kind::Clear: ClearNow(c.color); break;
      // Replayed through the direct methods, which convert to output pixels now. The list itself
      // is in canvas units, which is why the output size is compared separately.
      case DrawCommand::Kind::Clip: SetClipNow(c.hasClip ? std::optional<Rect>(c.rect) : std::nullopt); break;
      case DrawCommand::Kind::Quad: DrawQuadNow(c.texture, c.quad); break;
      case DrawCommand::Kind::Fill: FillRectNow(c.rect, c.color); break;
    }
  }
  // The list is kept for the next comparison; its memory is reused for the next recording.
  std::swap(recorded_, last_drawn_);
  last_valid_ = true;
  pixels_changed_ = false;
  last_out_w_ = out_w_;
  last_out_h_ = out_h_;
  ++frames_drawn_;
  return true;
}

// Returns the whole output, bars included, as out_w_ * out_h_ pixels without row padding. On
// failure the size is the same and all pixels are 0.
std::vector<uint32_t> SdlRenderDevice::ReadPixels() {
  std::vector<uint32_t> px(static_cast<size_t>(out_w_) * static_cast<size_t>(out_h_));
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA8888, px.data(), out_w_ * 4) != 0) {
    Log::Error(std::string("reading the picture back failed: ") + SDL_GetError());
    std::fill(px.begin(), px.end(), 0u);
  }
  ApplyClip();
  return px;
}

bool SavePng(RenderDevice& device, const std::string& file, std::string* error) {
  std::vector<uint32_t> px = device.ReadPixels();
  const int w = device.outputWidth(), h = device.outputHeight();
  // The surface borrows the pixels instead of copying them, so px has to live until the surface is
  // freed.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA8888);
  if (!s) {
    if (error) *error = std::string("screenshot \"") + file + "\": " + SDL_GetError();
    return false;
  }
  // Encoded in memory and written with every error checked: SDL's file stream drops a failed
  // write (a full disk, /dev/full) and the picture would be reported as saved.
  std::vector<unsigned char> png;
  SDL_RWops* mem = SDL_AllocRW();
  mem->hidden.unknown.data1 = &png;
  mem->type = SDL_RWOPS_UNKNOWN;
  mem->size = [](SDL_RWops*) -> Sint64 { return -1; };
  // Does not move anything and reports the end of the data, so this stream suits only a writer
  // that goes straight from start to end.
  mem->seek = [](SDL_RWops* rw, Sint64, int) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1)->size());
  };
  mem->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  mem->write = [](SDL_RWops* rw, const void* p, size_t size, size_t n) -> size_t {
    auto* out = static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1);
    const auto* bytes = static_cast<const unsigned char*>(p);
    out->insert(out->end(), bytes, bytes + size * n);
    // SDL expects the number of items written, not bytes.
    return n;
  };
  mem->close = [](SDL_RWops* rw) -> int {
    SDL_FreeRW(rw);
    return 0;
  };
  // The 1 asks SDL_image to close the stream, which runs the close function above and frees it.
  // The encoded bytes remain in png.
  const int rc = IMG_SavePNG_RW(s, mem, 1);
  SDL_FreeSurface(s);
  if (rc != 0) {
    if (error) *error = std::string("screenshot \"") + file + "\" could not be encoded: " + IMG_GetError();
    return false;
  }
  std::FILE* f = std::fopen(file.c_str(), "wb");
  bool ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Buffered data may reach the disk only on closing, so a full disk can show up here after every
  // fwrite has succeeded.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) {
    if (error) *error = std::string("screenshot \"") + file + "\" could not be written: " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace eng
