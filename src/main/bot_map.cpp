#include "main/bot_map.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <ostream>
#include <string>

#include "app/host_bridge.h"
#include "app/panel_stack.h"
#include "app/purchases.h"
#include "app/scene_flow.h"
#include "app/test_pay_sheet.h"
#include "board/board_context.h"
#include "board/game_scene.h"
#include "board/level_manager.h"
#include "data/data_manager.h"
#include "data/lives.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "economy/booster_inventory.h"
#include "economy/wallet.h"
#include "map/map_context.h"
#include "map/map_layout.h"
#include "map/map_scene.h"
#include "map/play_panel.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui/ui.h"
#include "results/boss_reward.h"
#include "results/challenge_dialogs.h"

namespace hexpop::bot {

using eng::GameObject;
using eng::Vec2;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Longer than the shared press lock (0.5 s), so every tap the bot makes counts.
constexpr int kTapGap = 40;
// A button must hold still under the pointer this long first: panels slide and pop in.
constexpr int kSettleFrames = 8;
// The level the bot restarts once from the pause dialog, past the first lessons.
constexpr int kRestartLevel = 8;
// How long the bot looks for its way before it gives up on a screen.
constexpr long kStuckFrames = 60L * 90;
// A level's end that shows no result screen with a way back for this long is a fault of the
// game, reported as such (a player would be stuck on the board).
constexpr long kNoResultFrames = 60L * 10;

bool IsUnder(const GameObject* obj, const GameObject* root) {
  for (const GameObject* o = obj; o; o = o->parent())
    if (o == root) return true;
  return false;
}

eng::Canvas* RootCanvas(const GameObject* obj) {
  eng::Canvas* found = nullptr;
  for (const GameObject* o = obj; o; o = o->parent())
    if (auto* c = o->GetComponent<eng::Canvas>()) found = c;
  return found;
}

std::optional<Vec2> CanvasPointOf(const GameObject* obj) {
  if (!obj) return std::nullopt;
  const auto* rt = obj->GetComponent<eng::RectTransform>();
  if (!rt) return std::nullopt;
  return rt->LocalToCanvasPoint({0, 0});
}

Vec2 ScreenOf(const GameObject* obj, Vec2 canvasPoint) {
  const eng::Canvas* c = RootCanvas(obj);
  return c ? c->mapping().ToScreen(canvasPoint) : canvasPoint;
}

Vec2 ScreenToPointer(Vec2 s) { return {s.x, static_cast<float>(eng::Screen::height()) - s.y}; }

// One finger: a queue of pointer events, one a frame, and a pause after each gesture.
class Finger {
 public:
  bool idle() const { return steps_.empty() && rest_ <= 0; }
  void Tap(Vec2 at) {
    steps_.push_back([at](eng::Input& in) { in.QueuePointerDown(at); });
    steps_.push_back([at](eng::Input& in) { in.QueuePointerUp(at); });
    rest_ = kTapGap;
  }
  // Presses at `from`, travels by `by` over a dozen frames, holds still so the map doesn't glide
  // away, lets go.
  void Drag(Vec2 from, Vec2 by) {
    constexpr int kMoves = 12, kHold = 10;
    steps_.push_back([from](eng::Input& in) { in.QueuePointerDown(from); });
    for (int i = 1; i <= kMoves; ++i) {
      const Vec2 p = from + by * (static_cast<float>(i) / kMoves);
      steps_.push_back([p](eng::Input& in) { in.QueuePointerMove(p); });
    }
    const Vec2 end = from + by;
    for (int i = 0; i < kHold; ++i) steps_.push_back([end](eng::Input& in) { in.QueuePointerMove(end); });
    steps_.push_back([end](eng::Input& in) { in.QueuePointerUp(end); });
    rest_ = kTapGap;
  }
  void BeforeFrame(eng::Input& in) {
    if (!steps_.empty()) {
      steps_.front()(in);
      steps_.pop_front();
    } else if (rest_ > 0) {
      --rest_;
    }
  }

 private:
  std::deque<std::function<void(eng::Input&)>> steps_;
  int rest_ = 0;
};

// Taps a button once it has stood still, tappable, for a few frames.
class Presser {
 public:
  explicit Presser(Finger& f) : finger_(f) {}
  // True when `obj` is tappable this frame (the tap goes out once it has settled).
  bool Press(const GameObject* obj) {
    const std::optional<Vec2> at = TapPoint(obj);
    if (!at) return false;
    if (obj != last_ || std::fabs(at->x - where_.x) > 1 || std::fabs(at->y - where_.y) > 1) {
      last_ = obj;
      where_ = *at;
      still_ = 0;
    }
    if (++still_ >= kSettleFrames && finger_.idle()) {
      finger_.Tap(*at);
      still_ = 0;
    }
    return true;
  }

