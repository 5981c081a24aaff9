#include "app/application.h"
#include "app/notice_panel.h"
#include "app/panel_stack.h"
#include "locale_audio/texts.h"

#include <algorithm>
#include <charconv>
#include <thread>
#include <utility>
#include "locale_audio/language.h"

#include "app/app_state.h"
#include "app/app_store.h"
#include "app/error_log.h"
#include "app/host_bridge.h"
#include "app/scene_flow.h"
#include "board/level_manager.h"
#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/lives.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "locale_audio/sound.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace hexpop {

// ---- readiness ----

namespace {
std::vector<std::pair<std::string, std::function<bool()>>>& Services() {
  static std::vector<std::pair<std::string, std::function<bool()>>> s;
  return s;
}

std::optional<int> ParseInt(std::string_view s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}
}  // namespace

void Readiness::Register(std::string name, std::function<bool()> ready) {
  for (auto& [n, fn] : Services())
    if (n == name) {
      fn = std::move(ready);
      return;
    }
  Services().emplace_back(std::move(name), std::move(ready));
}

void Readiness::Unregister(const std::string& name) {
  std::erase_if(Services(), [&](const auto& s) { return s.first == name; });
}

std::vector<std::string> Readiness::NotReady() {
  std::vector<std::string> out;
  for (const auto& [name, ready] : Services())
    if (!ready || !ready()) out.push_back(name);
  if (!CurrentRun().titleScreenCreated) out.push_back("LoginScene");
  return out;
}

void Readiness::Clear() { Services().clear(); }

bool Application::AllServicesReady() { return Readiness::NotReady().empty(); }

// ---- the application object ----

void Application::ResetForTests() { Readiness::Clear(); }

Application* MakeApplication() {
  if (Application* g = Application::Instance()) return g;
  return eng::GameObject::Create("InitGame")->AddComponent<Application>();
}

void Application::Awake() {
  ClaimOrDestroy();
  if (Instance() == this) Readiness::Register("network day", [] { return !NetDay::Instance().reading(); });
}

void Application::OnDestroy() {
  if (log_hook_ >= 0) eng::Log::RemoveHook(log_hook_);
  log_hook_ = -1;
  ClearInstance();
}

namespace {
std::string PlayDay(const eng::LocalTime& t) { return std::to_string(t.date.month) + "_" + std::to_string(t.date.day); }

// Where today's play is counted from: the launch, a return to the game, or the last count.
void MarkPlayStart() {
  const eng::LocalTime t = eng::LocalNow();
  const std::string md = PlayDay(t);
  store::SetInt("DB_zaixian_start_hour" + md, t.hour);
  store::SetInt("DB_zaixian_start_minute" + md, t.minute);
  store::SetInt("DB_zaixian_start_Second" + md, t.second);
}
}  // namespace

void Application::Start() {
  if (Instance() != this) return;
  // Errors and exceptions are queued for the error report. Lines from worker threads are left to
  // the log file: the queue belongs to the game's own frames.
  const std::thread::id main_thread = std::this_thread::get_id();
  log_hook_ = eng::Log::AddHook([main_thread](eng::LogLevel level, const std::string& text, const std::string& stack) {
    if (std::this_thread::get_id() != main_thread) return;
    ErrorLogUploader::Get().Add(level, text, stack);
  });
  if (store::GetString("DB_MACCODE").empty()) store::SetString("DB_MACCODE", eng::MakeDeviceId());
  MarkPlayStart();
  // Before the title screen shows its first text.
  ChooseLanguageOnFirstRun(DesktopLocale());
  eng::StartRoutine(this, RunStartUp(), "IEInit");
}

void Application::Update() {
  ErrorLogUploader::Get().Pump(eng::Engine::Get().time().unscaledTime);
  WatchSaving();
}

namespace {
const char* SaveProblemText(SaveProblem p) {
  switch (p) {
    case SaveProblem::ReadOnly: return "SaveProblemReadOnly";
    case SaveProblem::DiskFull: return "SaveProblemDiskFull";
    case SaveProblem::Locked: return "SaveProblemLocked";
    case SaveProblem::NoDataFolder: return "SaveProblemNoFolder";
    default: return "SaveProblemOther";
  }
}
}  // namespace

void Application::WatchSaving() {
  const SaveProblem now = CurrentSaveProblem();
  if (now == SaveProblem::None) {
    // Saved again: everything kept in memory reached the disk; a later failure is told again.
    toldSaveProblem_ = false;
    return;
  }
  // The texts (and the first scene's panel canvas) come with start-up.
  if (toldSaveProblem_ || !DataManager::Instance().loaded() || !UI::Instance().canvasObject()) return;
  toldSaveProblem_ = true;
  eng::Log::Warning(std::string("told the player progress is not being saved: ") + SaveProblemText(now));
  ShowNotice(LocalisedText(SaveProblemText(now)));
}

