#pragma once
// The application object: lives for the whole run, starts the services and the player's data,
// hooks the engine log, answers the host's messages and keeps the play-time bookkeeping.
#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/singleton.h"

namespace hexpop {

// Services report here that they are up; start-up waits for all of them (in registration
// order) for at most kReadinessTimeout seconds.
class Readiness {
 public:
  static constexpr double kReadinessTimeout = 5.0;
  // A service and how to ask it; registering a name again replaces its question.
  static void Register(std::string name, std::function<bool()> ready);
  static void Unregister(const std::string& name);
  // The services that don't report ready, in order (empty: all are).
  static std::vector<std::string> NotReady();
  static void Clear();
};

class Application : public eng::Component, public eng::SceneInstance<Application> {
 public:
  // Edition switches of this build.
  static constexpr bool kChineseEdition = true;
  static constexpr bool kEnglishIosEdition = true;
  static constexpr bool kNoLeaderboardOnEnglishIos = true;
  static constexpr bool kSevenDayVip = false;
  static constexpr bool kHideSevenDaySignInTask = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // True when every service reports ready (the first scene's controller included).
  static bool AllServicesReady();

  // Messages of the host bridge.
  void OnServerTime(const std::string& text);
  void OnShotBudgets(const std::string& text);
  void OnVendorAdChance(const std::string& text);
  void OnShotCount() {}
  void OnVendorAdState() {}

  // Start-up pieces (public for tests).
  static void RecordFirstLoginDays();
  static void ApplyProfileDefaults();

  // A fresh run in the same process (tests, benchmarks).
  static void ResetForTests();

 private:
  eng::Routine RunStartUp();
  void AddPlayMinutes();
  // Tells the player, once each time it starts, that progress is not reaching the disk and why.
  void WatchSaving();
  bool toldSaveProblem_ = false;
  // Going to the background with lives missing (and no unlimited period): the host schedules a
  // notification for when they are full ("scheduleLocalNotification": seconds, text). Coming
  // back: the host clears the pending ones ("clearLocalNotifications").
  static void RemindOfFullLives(bool leaving);
  int log_hook_ = -1;
};

// Builds the application object as a kept root (a second one removes itself).
Application* MakeApplication();

}  // namespace hexpop