 private:
  Finger& finger_;
  const GameObject* last_ = nullptr;
  Vec2 where_{};
  int still_ = 0;
};

GameObject* TopPanelObject() {
  if (!UI::Exists()) return nullptr;
  BasePanel* p = UI::Instance().TopPanel();
  return p ? p->gameObject() : nullptr;
}

// A named button of the screens around a level: in the top panel first (several panels have a
// "CloseButton"), then anywhere.
GameObject* Named(std::string_view name) {
  if (GameObject* top = TopPanelObject())
    if (GameObject* o = FindUnder(top, name)) return o;
  return GameObject::Find(name);
}

bool CanStart() { return Lives::UnlimitedSecondsLeft() > 0 || Lives::Refresh().lives >= kLivesPerLevel; }

bool GoingIntoALevel() { return SceneManager::Instance().targetScene == SceneKind::GameScene; }

BasePanel* TopPanel() { return UI::Exists() ? UI::Instance().TopPanel() : nullptr; }
bool TopIs(UIPanelType type) {
  return UI::Exists() && UI::Instance().TopPanel() && UI::Instance().GetTopPanelType() == type;
}

// The bot's errands in the shops, with what each bought and spent, kept to check the store
// against afterwards.
class Shopper {
 public:
  static constexpr const char* kPack = "Bubble_GOLD1";
  static constexpr int kErrandFrames = 60 * 30;

  // Does the next errand step on the map when one is due; true when it pressed or waits.
  // `error` is set when an errand could not be done.
  bool Step(GameObject* top, Presser& presser, std::string& error) {
    if (!HostBridge::Instance().IsIAP()) return false;
    if (errand_ == Errand::None) {
      if (!packBought_)
        Begin(Errand::Pack);
      else if (!CanStart())
        Begin(Errand::Lives);
      else
        return false;
    }
    if (++frames_ > kErrandFrames) {
      error = std::string("the bot could not finish buying ") + (errand_ == Errand::Pack ? "a pack" : "lives");
      errand_ = Errand::None;
      return false;
    }
    return errand_ == Errand::Pack ? PackStep(top, presser) : LivesStep(top, presser);
  }

  // One line read back from the store, and whether it agrees with the ledger.
  bool Report(std::ostream& out) const {
    bool ok = true;
    std::string orders;
    for (const Bought& b : bought_) {
      const bool once = Purchases::Granted(b.order) && !IsOpen(b.order);
      ok = ok && once;
      orders += " " + b.order + "=" + b.product + (once ? " granted once" : " NOT GRANTED ONCE") + ";";
    }
    int boughtDiamonds = 0, spent = 0;
    for (const Bought& b : bought_) boughtDiamonds += b.diamonds;
    for (const Spent& sp : spent_) spent += sp.diamonds;
    const int expected = startDiamonds_ + boughtDiamonds - spent + wonInPlay_;
    const int diamonds = Wallet::Diamonds();
    ok = ok && diamonds == expected && mismatches_.empty();
    out << "store: diamonds " << diamonds << ", coins " << Wallet::Coins() << ", lives " << Lives::Count()
        << "; orders:" << (orders.empty() ? " none;" : orders) << " ledger: start " << startDiamonds_ << " + bought "
        << boughtDiamonds << " - spent on lives " << spent << " (" << spent_.size() << " buys) + won in play "
        << wonInPlay_ << " = " << expected << (ok ? ": agrees" : ": DISAGREES") << mismatches_ << "\n";
    return ok;
  }

  // Diamonds that came or went between errands (map rewards, chests): counted, not bought.
  void Observe() {
    if (!started_) {
      started_ = true;
      startDiamonds_ = last_ = Wallet::Diamonds();
      return;
    }
    if (errand_ == Errand::None) {
      wonInPlay_ += Wallet::Diamonds() - last_;
      last_ = Wallet::Diamonds();
    }
  }

 private:
  enum class Errand { None, Pack, Lives };
  struct Bought {
    std::string product, order;
    int diamonds = 0;
  };
  struct Spent {
    int lives = 0, diamonds = 0;
  };