eng::Routine Application::RunStartUp() {
  LevelManager::Get();  // lives constants live with the level record
  co_await eng::NextFrame();
  DataManager::Instance().LoadAllTables();
  DataManager::Instance().LoadSoundTable();
  SoundPlayer::Get().Start();
  co_await eng::NextFrame();

  // A service that never reports must not keep the game on its title screen for ever.
  const double started = eng::Engine::Get().time().unscaledTime;
  while (!AllServicesReady()) {
    if (eng::Engine::Get().time().unscaledTime - started >= Readiness::kReadinessTimeout) {
      const std::vector<std::string> timedOut = Readiness::NotReady();
      std::string names;
      for (const auto& n : timedOut) names += (names.empty() ? "" : ", ") + n;
      eng::Log::Warning("start-up: no ready report after " +
                        std::to_string(static_cast<int>(Readiness::kReadinessTimeout)) + " s from: " + names +
                        "; starting without waiting longer");
      break;
    }
    co_await eng::NextFrame();
  }

  if (store::GetInt("DB_GOLD") < 0) store::SetInt("DB_GOLD", 0);
  co_await eng::NextFrame();
  store::SetInt("DB_SkillOpen_6", 1);
  RecordFirstLoginDays();
  SceneManager::Instance().RegisterKnownScenes();
  ApplyProfileDefaults();
  PreparePlayerData(eng::Engine::Get().random());
  UserLevelManager::Instance().StampLoginTime();
  // The day by the configured time server, or the local date at once when none is set; the
  // start waits for it (within the readiness time-out) so daily features see the right day.
  NetDay::Instance().ReadDay();
  const std::string today = DayStamp();
  if (store::GetInt("DB_ToDayGetBubble" + today) == 0) store::SetInt("DB_ToDayGetBubble" + today, 1);
  CurrentRun().startedUp = true;
}

void Application::RecordFirstLoginDays() {
  const int now = NowStamp();
  if (now - store::GetInt("DB_RDaojuList_Time") > 28800) {
    store::SetInt("DB_RDaojuList_Time", now);
    store::SetString("DB_RDaojuList", "");
  }
  if (store::GetInt("DB_InitFistLoginGameDayOppoAd") == 0) store::SetInt("DB_InitFistLoginGameDayOppoAd", now);
  if (store::GetInt("DB_InitFistLoginGameDay") == 0) store::SetInt("DB_InitFistLoginGameDay", now);
  if (store::GetString("DB_InitFistLoginGameDayT").empty()) store::SetString("DB_InitFistLoginGameDayT", DayStamp());
  if (store::GetString("DB_FistLoginSignRewardDay").empty())
    store::SetString("DB_FistLoginSignRewardDay", DashedDate());
  if (store::GetInt("DB_Sign7") == 0) store::SetInt("DB_Sign7", 1);
}

void Application::ApplyProfileDefaults() {
  if (store::GetInt("DB_LoveCount", -1) < 0) store::SetInt("DB_LoveCount", 5);
  store::SetInt("DB_HideSettingBtnUI", 0);
  store::SetInt("DB_FacebookLogin", 0);
  const int now = NowStamp();
  if (store::GetInt("DB_24hRewardTime") <= 0) store::SetInt("DB_24hRewardTime", now);
  // Every level before the current one counts as passed: a profile that lost its stars (an old
  // save, a partial restore) gets three.
  const int current = store::GetInt("DB_iNowPassLevelID");
  for (int n = 1; n < current && n <= LevelManager::kMaxLevelID; ++n) {
    if (store::GetInt("DB_LevelStar_" + std::to_string(n)) == 0) {
      store::SetInt("DB_LevelStar_" + std::to_string(n), 3);
      store::SetInt("DB_LevelScore_" + std::to_string(n), 88888);
    }
  }
  if (store::GetInt("DB_newUser1218") == 0) store::SetInt("DB_newUser1218", 1);
  store::SetInt("DB_Sign7State", store::GetInt("DB_Sign7") >= 8 ? 1 : 0);
  store::SetInt("DB_NewTask1UIObjState", now - store::GetInt("DB_InitFistLoginGameDay") >= 864000 ? 1 : 0);
  if (store::GetInt("DB_NewUser50") == 0) store::SetInt("DB_NewUser50", 1);
}

// ---- host messages ----

void Application::OnServerTime(const std::string& text) { NetDay::Instance().SetServerTime(text); }

// A malformed list is refused whole: a half-applied one would leave levels with budgets from
// two different lists.
void Application::OnShotBudgets(const std::string& text) { ApplyLevelShotBudgets(text); }

void Application::OnVendorAdChance(const std::string& text) {
  if (text.empty()) return;
  auto n = ParseInt(text);
  if (!n) {
    eng::Log::Warning("SetOppoAdState: \"" + text + "\" is not a number");
    return;
  }
  const int r = eng::Engine::Get().random().Range(0, 100);
  const int old = store::GetInt("DB_boppoAdOldNumb");
  if (old == 0 || old != *n) {
    store::SetInt("DB_boppoAdOldNumb", *n);
    if (r <= *n) store::SetInt("DB_boppoAd", 1);
  }
}

// ---- play time ----

// Minutes since the play start of today (midnight for a run that began the day before), then
// the start moves here, so a pause followed by a quit counts those minutes once.
void Application::AddPlayMinutes() {
  const eng::LocalTime t = eng::LocalNow();
  const std::string md = PlayDay(t);
  const int minutes = (t.hour - store::GetInt("DB_zaixian_start_hour" + md)) * 60 +
                      (t.minute - store::GetInt("DB_zaixian_start_minute" + md));
  // A clock set back gives no negative play time.
  if (minutes > 0) AddKeyInt("DB_zaixian_" + md, minutes);
  MarkPlayStart();
}

// The phone reminds a player away from the game once the lives are full again; back in the game
// the reminder is no longer wanted.
void Application::RemindOfFullLives(bool leaving) {
  if (!leaving) {
    HostBridge::Instance().Call("clearLocalNotifications");
    return;
  }
  const int seconds = Lives::FullReminderDelay();
  if (seconds <= 0) return;
  HostBridge::Instance().Call("scheduleLocalNotification", {std::to_string(seconds), BridgeText("LivesFullNotice")});
}

void Application::OnApplicationPause(bool paused) {
  RemindOfFullLives(paused);
  if (paused) {
    AddPlayMinutes();
  } else {
    MarkPlayStart();
  }
  store::SetInt("DB_CFTC", 0);
}

void Application::OnApplicationQuit() {
  AddPlayMinutes();
  store::SetInt("DB_CFTC", 0);
  store::Save();
}

}  // namespace hexpop
