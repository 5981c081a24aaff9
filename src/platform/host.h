#pragma once
// The bridge to the phone's host application: calls out, named callbacks in.
//
// Calls out carry text arguments and may answer with text ("true"/"false" for the is*Loaded
// questions, JSON for pay points, plain text for app info). Anything the host reports later
// (a payment's end, an advert's reward, the exit dialog's choice) comes back as a named
// callback with at most one text argument, delivered on the main thread at the start of a later
// frame, never inside the call that caused it.
//
// The few places where the host asks the game and waits for the answer ("CheckAd",
// "GetLocalPriceString") can't be callbacks; they go through the query handler, synchronously.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event_log_file.h"

namespace eng {

class Engine;

using HostArgs = std::vector<std::string>;

class Host {
 public:
  using Receiver = std::function<void(const std::string& name, const std::string& arg)>;
  using QueryHandler = std::function<std::optional<std::string>(const std::string& name, const std::string& arg)>;

  // Delivers through the engine that exists now.
  Host();
  virtual ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // A call out. Returns the host's answer, or nothing for calls that don't answer (and for
  // calls this host doesn't know, which are logged once by name).
  virtual std::optional<std::string> Call(std::string_view name, const HostArgs& args = {}) = 0;

  // Where named callbacks go; one receiver (the game's bridge object). Callbacks arriving while
  // there is none are logged and dropped, as the phone drops a message to a missing object.
  void SetCallbackReceiver(Receiver receiver);
  void SetQueryHandler(QueryHandler handler);

  // The host side: `name(arg)` reaches the receiver on the main thread a frame later. Safe to
  // call from any thread.
  void SendCallback(std::string name, std::string arg = {});
  // The same after `seconds` of unscaled time (adverts and payments take a while, and the game
  // may stop its clock meanwhile).
  void SendCallbackAfter(double seconds, std::string name, std::string arg = {});
  // The host side, on the main thread: asks the game and waits for its answer.
  std::optional<std::string> AskGame(const std::string& name, const std::string& arg = {});

  // Callbacks sent and not yet delivered.
  int pendingCallbacks() const;

 protected:
  // Logs an unknown call the first time it is made.
  void ReportUnknownCall(std::string_view name);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::set<std::string, std::less<>> reported_unknown_;
};

// The desktop stand-in for the phone's host: answers every call the game makes, so the game can
// be played and tested without a phone. Payments succeed after a short delay (or fail or are
// cancelled, as set), adverts play for a while and end with their reward, toasts go to the log,
// the app info keys answer from a table, and the exit dialog confirms (or cancels, as set).
//
// Two stores stand in for the phone's: `None` sells nothing (the "iap" flag reads false) and plays
// every rewarded video in demo mode, with no banner and no interstitial; `Sandbox` is a test
// store whose every purchase goes to the pay sheet (the game draws it) and is answered through
// the same callbacks a phone store uses, and which remembers the orders it approved, as a real
// store does, so that "check_pay" after a restart finds them.
enum class DesktopStore { None, Sandbox };

class DesktopHost final : public Host {
 public:
  // Sheet: the purchase waits for AnswerPay (the sandbox's sheet, or a test).
  enum class PayOutcome { Succeed, Fail, Cancel, Sheet };
  struct Settings {
    PayOutcome pay = PayOutcome::Succeed;
    double pay_seconds = 1.0;
    double ad_seconds = 2.0;
    bool ads_available = true;
    bool exit_confirms = true;
    // The reply of a code redemption (JSON); empty: redemption fails.
    std::string excode_reply;
  };
  struct PayPoint {
    std::string id, code, name, desc;
    int price = 0;  // in cents
    std::string currency = "CNY";
  };

  // One purchase asked of the store: "pay"'s arguments.
  struct PayRequest {
    std::string payId, order, name, amount;
  };

  DesktopHost();
  explicit DesktopHost(Settings settings);
  explicit DesktopHost(DesktopStore store);

  DesktopStore store() const { return store_; }

  std::optional<std::string> Call(std::string_view name, const HostArgs& args = {}) override;

  Settings& settings() { return settings_; }
  void SetAppInfo(std::string key, std::string value) { app_info_[std::move(key)] = std::move(value); }
  void SetText(std::string call, std::string value) { texts_[std::move(call)] = std::move(value); }
  void SetPayPoint(PayPoint point);
  const std::vector<std::string>& toasts() const { return toasts_; }
  // Where "logEvent" calls are recorded (one JSON line each); without one they go to the log.
  void SetEventLog(std::unique_ptr<EventLogFile> log) { event_log_ = std::move(log); }
  EventLogFile* eventLog() const { return event_log_.get(); }

  // Where a purchase of PayOutcome::Sheet goes (the sandbox's sheet); without one it is logged
  // and waits for AnswerPay.
  void SetPaySheet(std::function<void(const PayRequest&)> sheet) { pay_sheet_ = std::move(sheet); }
  // The store's answer for an order: the callback a phone store sends (a frame later). An
  // approved order is remembered in the preferences ("SandboxStorePaid"), so "check_pay" finds
  // it after a restart. Answering twice sends twice, as a faulty store might.
  void AnswerPay(const std::string& order, PayOutcome outcome);
  // The orders this store approved (kept across runs).
  std::set<std::string> ApprovedOrders() const;

  // The names this host answers (the game's whole set of calls out).
  static const std::set<std::string, std::less<>>& KnownCalls();

 private:
  std::optional<std::string> Ad(std::string_view verb, std::string_view kind);
  std::string PayPointJson(const PayPoint& p) const;

  Settings settings_;
  DesktopStore store_ = DesktopStore::Sandbox;
  std::function<void(const PayRequest&)> pay_sheet_;
  std::map<std::string, std::string, std::less<>> app_info_;
  std::map<std::string, std::string, std::less<>> texts_;
  std::map<std::string, PayPoint, std::less<>> pay_points_;
  std::vector<std::string> toasts_;
  std::set<std::string, std::less<>> loaded_ads_;
  std::unique_ptr<EventLogFile> event_log_;
};

// For tests: records every call, answers from a script, and sends callbacks on request.
class ScriptedHost final : public Host {
 public:
  struct CallRecord {
    std::string name;
    HostArgs args;
    bool operator==(const CallRecord&) const = default;
  };

  std::optional<std::string> Call(std::string_view name, const HostArgs& args = {}) override;

  // Every call of `name` answers `value`.
  void Answer(std::string name, std::string value) { answers_[std::move(name)] = std::move(value); }
  // Every call of `name` sends the callback `callback(arg)` (a frame later, as a host would).
  void ReplyWith(std::string name, std::string callback, std::string arg = {});
  // Sends a callback now (delivered a frame later).
  void QueueCallback(std::string name, std::string arg = {}) { SendCallback(std::move(name), std::move(arg)); }

  const std::vector<CallRecord>& calls() const { return calls_; }
  int CountCalls(std::string_view name) const;
  void ClearCalls() { calls_.clear(); }

 private:
  std::map<std::string, std::string, std::less<>> answers_;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>, std::less<>> replies_;
  std::vector<CallRecord> calls_;
};

}  // namespace eng