  static bool IsOpen(const std::string& order) {
    for (const std::string& o : Purchases::OpenOrders())
      if (o == order) return true;
    return false;
  }

  void Begin(Errand e) {
    Observe();
    errand_ = e;
    frames_ = 0;
    order_.clear();
    pressedOffer_ = false;
  }
  void Done() {
    errand_ = Errand::None;
    last_ = Wallet::Diamonds();
  }
  void Expect(const std::string& what, int before, int delta) {
    if (Wallet::Diamonds() != before + delta)
      mismatches_ += "; " + what + ": diamonds " + std::to_string(before) + " -> " +
                     std::to_string(Wallet::Diamonds()) + ", not " + std::to_string(before + delta);
  }

  // The map's diamond plate, the shop's first pack, the sandbox sheet's Buy, then close the shop.
  bool PackStep(GameObject* top, Presser& presser) {
    if (TopIs(UIPanelType::TestPaySheet)) {
      if (auto* sheet = dynamic_cast<TestPaySheet*>(TopPanel())) order_ = sheet->request().order;
      before_ = Wallet::Diamonds();
      presser.Press(FindUnder(top, "BuyButton"));
      return true;
    }
    if (TopIs(UIPanelType::Shop)) {
      if (!order_.empty() && !Purchases::Granted(order_)) return true;  // the answer is on its way
      if (!order_.empty() && !packBought_) {
        const int igold = DataManager::Instance().productTable.TryGetInt(kPack, "igold").value_or(0);
        bought_.push_back({kPack, order_, igold});
        Expect(std::string("buying ") + kPack, before_, igold);
        packBought_ = true;
      }
      if (packBought_) {
        presser.Press(FindUnder(top, "CloseButton"));
        return true;
      }
      if (GameObject* item = FindUnder(top, kPack)) presser.Press(FindUnder(item, "Buy"));
      return true;
    }
    if (top) {
      presser.Press(FindUnder(top, "CloseButton"));
      return true;
    }
    if (packBought_) {
      Done();
      return false;
    }
    presser.Press(GameObject::Find("TopRight"));
    return true;
  }

  // The map's lives plate, the "ChinaBuyLive" offer with the most lives the diamonds pay for,
  // then close the lives shop. Too few diamonds for any: another pack first.
  bool LivesStep(GameObject* top, Presser& presser) {
    if (TopIs(UIPanelType::BuyLivesChinaUI)) {
      if (pressedOffer_) {
        if (Wallet::Diamonds() == before_) {
          // The tap goes out once the button has stood still.
          if (GameObject* row = FindUnder(top, "Offer" + offer_)) presser.Press(FindUnder(row, "Buy"));
          return true;
        }
        spent_.push_back({livesBought_, price_});
        Expect("buying " + std::to_string(livesBought_) + " lives", before_, -price_);
        pressedOffer_ = false;
      }
      if (CanStart()) {
        presser.Press(FindUnder(top, "CloseButton"));
        return true;
      }
      const eng::TextTable& t = DataManager::Instance().livesOfferTable;
      std::string best;
      int bestLives = 0;
      for (const std::string& row : t.rows()) {
        const int price = t.TryGetInt(row, "iGold").value_or(0), lives = t.TryGetInt(row, "ilove").value_or(0);
        if (price > 0 && lives > bestLives && price <= Wallet::Diamonds()) {
          best = row;
          bestLives = lives;
          price_ = price;
        }
      }
      livesBought_ = bestLives;
      if (best.empty()) {
        // Not enough diamonds for any offer: a pack first, then back here.
        packBought_ = false;
        presser.Press(FindUnder(top, "CloseButton"));
        errand_ = Errand::Pack;
        return true;
      }
      if (GameObject* row = FindUnder(top, "Offer" + best); row && presser.Press(FindUnder(row, "Buy"))) {
        before_ = Wallet::Diamonds();
        offer_ = best;
        pressedOffer_ = true;
      }
      return true;
    }
    if (top) {
      presser.Press(FindUnder(top, "CloseButton"));
      return true;
    }
    if (CanStart()) {
      Done();
      return false;
    }
    presser.Press(GameObject::Find("TopLeft"));
    return true;
  }

