#include "shot/pop_effects.h"

#include <algorithm>
#include <array>

#include "board/board.h"
#include "board/board_scroll.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/level_manager.h"
#include "data/user_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "shot/resolution.h"
#include "shot/shared_rules.h"

namespace hexpop {

namespace {

bool HasCell(const Bubble* b) { return b->entry.row >= 0 && b->entry.col >= 0; }

// The shot layer's context of a bubble's scene.
ShotContext* ContextOf(const Bubble* b) { return dynamic_cast<ShotContext*>(b->context()); }

Bubble* At(ShotContext& ctx, int row, int col) { return ctx.board ? ctx.board->BubbleInCell(row, col) : nullptr; }

bool IsBoss(const Bubble* b) { return b->entry.key == keys::kBoss; }

// Where effects that outlive their bubble put their pictures.
eng::GameObject* FxParent(ShotContext& ctx) {
  eng::GameObject* root = ctx.gameObject();
  if (eng::GameObject* fx = root->FindChild("-Fx")) return fx;
  return eng::GameObject::Create("-Fx", root);
}

eng::Vec3 CellPos(const Bubble* b) {
  Board* board = b->context() ? b->context()->board : nullptr;
  if (!board || !grid::IsValidPos(b->entry.row, b->entry.col)) return {0, 0, 0};
  return board->CellMarker(b->entry.row, b->entry.col)->position();
}

void Hide(Bubble* b) { b->gameObject()->SetLocalScale(0.0f); }

void SetScrollDelay(ShotContext& ctx, float t) {
  if (ctx.scroll) ctx.scroll->returnDelay = t;
}

// The boss first-hit rule of one area effect.
struct AreaTake {
  bool first = true;
  void operator()(Bubble* b, bool BubbleRemoval::*cause, float delay) {
    if (!b || b->isRemoving) return;
    if (cause) RemovalOf(b).*cause = true;
    bool hitsBoss = false;
    if (first && IsBoss(b)) {
      hitsBoss = true;
      first = false;
    }
    RemoveBubble(b, {.delay = delay, .hitsBoss = hitsBoss});
  }
};

eng::Routine DelayedDestroy(eng::Ref<eng::GameObject> obj, float t) {
  co_await eng::Wait(t);
  if (obj) eng::Destroy(obj.get());
}

}  // namespace

BubbleRemoval& RemovalOf(Bubble* b) {
  // Made only here and never removed apart from its object, so the kept pointer lives as long.
  if (b->removal) return *static_cast<BubbleRemoval*>(b->removal);
  BubbleRemoval* r = b->gameObject()->GetOrAddComponent<BubbleRemoval>();
  b->removal = r;
  return *r;
}

void AddLevelScore(ShotContext& ctx, int v) {
  ctx.levelScore = SatAdd(ctx.levelScore, v);
  ctx.shotSeams.levelScoreAdded(v);
}

void AddBubbleScore(Bubble* b, int score) {
  if (!b) return;
  BubbleRemoval& r = RemovalOf(b);
  if (score < 1 || !r.mayScore || LevelManager::Get().bossLevel) return;
  int v = r.winDropHundred ? 100 : score;
  v = std::min(v, kShownScoreCap);
  r.scored = SatAdd(r.scored, v);
  ShotContext* ctx = ContextOf(b);
  if (!ctx) return;
  AddLevelScore(*ctx, v);
  ctx->shotSeams.showScore(v, b->gameObject()->position(), false);
}

eng::GameObject* PlayFXAt(ShotContext& ctx, std::string_view name, eng::Vec3 at, float time) {
  eng::GameObject* parent = FxParent(ctx);
  eng::GameObject* fx = eng::GameObject::Create(std::string(name), parent);
  fx->SetPosition({at.x, at.y, -20});
  if (eng::ParticleEffects::Find(name)) fx->AddComponent<eng::ParticleEmitter>(name);
  eng::Destroy(fx, time);
  return fx;
}

void PlayFX(Bubble* b, std::string_view name, float time, bool destroyBubble) {
  if (!b) return;
  eng::Vec3 at = CellPos(b);
  // The lightning picture spans its row.
  if (name == "fx_zap_remove") at.x = 0;
  if (ShotContext* ctx = ContextOf(b)) PlayFXAt(*ctx, name, at, time);
  if (destroyBubble)
    eng::StartRoutine(static_cast<eng::GameObject*>(nullptr),
                      DelayedDestroy(eng::Ref<eng::GameObject>(b->gameObject()), time));
}

void ClearCloud(Bubble* b) {
  if (!b || b->overlay != "S") return;
  BubbleRemoval& r = RemovalOf(b);
  if (r.cloudCleared) return;
  b->overlay.clear();
  r.cloudCleared = true;
  if (ShotContext* ctx = ContextOf(b)) PlayFXAt(*ctx, "fx_cloud_remove", b->gameObject()->position(), 0.876f);
}

void ClearWeb(Bubble* b) {
  if (!b || !b->HasWeb() || b->entry.key == keys::kGhost) return;
  BubbleRemoval& r = RemovalOf(b);
  if (r.webCleared) return;
  PlayFX(b, "fx_ganran_remove", 1.0f, false);
  b->CutWeb();
  r.webCleared = true;
  PlayCue("b_spider_web_destroy");
}

std::vector<Cell> RingTwo(int row, int col) {
  const std::vector<Cell> ring1 = grid::Neighbours(row, col);
  std::vector<Cell> out;
  auto has = [](const std::vector<Cell>& v, Cell c) { return std::find(v.begin(), v.end(), c) != v.end(); };
  for (const Cell& f : ring1)
    for (const Cell& n : grid::Neighbours(f.row, f.col))
      if (!(n == Cell{row, col}) && !has(ring1, n) && !has(out, n)) out.push_back(n);
  return out;
}

std::vector<std::pair<Cell, int>> WoodStrip(int row, int col) {
  std::vector<std::pair<Cell, int>> out;
  for (int k = 1; k <= 5; ++k) {
    const int r = row - k;
    if (r < 0) break;
    if (row % 2 != 0) {
      if (r % 2 == 0) {
        out.push_back({{r, col}, k});
        out.push_back({{r, col + 1}, k});
      } else {
        out.push_back({{r, col}, k});
      }
    } else {
      if (r % 2 != 0) {
        if (col - 1 >= 0) out.push_back({{r, col - 1}, k});
        out.push_back({{r, col}, k});
      } else {
        out.push_back({{r, col}, k});
      }
    }
  }
  return out;
}

void RemoveFireArea(ShotContext& ctx, int row, int col) {
  PlayCue("b_fire");
  AreaTake take;
  for (const Cell& c : grid::Neighbours(row, col)) take(At(ctx, c.row, c.col), &BubbleRemoval::byFire, 0.5f);
  for (const Cell& c : RingTwo(row, col)) take(At(ctx, c.row, c.col), &BubbleRemoval::byFire, 0.7f);
}

void RemoveLightningRow(ShotContext& ctx, int row, int col) {
  (void)col;
  PlayCue("b_lightning");
  AreaTake take;
  if (row < 0 || row >= grid::kRows) return;
  for (int c = 0; c < grid::RowWidth(row); ++c) take(At(ctx, row, c), &BubbleRemoval::byLightning, 0.5f);
}

void RemoveIceRing(ShotContext& ctx, int row, int col) {
  PlayCue("b_bingshuang");
  AreaTake take;
  for (const Cell& c : grid::Neighbours(row, col)) {
    Bubble* b = At(ctx, c.row, c.col);
    if (b && !b->inPoppingGroup) take(b, &BubbleRemoval::byIce, 0.7f);
  }
}

void RemoveWoodStrip(ShotContext& ctx, int row, int col) {
  PlayCue("b_wood");
  bool bossLeft = true;  // one hit on the boss per strip
  for (const auto& [c, k] : WoodStrip(row, col)) {
    if (!grid::IsValidPos(c)) continue;
    Bubble* b = At(ctx, c.row, c.col);
    if (!b || b->isRemoving) continue;
    RemovalOf(b).byWood = true;
    bool hitsBoss = false;
    if (IsBoss(b) && bossLeft) {
      hitsBoss = true;
      bossLeft = false;
    }
    RemoveBubble(b, {.delay = 0.2f * static_cast<float>(k), .hitsBoss = hitsBoss});
  }
  if (ctx.resolution) ctx.resolution->markLooseDue = true;
}

void RemoveLaserRing(ShotContext& ctx, int row, int col) {
  PlayCue("sfx_laser");
  if (eng::Camera* cam = eng::Camera::main()) cam->Shake({0.1f, 0.3f, 0}, 0.6f, 55, 0);
  AreaTake take;
  for (const Cell& c : grid::Neighbours(row, col)) take(At(ctx, c.row, c.col), &BubbleRemoval::byLaser, 0.2f);
}

void RemoveBombRing(ShotContext& ctx, int row, int col) {
  PlayCue("item_boom");
  AreaTake take;
  const int m = BoardMultiplier(&ctx);
  for (const Cell& c : grid::Neighbours(row, col)) {
    Bubble* b = At(ctx, c.row, c.col);
    if (!b || b->isRemoving) continue;
    if (!IsBoss(b)) {
      BubbleRemoval& r = RemovalOf(b);
      r.mayScore = true;
      AddBubbleScore(b, 250 * m);
      r.mayScore = false;
    }
    take(b, &BubbleRemoval::byBomb, 0.5f);
  }
}

void RemoveTriple(ShotContext& ctx, int row, int col) {
  (void)col;
  AreaTake take;
  auto rowTake = [&](int r) {
    for (int c = 0; c < grid::RowWidth(r); ++c) take(At(ctx, r, c), &BubbleRemoval::byTriple, 0.5f);
  };
  for (int r = row; r <= row + 3 && r < grid::kRows; ++r) rowTake(r);
  for (int r = row - 1; r >= row - 3 && r >= 0; --r) rowTake(r);
}

void RemoveQuad(ShotContext& ctx, int row, int col, const eng::GameObject* self) {
  Board* board = ctx.board;
  if (!board || !board->bubbleContainer) return;
  int start = -1;
  float lowest = 0;
  for (eng::GameObject* o : board->bubbleContainer->children()) {
    const Bubble* b = o->GetComponent<Bubble>();
    if (!b || o == self || (b->entry.row == row && b->entry.col == col) || !HasCell(b)) continue;
    if (start < 0 || o->position().y < lowest) {
      lowest = o->position().y;
      start = b->entry.row;
    }
  }
  if (start < 0) return;
  AreaTake take;
  int k = 1;
  for (int r = start; r >= row - 11; --r) {
    if (r < 0) break;
    for (int c = 0; c < grid::RowWidth(r); ++c) {
      Bubble* b = At(ctx, r, c);
      if (!b || b->isRemoving) continue;
      b->popRing = k;
      take(b, &BubbleRemoval::byQuad, 0.5f);
    }
    ++k;
  }
}

namespace {

using AreaFn = void (*)(ShotContext&, int, int);

struct ElementEffect {
  AreaFn fn;
  const char* picture;
  float time;
};
constexpr ElementEffect kFireFx{RemoveFireArea, "fx_fire_remove", fxtime::kFire};
constexpr ElementEffect kZapFx{RemoveLightningRow, "fx_zap_remove", fxtime::kLightning};
constexpr ElementEffect kIceFx{RemoveIceRing, "fx_ice_remove", fxtime::kIce};
constexpr ElementEffect kWoodFx{RemoveWoodStrip, "fx_wood_remove", fxtime::kWood};

eng::Routine LaserAfterPicture(eng::Ref<BoardContext> ref, int row, int col) {
  co_await eng::Wait(fxtime::kLaser);
  if (auto* ctx = dynamic_cast<ShotContext*>(ref.get())) RemoveLaserRing(*ctx, row, col);
}

eng::Routine SecondEffect(eng::Ref<BoardContext> ref, eng::Ref<eng::GameObject> obj, ElementEffect second, float after,
                          int row, int col) {
  co_await eng::Wait(after);
  auto* ctx = dynamic_cast<ShotContext*>(ref.get());
  if (!ctx) co_return;
  second.fn(*ctx, row, col);
  if (obj) {
    if (Bubble* b = obj->GetComponent<Bubble>()) PlayFX(b, second.picture, second.time, true);
  } else {
    PlayFXAt(*ctx, second.picture, ctx->board ? ctx->board->CellMarker(row, col)->position() : eng::Vec3{},
             second.time);
  }
}

// A booster's use, on the profile's daily task counter.
void CountBoosterUse(std::string_view task) { UserManager::Instance().AddDailyTaskCount(task, 1); }

void RunSingle(ShotContext& ctx, Bubble* b, const ElementEffect& s) {
  SetScrollDelay(ctx, s.time);
  Hide(b);
  s.fn(ctx, b->entry.row, b->entry.col);
  PlayFX(b, s.picture, s.time, true);
}

void RunDouble(ShotContext& ctx, Bubble* b, const ElementEffect& first, const ElementEffect* second, float total) {
  SetScrollDelay(ctx, total);
  CountBoosterUse("Gang2Skill");
  Hide(b);
  const int row = b->entry.row, col = b->entry.col;
  first.fn(ctx, row, col);
  PlayFX(b, first.picture, first.time, second == nullptr);
  if (second)
    eng::StartRoutine(static_cast<eng::GameObject*>(nullptr),
                      SecondEffect(eng::Ref<BoardContext>(&ctx), eng::Ref<eng::GameObject>(b->gameObject()), *second,
                                   first.time, row, col));
}

}  // namespace

bool RunElementEffect(Bubble* b) {
  ShotContext* ctxp = ContextOf(b);
  if (!ctxp) return false;
  ShotContext& ctx = *ctxp;
  const int a = AttrOf(b->entry.key);
  const int row = b->entry.row, col = b->entry.col;
  if (b->carries.Has(ShotKind::Bomb)) {
    if (a != attr::kBomb) return false;
    SetScrollDelay(ctx, fxtime::kBomb);
    Hide(b);
    RemoveBombRing(ctx, row, col);
    PlayFX(b, "fx_bomb_remove", fxtime::kBomb, true);
    return true;
  }
  const bool F = b->carries.Has(ShotKind::Fire), W = b->carries.Has(ShotKind::Wood),
             L = b->carries.Has(ShotKind::Lightning), I = b->carries.Has(ShotKind::Ice);
  const int n = b->carries.ElementCount();
  if (n == 0 || n == 1) {
    const bool any = n == 0;
    if (a == attr::kFire && (any || F))
      RunSingle(ctx, b, kFireFx);
    else if (a == attr::kLightning && (any || L))
      RunSingle(ctx, b, kZapFx);
    else if (a == attr::kIce && (any || I))
      RunSingle(ctx, b, kIceFx);
    else if (a == attr::kWood && (any || W))
      RunSingle(ctx, b, kWoodFx);
    else if (a == attr::kLaser && any) {
      SetScrollDelay(ctx, fxtime::kLaser);
      Hide(b);
      PlayFX(b, "fx_fire_removejiguang", fxtime::kLaser, true);
      eng::StartRoutine(static_cast<eng::GameObject*>(nullptr),
                        LaserAfterPicture(eng::Ref<BoardContext>(&ctx), row, col));
    } else {
      return false;
    }
    return true;
  }
  if (n == 2) {
    if (F && W)
      RunDouble(ctx, b, kFireFx, &kWoodFx, fxtime::kFire + fxtime::kWood);
    else if (F && L)
      RunDouble(ctx, b, kFireFx, &kZapFx, fxtime::kFire + fxtime::kLightning);
    else if (W && L)
      RunDouble(ctx, b, kZapFx, &kWoodFx, fxtime::kLightning + fxtime::kWood);
    else if (W && I)
      RunDouble(ctx, b, kIceFx, &kWoodFx, fxtime::kIce + fxtime::kWood);
    else if (L && I)
      RunDouble(ctx, b, kIceFx, &kZapFx, fxtime::kIce + fxtime::kLightning);
    else
      RunDouble(ctx, b, kFireFx, nullptr, fxtime::kFire);  // fire + ice: fire alone
    return true;
  }
  BubbleRemoval& r = RemovalOf(b);
  if (n == 3) {
    SetScrollDelay(ctx, fxtime::kTriple);
    CountBoosterUse("Gang2Skill");
    PlayCue("skill_super_1", 0);
    Hide(b);
    PlayFX(b, "fx_3skill_bg", r.tripleBackdropTime, true);
    PlayFX(b, "fx_3skill_remove", 1.6f, true);
    RemoveTriple(ctx, row, col);
    return true;
  }
  SetScrollDelay(ctx, fxtime::kQuad);
  CountBoosterUse("Gang2Skill");
  CountBoosterUse("Gang4Skill");
  UserManager::Instance().AddLifetimeTaskCount("Skill4", 1);
  PlayCue("skill_super_2", 0);
  Hide(b);
  PlayFX(b, "fx_4skill_remove", 7.0f, true);
  PlayFXAt(ctx, "fx_4skill_bg", b->gameObject()->position(), 4.06f);
  RemoveQuad(ctx, row, col, b->gameObject());
  return true;
}

namespace {

// The normal end of a pop: score, shot changes, and the pop picture unless an area effect's
// picture already covers it.
eng::Routine NormalPop(Bubble* b, BubbleRemoval& r, int score, float time) {
  AddBubbleScore(b, score);
  const int a = AttrOf(b->entry.key);
  if (ShotContext* ctx = ContextOf(b)) {
    if (a == attr::kMinusShots) ctx->shotSeams.shotsChanged(b, -3);
    if (a == attr::kPlusShots) ctx->shotSeams.shotsChanged(b, 3);
  }
  if (time != 0 && !r.byLightning && !r.byWood && !r.byMagicElf && !r.byBomb) {
    eng::Destroy(b->gameObject());
    co_return;
  }
  if (r.byWood) {
    if (!r.byWinDrop && !r.byLightning) PlayCue("b_boom", 0.01);
    PlayFX(b, "fx_muqiu_remove", 0.733f, true);
  } else if (r.bySpike) {
    PlayCue("b_spikey");
    PlayFX(b, "fx_pop", 0.6f, true);
  } else {
    if (!r.byMagicElf && !r.byWinDrop && !r.byLightning) PlayCue("b_boom", 0.01);
    PlayFX(b, "fx_pop", 0.6f, true);
  }
  co_await eng::Wait(0.6);
}

struct OwnRemoval {
  int type;
  const char* sound;
  const char* picture;
  float time;
};
constexpr std::array<OwnRemoval, 6> kOwnRemovals = {{
    {kind::kIce, "b_ice", "fx_bing_remove", 0.867f},
    {kind::kAir, "b_air", "fx_kongqi_remove", 0.5f},
    {kind::kStone, "b_stone", "fx_shitou_remove", 0.933f},
    {kind::kHangingPoint, "b_guadian", "fx_guadian_remove", 1.0f},
    {kind::kSpike, nullptr, "fx_tieci", 0.93f},
    {kind::kMagicElf, nullptr, "fx_mfjl_remove", 3.0f},
}};

eng::Routine ClearOwnOverlays(eng::Ref<eng::GameObject> obj, float t) {
  if (t > 0) co_await eng::Wait(t);
  if (!obj) co_return;
  if (Bubble* b = obj->GetComponent<Bubble>()) {
    ClearCloud(b);
    ClearWeb(b);
  }
}

eng::Routine GrowBack(eng::Ref<eng::GameObject> obj) {
  co_await eng::Wait(0.5);
  if (obj) obj->SetLocalScale(1.0f);
}

// The pop routine of one removed bubble; runs on the bubble, so it ends with it.
eng::Routine PopRoutine(Bubble* b, float time, bool hurtsNeighbourBoss) {
  co_await eng::Wait(time);
  ShotContext* ctxp = ContextOf(b);
  if (!ctxp) co_return;
  ShotContext& ctx = *ctxp;
  BubbleRemoval& r = RemovalOf(b);
  r.popStarted = true;
  const std::string key = b->entry.key;
  if (key != keys::kGhost)
    for (const Cell& c : grid::Neighbours(b->entry.row, b->entry.col))
      if (Bubble* n = At(ctx, c.row, c.col); n && !n->isRemoving) {
        ClearCloud(n);
        ClearWeb(n);
      }
  if (key == keys::kDye) {
    DyeAround(*b, "");
    co_await eng::Wait(0.3);
  }
  const float ringDelay = static_cast<float>(b->popRing) * 0.05f;
  eng::StartRoutine(b->gameObject(), ClearOwnOverlays(eng::Ref<eng::GameObject>(b->gameObject()), ringDelay - 0.02f));
  ctx.shotSeams.bubblePopped();

  RunElementEffect(b);
  const int m = BoardMultiplier(&ctx);
  int score = r.SpecialCause() ? 250 * m : 10 * m;
  if (r.byTriple) {
    PlayFX(b, "fx_3skill_ball", r.tripleBallTime, false);
    co_await eng::Wait(r.tripleBallTime);
  }
  if (AttrOf(key) == attr::kSpider) co_await eng::Wait(0.333);
  if (r.byQuad) {
    co_await eng::Wait(1.0);
    PlayFX(b, "fx_4skill_ball", r.quadBallTime, false);
    Hide(b);
    co_await eng::Wait(r.quadBallTime);
  }
  const int a = AttrOf(key);
  const int t = TypeOf(key);
  if ((a >= attr::kFire && a <= attr::kWood) || b->carries.ElementCount() > 0) {
    co_await NormalPop(b, r, 250 * m, time);
    co_return;
  }
  if (a == attr::kSmallElf || a == attr::kBigElf) {
    AddBubbleScore(b, score);
    Hide(b);
    if (ringDelay > 0) co_await eng::Wait(ringDelay);
    if (b->entry.ringIndex == 0) {
      ctx.shotSeams.elfFreed(b, a);
      PlayFXAt(ctx, a == attr::kSmallElf ? "fx_elfin_remove" : "fx_bigElf_remove", CellPos(b), 1.5f);
    }
    eng::Destroy(b->gameObject());
    co_return;
  }
  if (!r.byFire && !r.byIce) {
    for (const OwnRemoval& o : kOwnRemovals) {
      if (o.type != t) continue;
      if (o.sound) PlayCue(o.sound);
      Hide(b);
      PlayFX(b, o.picture, o.time, true);
      if (t == kind::kMagicElf)
        eng::StartRoutine(static_cast<eng::GameObject*>(nullptr), GrowBack(eng::Ref<eng::GameObject>(b->gameObject())));
      AddBubbleScore(b, score);
      co_return;
    }
  }
  if (hurtsNeighbourBoss && b->AdjacentBoss()) ctx.shotSeams.bossHurt(2);
  if (t == kind::kBonus) score = 250 * m;
  Hide(b);
  if (ringDelay > 0) co_await eng::Wait(ringDelay);
  co_await NormalPop(b, r, score, time);
}

}  // namespace

namespace {

// The object part of a pop.
void StartPop(const PopBatch::Pop& p) {
  Board* board = p.bubble->context() ? p.bubble->context()->board : nullptr;
  eng::GameObject* o = p.bubble->gameObject();
  if (p.toCell) o->SetPosition(CellPos(p.bubble));
  if (board && board->popContainer) o->SetParent(board->popContainer.get(), true);
  if (auto* rb = o->GetComponent<eng::Rigidbody2D>()) eng::Destroy(rb);
  eng::StartRoutine(o, PopRoutine(p.bubble, p.delay, p.hurtsNeighbourBoss));
}

}  // namespace

PopBatch::PopBatch(ShotContext& ctx, size_t expected) : ctx_(ctx), outer_(ctx.popBatch) {
  pops_.reserve(expected);
  ctx.popBatch = this;
}

PopBatch::~PopBatch() {
  Flush();
  ctx_.popBatch = outer_;
}

void PopBatch::Flush() {
  // A pop started while flushing (none do today) joins the end of the list.
  for (size_t i = 0; i < pops_.size(); ++i) StartPop(pops_[i]);
  pops_.clear();
}

void RemoveBubble(Bubble* b, Removal how) {
  if (!b || b->isRemoving) return;
  ShotContext* ctx = ContextOf(b);
  if (!ctx) return;
  Board* board = ctx->board;
  if (IsBoss(b)) {
    if (!ctx->levelWon) {
      if (how.hitsBoss) {
        ctx->shotSeams.bossHurt(5);
        ctx->shotSeams.showScore(5, b->gameObject()->position(), false);
      }
      return;
    }
    PlayCue("sfx_snails_scared");
  }
  BubbleRemoval& r = RemovalOf(b);
  bool toCell = false;
  if (HasCell(b)) {
    if (b->fill && !how.fallen) ctx->shotSeams.fillPopped(b, b->fill->shownBucket);
    if (b->overlay == "L") {
      b->overlay.clear();
      b->SyncCell();
      PlayFX(b, "fx_suo_2_remove", 1.0f, false);
      PlayCue("b_lock_destroy");
      const bool goesAnyway = how.fallen || b->carries.ElementCount() > 0 ||
                              b->carries.HasAny({ShotKind::Laser, ShotKind::Bomb}) || r.byArrow || r.bySpike ||
                              r.byTriple || r.byQuad || r.byLightning || r.byWood || r.byMagicElf || r.byIce ||
                              r.byFire || r.byBomb;
      if (!goesAnyway) return;
    }
    if (b->overlay == "Suo") {
      b->overlay.clear();
      PlayFX(b, "fx_suo_1_remove", 1.0f, false);
    }
    if (b->overlay == "YunDian" && !how.fallen) {
      b->overlay.clear();
      StartDots(b);
    }
    if (b->energy && !how.fallen) ctx->shotSeams.energyReleased(b, b->energy->booster);
    if (board && grid::IsValidPos(b->entry.row, b->entry.col) && !how.fallen) {
      if (ctx->popBatch)
        toCell = true;
      else
        b->gameObject()->SetPosition(CellPos(b));
    }
    b->isRemoving = true;
    b->SyncCell();
    // A falling part of a large bubble no longer owns the cells around its old place.
    if (!how.fallen && MultiCell(b->entry.key)) {
      const auto ring = grid::Neighbours(b->entry.row, b->entry.col);
      for (const Cell& c : ring) {
        Bubble* n = At(*ctx, c.row, c.col);
        if (!n || n->isRemoving) continue;
        if (b->entry.ringIndex == 0)
          RemoveBubble(n);
        else if (n->entry.ringIndex == 0 && n->entry.key == b->entry.key)
          RemoveBubble(n);
      }
    }
  }
  if (!b->isRemoving) {
    b->isRemoving = true;
    b->SyncCell();
  }
  const bool pops = !how.fallen && HasCell(b);
  if (pops && ctx->popBatch) {
    // The cell's state names its bubble without a look at the cell's object.
    if (board && board->BubbleInCell(b->entry.row, b->entry.col) == b)
      board->SetBubbleAt(b->entry.row, b->entry.col, nullptr);
    ctx->popBatch->pops_.push_back({b, toCell, how.delay, how.hurtsNeighbourBoss});
    return;
  }
  if (board && board->popContainer) b->gameObject()->SetParent(board->popContainer.get(), true);
  if (pops) {
    if (board && board->BubbleInCell(b->entry.row, b->entry.col) == b)
      board->SetBubbleAt(b->entry.row, b->entry.col, nullptr);
    if (auto* rb = b->gameObject()->GetComponent<eng::Rigidbody2D>()) eng::Destroy(rb);
    eng::StartRoutine(b->gameObject(), PopRoutine(b, how.delay, how.hurtsNeighbourBoss));
    return;
  }
  eng::Destroy(b->gameObject());
}

namespace {

eng::Routine DotsRoutine(eng::Ref<BoardContext> ref, int sourceDown) {
  co_await eng::Wait(0.01);
  auto* ctx = dynamic_cast<ShotContext*>(ref.get());
  if (!ctx) co_return;
  Board* board = ctx->board;
  if (!board || !board->bubbleContainer) co_return;
  eng::Random& rng = eng::Random::Global();
  int lowestRow = 0;
  for (eng::GameObject* o : board->bubbleContainer->children())
    if (const Bubble* b = o->GetComponent<Bubble>()) lowestRow = std::max(lowestRow, b->entry.row);
  const int rr = rng.Range(0, 100);
  std::vector<eng::Ref<eng::GameObject>> candidates, targets;
  for (eng::GameObject* o : board->bubbleContainer->children()) {
    const Bubble* b = o->GetComponent<Bubble>();
    if (!b || b->isRemoving || !HasCell(b) || b->entry.row <= lowestRow - 11) continue;
    const std::string& ov = b->overlay;
    if (ov == "Men" || ov == "Men1" || ov == "L" || b->entry.key == keys::kHangingPoint) continue;
    const int a = AttrOf(b->entry.key);
    if (a == 2 || a == 3 || a == 4 || a == 5 || a == 6 || a == 8 || a == 9) continue;
    candidates.emplace_back(o);
    if (rr <= 50) {
      const bool special = b->entry.key == keys::kNoPicture || (a >= 10 && a <= 13) || a == 31 || a == 100 ||
                           b->energy || ov == "Suo" || a == 7;
      if (sourceDown != 0 || special) targets.emplace_back(o);
    } else if (a <= 1 && sourceDown == 0) {
      targets.emplace_back(o);
    }
  }
  if (targets.empty()) targets = candidates;
  if (!targets.empty()) {
    eng::Ref<eng::GameObject> target = targets[static_cast<size_t>(rng.Range(0, static_cast<int>(targets.size())))];
    co_await eng::Wait(0.5);  // the dot's flight
    if (target) {
      Bubble* t = target->GetComponent<Bubble>();
      if (t && !t->isRemoving) {
        PlayFXAt(*ctx, "fx_dost_remove", target->position(), 0.6f);
        bool removed = false;
        if (t->overlay == "S") {
          ClearCloud(t);
          RemoveBubble(t);
          removed = true;
        } else if (t->overlay == "Suo") {
          t->overlay.clear();
          PlayFX(t, "fx_suo_1_remove", 1.0f, false);
        } else if (t->overlay == "Men" || t->overlay == "Men1") {
          t->SetDoor(DoorChange::Toggle);
        } else {
          RemoveBubble(t);
          removed = true;
        }
        if (removed && ctx->resolution) ctx->resolution->FallNow(false);
      }
    }
  }
  co_await eng::Wait(2.0);
  if (!ref) co_return;
  if (ctx->resolution) ctx->resolution->FallNow(false);
}

}  // namespace

void StartDots(Bubble* source) {
  eng::StartRoutine(static_cast<eng::GameObject*>(nullptr), DotsRoutine(eng::Ref<BoardContext>(source->context()),
                                                                        source->energy ? source->energy->booster : 0));
}

}  // namespace hexpop
