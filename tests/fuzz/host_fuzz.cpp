// The host's callbacks as the shipped game receives them (Route, with the game's own wiring):
// any name with any argument, the price list and the purchase results among them. Nothing may
// throw, a name of the routing table is never taken for an unknown one, and a payment the game
// never asked for grants nothing.
//
// An input is "name\nargument"; a name "#k" stands for the k-th name of the routing table, so
// the fuzzer reaches every callback without having to spell it.
#include <algorithm>
#include <memory>

#include "app/app_state.h"
#include "app/host_bridge.h"
#include "app/panel_stack.h"
#include "app/platform_prices.h"
#include "app/purchases.h"
#include "data/data_manager.h"
#include "economy/wallet.h"
#include "fuzz_target.h"
#include "main/game_wiring.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"

namespace hexpop::fuzz {
namespace {

eng::Engine& Game() {
  static eng::Engine* engine = [] {
    eng::Log::SetConsoleLevel(eng::LogLevel::Exception);
    ResetAppState();
    auto* e = new eng::Engine();
    e->SetPrefs(std::make_unique<eng::MemoryPrefs>());
    e->resources().SetRoots({HEXPOP_SOURCE_ASSETS});
    e->SetHost(std::make_unique<eng::DesktopHost>(eng::DesktopStore::Sandbox));
    DataManager::Instance().LoadAllTables();
    RegisterScenes(*e);
    UI::Instance().LoadPanelTable();
    return e;
  }();
  return *engine;
}

}  // namespace

std::vector<std::string> GeneratedInputs() {
  // Every callback of the routing table with a few arguments of every kind.
  std::vector<std::string> out;
  for (const auto& [name, handling] : HostBridge::RoutingTable())
    for (const char* arg : {"", "0", "-1", "2147483648", "x#y|", "{\"a\":[1,2]}", "\xff\xfe", "|||###"})
      out.push_back(name + "\n" + arg);
  return out;
}

}  // namespace hexpop::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hexpop;
  eng::Engine& engine = fuzz::Game();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\n');
  std::string name = input.substr(0, cut);
  const std::string arg = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  const auto& table = HostBridge::RoutingTable();
  if (name.size() > 1 && name[0] == '#') {
    size_t k = 0;
    for (char c : name.substr(1)) k = k * 10 + static_cast<size_t>(static_cast<unsigned char>(c) % 10);
    name = table[k % table.size()].first;
  }
  const bool known = std::any_of(table.begin(), table.end(), [&](const auto& e) { return e.first == name; });
  const int diamondsBefore = Wallet::Diamonds();
  const bool ordersOpen = !Purchases::OpenOrders().empty();
  const HostBridge::Handling got = HostBridge::Instance().Route(name, arg);
  if (known && got == HostBridge::Handling::Unknown) fuzz::Fail("\"" + name + "\" is routed as unknown");
  if (!known && got != HostBridge::Handling::Unknown) fuzz::Fail("\"" + name + "\" is routed though no route has it");
  for (int i = 0; i < 2; ++i) engine.Tick(1.0 / 60);
  if (!ordersOpen && Wallet::Diamonds() > diamondsBefore &&
      (name == "onPaySuccess" || name == "onPaySuccessChina" || name == "onPaySuccessChinas"))
    fuzz::Fail("\"" + name + "\" granted diamonds with no order open");

  PlatformPrices prices;
  if (prices.Save(arg) && prices.empty()) fuzz::Fail("a price list was taken but holds no price");
  return 0;
}