  Errand errand_ = Errand::None;
  bool packBought_ = false, started_ = false, pressedOffer_ = false;
  long frames_ = 0;
  std::string order_, offer_;
  int before_ = 0, livesBought_ = 0, price_ = 0;
  int startDiamonds_ = 0, last_ = 0, wonInPlay_ = 0;
  std::vector<Bought> bought_;
  std::vector<Spent> spent_;
  std::string mismatches_;
};

// The boosters the bot spends, level by level, checked against the store: whatever a level took
// from the stock, the game counted as that many uses, no more and no fewer.
class BoosterLedger {
 public:
  static constexpr int kKinds = 7;

  void BeforeLevel() {
    for (int k = 0; k < kKinds; ++k) {
      stock_[k] = BoosterInventory::Count(k);
      uses_[k] = GetKeyInt("DB_UseDaoju" + std::to_string(k), 1);
      timed_[k] = BoosterInventory::TimedCount(k) > 0;
    }
  }

  // Boosters a level's reward gave (the boss's prizes): not taken back by the level.
  void Granted(int kind, int count) {
    if (kind >= 0 && kind < kKinds) stock_[kind] += count;
  }

  void AfterLevel(int level) {
    for (int k = 0; k < kKinds; ++k) {
      // A timed grant is used without taking from the count: those uses can't be told apart.
      if (timed_[k] || BoosterInventory::TimedCount(k) > 0) continue;
      const int taken = stock_[k] - BoosterInventory::Count(k);
      const int used = GetKeyInt("DB_UseDaoju" + std::to_string(k), 1) - uses_[k];
      spent_[k] += std::max(0, taken);
      if (taken != used)
        mismatches_ += " level " + std::to_string(level) + " kind " + std::to_string(k) + ": " + std::to_string(taken) +
                       " taken, " + std::to_string(used) + " used;";
    }
  }

  bool Report(std::ostream& out) const {
    out << "boosters: spent";
    int total = 0;
    for (int k = 0; k < kKinds; ++k) {
      out << " " << k << ":" << spent_[k];
      total += spent_[k];
    }
    out << " (" << total << "), each spend once: " << (mismatches_.empty() ? "agrees" : "DISAGREES" + mismatches_)
        << "\n";
    return mismatches_.empty();
  }

 private:
  int stock_[kKinds] = {}, uses_[kKinds] = {}, spent_[kKinds] = {};
  bool timed_[kKinds] = {};
  std::string mismatches_;
};

class MapDriver {
 public:
  MapDriver(eng::Engine& e, const BotConfig& cfg) : engine_(e), cfg_(cfg), presser_(finger_) {}

  // One frame with the finger's next move; false once the window was closed.
  bool Step() {
    finger_.BeforeFrame(engine_.input());
    bool open = true;
    if (cfg_.frame)
      open = cfg_.frame();
    else
      engine_.Tick(kFrame);
    ++frames_;
    return open;
  }

  // Until the game heads into a level; the level it enters, or 0 with `error` set.
  int ToLevel(int level, std::string& error) {
    const long start = frames_;
    int drags = 0;
    while (frames_ - start < kStuckFrames) {
      if (GoingIntoALevel()) return LevelManager::Get().selectedLevel;
      if (!Step()) return Closed(error);
      if (GoingIntoALevel()) return LevelManager::Get().selectedLevel;
      MapContext* map = MapContext::Now();
      MapUI* ui = map ? map->ui : nullptr;
      if (!ui || !ui->interactive || !finger_.idle()) continue;
      UserManager& um = UserManager::Instance();
      if (shopper_.Step(TopPanelObject(), presser_, error)) continue;
      if (!error.empty()) return 0;
      if (GameObject* top = TopPanelObject()) {
        PlayPanel* play = map->playPanel;
        if (play && play->gameObject() == top && play->level() == level) {
          if (!CanStart()) {
            error = "no lives left to start level " + std::to_string(level);
            return 0;
          }
          // The booster lesson holds the start until its tile is tapped.
          if (play->lessonTile > 0) {
            const int kind = play->lessonTile == 4 ? 0 : play->lessonTile;
            presser_.Press(FindUnder(top, "SelectSkillObj" + std::to_string(kind)));
          } else if (BoosterTile* owned = OwnedUnchosenTile(*play)) {
            // One owned pre-level booster a level, as a player who has them would.
            presser_.Press(FindUnder(top, "SelectSkillObj" + std::to_string(owned->kind)));
          } else {
            presser_.Press(FindUnder(top, "StartBtn"));
          }
        } else {
          // Anything else in the way (another level's panel, the star rewards, a notice) is closed.
          presser_.Press(FindUnder(top, "CloseButton"));
        }
        continue;
      }
      LevelButtons* btns = map->buttons;
      if (map->avatarWalking || (btns && btns->unlocking)) continue;
      if (level > um.highestLevelPassed + 1) {
        error = "level " + std::to_string(level) + " is locked on the map (highest passed " +
                std::to_string(um.highestLevelPassed) + ")";
        return 0;
      }
      LevelButton* btn = btns ? btns->Button(level) : nullptr;
      if (!btn) {
        const int want = std::clamp(DataManager::Instance().MapOfLevel(level) - 1, 0, kMapCount - 1);
        presser_.Press(GameObject::Find(want > ui->mapIndex ? "RightBtn" : "LeftBtn"));
        continue;
      }
      if (presser_.Press(btn->gameObject())) continue;
      // Under the bars or off the screen: drag the map so that the button comes to the middle.
      // (While a panel is still sliding away its mask covers everything: then just wait.)
      if (!DragTowards(btn->gameObject())) continue;
      if (++drags > 8) {
        error = "level " + std::to_string(level) + "'s button could not be brought under the finger";
        return 0;
      }
    }
    error = "no way to level " + std::to_string(level) + " from the map";
    return 0;
  }

  // From the map into the boss level through the map's boss button; the level entered, or 0 with
  // `error` set.
  int ToBoss(std::string& error) {
    const long start = frames_;
    while (frames_ - start < kStuckFrames) {
      if (GoingIntoALevel()) return LevelManager::Get().selectedLevel;
      if (!Step()) return Closed(error);
      MapContext* map = MapContext::Now();
      MapUI* ui = map ? map->ui : nullptr;
      if (!ui || !ui->interactive || !finger_.idle() || map->avatarWalking) continue;
      if (GameObject* top = TopPanelObject())
        presser_.Press(FindUnder(top, "CloseButton"));
      else
        presser_.Press(GameObject::Find("BossBtn"));
    }
    error = "the map's boss button led to no boss level";
    return 0;
  }

  // Plays the level the game is entering; dialogs that come up during play are answered with
  // their forward choice (continue after a pause, no thanks to the offer of more shots). With
  // `restart` the bot pauses after its first shot and restarts the level instead.
  LevelRun Play(int level, bool restart = false) {
    BotConfig c = cfg_;
    c.enterScene = false;
    bool paused = false;
    c.frame = [this, restart, &paused] {
      const bool free = !engine_.input().GetPointer() && finger_.idle();
      if (restart && free) {
        if (TopIs(UIPanelType::PauseDialog)) {
          if (presser_.Press(Named("Button1"))) paused = true;
          return Step();
        }
        if (!paused && UI::Instance().GetPanelCount() == 0 && LevelManager::Get().shotsFired >= 1)
          presser_.Press(GameObject::Find("PauseBtnObj"));
      }
      if (UI::Exists() && UI::Instance().GetPanelCount() > 0 && free)
        for (const char* name : {"Button2", "CloseButton"})
          if (presser_.Press(Named(name))) break;
      return Step();
    };
    if (restart) c.stop = [] { return SceneManager::Instance().targetScene == SceneKind::MapScene; };
    const long before = frames_;
    LevelRun run = PlayLevel(engine_, level, c);
    run.frames = frames_ - before;
    return run;
  }

  // From a level's end back to a map that takes taps; false with `error` set when it can't.
  bool BackToMap(std::string& error) {
    const long start = frames_;
    long nothingSince = frames_;
    while (frames_ - start < kStuckFrames) {
      MapContext* map = MapContext::Now();
      if (map && map->ui && map->ui->interactive && !map->avatarWalking) return true;
      if (!Step()) {
        Closed(error);
        return false;
      }
      if (MapContext* now = MapContext::Now(); now && now->ui) continue;
      bool seen = false;
      for (const char* name : {"ButtonNext", "CloseButton", "Button1"}) {
        GameObject* b = Named(name);
        if (!b) continue;
        seen = true;
        if (finger_.idle() && presser_.Press(b)) break;
      }
      if (seen || !finger_.idle() || GoingToMap()) nothingSince = frames_;
      if (frames_ - nothingSince > kNoResultFrames) {
        error = "no result screen offered a way back to the map after the level";
        return false;
      }
    }
    error = "no way back to the map after the level";
    return false;
  }

  // The day's challenge from the map's button: its start dialog, each stage in turn (a line
  // each), then the result dialog's way back to the map. False with `error` set when it found no
  // way through.
  bool PlayChallenge(const BotConfig& cfg, std::vector<LevelRun>& runs, std::ostream& out, std::string& error) {
    const long start = frames_;
    while (!GoingIntoALevel()) {
      if (frames_ - start > kStuckFrames) {
        error = "the challenge button led into no challenge";
        return false;
      }
      if (!Step()) return Closed(error) != 0;
      if (!finger_.idle()) continue;
      if (GameObject* dare = Named("DareUI"))
        presser_.Press(FindUnder(dare, "EnterBtn"));
      else if (GameObject* top = TopPanelObject())
        presser_.Press(FindUnder(top, "CloseButton"));  // the day's sign-in or a notice in the way
      else if (MapContext* map = MapContext::Now(); map && map->ui && map->ui->interactive) {
        // The challenge's button is in the side buttons' drawer: open it first.
        GameObject* dare = Named("ttdaypk");
        presser_.Press(dare && dare->activeInHierarchy() ? dare : Named("SideToggle"));
      }
    }
    for (;;) {
      const long before = frames_;
      const int stage = LevelManager::Get().selectedLevel;
      LevelRun run = Play(stage);
      run.frames = frames_ - before;
      runs.push_back(run);
      out << FormatRun(run, cfg.json) << "\n" << std::flush;
      if (run.closed) return Closed(error) != 0;
      // The next stage, or a result dialog whose cross leads back to the map.
      const long waitFrom = frames_;
      bool nextStage = false;
      while (!nextStage) {
        if (frames_ - waitFrom > kStuckFrames) {
          error = "no way on after challenge stage " + std::to_string(stage);
          return false;
        }
        if (!Step()) return Closed(error) != 0;
        if (GoingToMap()) return BackToMap(error);
        if (GoingIntoALevel() && LevelManager::Get().selectedLevel != stage) {
          // The stage just won stays on the screen until the loading scene takes it away.
          const eng::Ref<BoardContext> wonStage(GameSceneContext());
          while (wonStage && frames_ - waitFrom <= kStuckFrames)
            if (!Step()) return Closed(error) != 0;
          nextStage = true;
          continue;
        }
        if (!finger_.idle()) continue;
        GameObject* result = Named("DareWinUI");
        if (!result) result = Named("DareLoseUI");
        if (result)
          presser_.Press(FindUnder(result, "CloseBtn"));
        else if (GameObject* top = TopPanelObject())
          presser_.Press(FindUnder(top, "CloseButton"));
      }
    }
  }

  long frames() const { return frames_; }
  Shopper& shopper() { return shopper_; }
  BoosterLedger& boosters() { return boosters_; }

 private:
  static bool GoingToMap() { return SceneManager::Instance().targetScene == SceneKind::MapScene; }

  // The first owned booster a tile offers, while none is chosen yet.
  static BoosterTile* OwnedUnchosenTile(const PlayPanel& play) {
    for (const auto& t : play.tiles)
      if (t && t->selected) return nullptr;
    for (const auto& t : play.tiles)
      if (t && t->Unlocked() && t->Count() >= 1) return t.get();
    return nullptr;
  }

  int Closed(std::string& error) {
    error = "the window was closed";
    closed = true;
    return 0;
  }

  bool DragTowards(const GameObject* btn) {
    MapContext* map = MapContext::Now();
    MapLayer* m = map ? map->layer : nullptr;
    const std::optional<Vec2> c = CanvasPointOf(btn);
    if (!m || !m->layer || !c) return false;
    // Canvas px to pointer px: the map's canvas fills the screen the same way both ways.
    const Vec2 middle{360, 640};
    const Vec2 from = ScreenToPointer(ScreenOf(btn, middle));
    const Vec2 to = ScreenToPointer(ScreenOf(btn, middle + (middle - *c)));
    // Press where the map itself is under the finger, or the drag won't take.
    GameObject* hit = eng::EventSystem::Raycast(ScreenOf(btn, middle));
    if (hit && !IsUnder(hit, m->layer.get())) return false;
    Vec2 by = to - from;
    const float len = std::sqrt(by.x * by.x + by.y * by.y);
    if (len > 500) by = by * (500 / len);
    finger_.Drag(from, by);
    return true;
  }

 public:
  bool closed = false;

 private:
  eng::Engine& engine_;
  const BotConfig& cfg_;
  Finger finger_;
  Presser presser_;
  Shopper shopper_;
  BoosterLedger boosters_;
  long frames_ = 0;
};

}  // namespace

GameObject* FindUnder(GameObject* root, std::string_view name) {
  if (!root || !root->activeInHierarchy()) return nullptr;
  if (root->name == name) return root;
  for (int i = 0; i < root->childCount(); ++i)
    if (GameObject* o = FindUnder(root->GetChild(i), name)) return o;
  return nullptr;
}

std::optional<Vec2> TapPoint(const GameObject* obj) {
  if (!obj || !obj->activeInHierarchy()) return std::nullopt;
  const std::optional<Vec2> c = CanvasPointOf(obj);
  if (!c) return std::nullopt;
  const Vec2 s = ScreenOf(obj, *c);
  if (s.x < 0 || s.y < 0 || s.x >= static_cast<float>(eng::Screen::width()) ||
      s.y >= static_cast<float>(eng::Screen::height()))
    return std::nullopt;
  GameObject* hit = eng::EventSystem::Raycast(s);
  if (!hit || !IsUnder(hit, obj)) return std::nullopt;
  return ScreenToPointer(s);
}

int PlayFromMap(eng::Engine& engine, const BotConfig& cfg, std::vector<LevelRun>& runs, std::ostream& out,
                std::ostream& err) {
  engine.LoadSceneNow(kTitleSceneName);
  MapDriver d(engine, cfg);
  // Once a run: level 8 restarted from the pause dialog after its first shot, and the boss right
  // after level 30 opens it on the map.
  bool restartDone = false, bossDone = false;
  int lastWon = 0;
  bool challengePlayed = false;
  for (int level = cfg.first; level <= cfg.last;) {
    std::string error;
    const long before = d.frames();
    const auto t0 = std::chrono::steady_clock::now();
    const bool boss = !bossDone && lastWon == MapUI::kBossOpensAfter;
    const int entered = boss ? d.ToBoss(error) : d.ToLevel(level, error);
    if (entered == 0) {
      if (!d.closed) err << "hexpop: --bot --from-map: " << error << "\n";
      return d.closed ? 0 : 1;
    }
    bossDone = bossDone || boss;
    const bool restart = !boss && !restartDone && entered == kRestartLevel;
    restartDone = restartDone || restart;
    d.boosters().BeforeLevel();
    LevelRun run = d.Play(entered, restart);
    if (run.closed) {
      runs.push_back(run);
      out << FormatRun(run, cfg.json) << "\n" << std::flush;
      return 0;
    }
    const bool back = d.BackToMap(error);
    if (boss)
      for (const BossPrize& p : GrantedBossPrizes())
        d.boosters().Granted(p.rewardId == 17 ? 0 : p.rewardId >= 4 && p.rewardId <= 9 ? p.rewardId - 3 : -1, p.count);
    d.boosters().AfterLevel(entered);
    if (run.won) lastWon = entered;
    run.frames = d.frames() - before;
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    runs.push_back(run);
    out << FormatRun(run, cfg.json) << "\n" << std::flush;
    if (!back) {
      if (!d.closed) err << "hexpop: --bot --from-map: " << error << "\n";
      return d.closed ? 0 : 1;
    }
    // Once level 20 is passed, the day's free challenge from the map's button, as a player would
    // try it.
    if (!challengePlayed && UserManager::Instance().highestLevelPassed >= MapUI::kChallengeOpensAfter &&
        NextChallengeFree()) {
      challengePlayed = true;
      if (!d.PlayChallenge(cfg, runs, out, error)) {
        if (!d.closed) err << "hexpop: --bot --from-map: " << error << "\n";
        return d.closed ? 0 : 1;
      }
    }
    // The first run of a profile goes straight into level 1; the range goes on from there. A
    // restarted level and the boss leave the range where it was.
    if (entered == level && !run.restarted) ++level;
  }
  if (!d.boosters().Report(out)) {
    err << "hexpop: --bot --from-map: the boosters taken from the store disagree with the uses counted\n";
    return 1;
  }
  if (HostBridge::Instance().IsIAP()) {
    d.shopper().Observe();
    if (!d.shopper().Report(out)) {
      err << "hexpop: --bot --from-map: the store disagrees with what the bot bought and spent\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace hexpop::bot
