/*
 * Shows a payment sheet over the game for purchases made against the sandbox store and sends the
 * pressed button's outcome back to the host. The host's callback puts a request in one shared
 * queue and opens the sheet; InitUI takes the oldest request, and Answer reports it, closes the
 * sheet and opens it again if more are waiting. Requests are therefore answered in the order they
 * came.
 */
#include "app/test_pay_sheet.h"

#include "app/purchases.h"
#include "app/ui_build.h"
#include "data/data_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/ui.h"

namespace hexpop {

namespace {

using Outcome = eng::DesktopHost::PayOutcome;

// Null when there is no engine, the host is not a desktop one, or its store is not the sandbox, so
// callers test the result on each use.
eng::DesktopHost* SandboxHost() {
  auto* host = eng::Engine::Exists() ? dynamic_cast<eng::DesktopHost*>(eng::Engine::Get().host()) : nullptr;
  return host && host->store() == eng::DesktopStore::Sandbox ? host : nullptr;
}

// The price the store shows: the host's pay point when it has one, else the row's price as the
// shop shows it.
std::string PriceOf(const std::string& product) {
  if (const auto payId = PayIdOfProduct(product))
    if (eng::DesktopHost* host = SandboxHost()) {
      const auto asked = host->AskGame("GetLocalPriceString", product);
      // An answer of "0.01$" counts as no price and falls through to the table.
      if (asked && *asked != "0.01$") return *asked;
    }
  // The price the shop shows for it.
  const std::string* price = DataManager::Instance().productTable.TryGet(product, "iMoneyiosen");
  // A table entry of "1.99" is shown as "$1.99"; a missing or empty one gives "0.01$".
  return price && !price->empty() ? "$" + *price : "0.01$";
}

void SetLabel(eng::GameObject* root, const char* path, const std::string& text) {
  if (eng::GameObject* go = root->FindChild(path))
    if (auto* label = go->GetComponent<eng::Label>()) label->text = text;
}

eng::GameObject* AddButton(eng::GameObject* parent, const char* name, const char* picture, float x,
                           const std::string& caption) {
  // 160 wide with the callers' x of -180, 0 and 180 leaves 20 between neighbours.
  auto* b = eng::CreateUiObject(name, parent, {160, 84});
  b->GetComponent<eng::RectTransform>()->SetAnchoredPosition({x, -130});
  AddSliced(b, picture);
  auto* text = AddLabel(b, "Text", caption, {150, 60}, 30);
  text->SetOutline(eng::Color::Hex(0x203010), 2);
  return b;
}

void BuildSheet(eng::GameObject* root, TestPaySheet* panel) {
  auto* bg = eng::CreateUiObject("bg", root, {600, 460});
  AddSliced(bg, "Img/ui/panel_main");
  // The labels start empty; InitUI fills them by path, such as "bg/PriceText", so the names must
  // match there.
  for (auto [name, y, size] :
       {std::tuple{"ProductText", 150.0f, 38}, {"PriceText", 80.0f, 36}, {"NoteText", 10.0f, 28}}) {
    auto* l = AddLabel(bg, name, "", {540, 60}, size);
    l->color = eng::Color::Hex(0x5A2A00);
    l->gameObject()->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, y});
  }
  const auto buy = BridgeText("TestPayBuy"), cancel = BridgeText("TestPayCancel"), fail = BridgeText("TestPayFail");
  panel->BindButton(AddButton(bg, "BuyButton", "Img/ui/btn_green", -180, buy),
                    [panel] { panel->Answer(Outcome::Succeed); });
  panel->BindButton(AddButton(bg, "CancelButton", "Img/ui/btn_red", 0, cancel),
                    [panel] { panel->Answer(Outcome::Cancel); });
  panel->BindButton(AddButton(bg, "FailButton", "Img/ui/btn_red", 180, fail),
                    [panel] { panel->Answer(Outcome::Fail); });
}

}  // namespace

std::deque<eng::DesktopHost::PayRequest>& PendingTestPayments() {
  // Lives for the whole process, so requests outlast the sheet that was up when they came.
  static std::deque<eng::DesktopHost::PayRequest> pending;
  return pending;
}

void TestPaySheet::InitUI() {
  auto& pending = PendingTestPayments();
  if (pending.empty()) {
    eng::Log::Warning("test pay sheet opened with no purchase waiting; closed");
    // Keeps a later Answer from reporting the empty request_.
    answered_ = true;
    UI::Instance().ClosePanel(PanelExit::AtOnce);
    return;
  }
  // Copied before the pop destroys the element; Answer needs the order number later.
  request_ = pending.front();
  pending.pop_front();
  price_ = PriceOf(request_.name);
  const eng::TextTable& products = DataManager::Instance().productTable;
  const std::string* desc = products.TryGet(request_.name, "desc");
  SetLabel(gameObject(), "bg/ProductText", desc && !desc->empty() ? *desc : request_.name);
  SetLabel(gameObject(), "bg/PriceText", price_);
  SetLabel(gameObject(), "bg/NoteText", BridgeText("TestPayNote"));
}

void TestPaySheet::Answer(Outcome outcome) {
  if (answered_) return;
  // Set before the host is told, so a second press cannot answer the same order twice.
  answered_ = true;
  if (eng::DesktopHost* host = SandboxHost()) host->AnswerPay(request_.order, outcome);
  // ClosePanel names no panel, so it is called only while this sheet is on top.
  if (UI::Instance().TopPanel() == this) UI::Instance().ClosePanel(PanelExit::AtOnce);
  // The next purchase waiting, if one came while this sheet was up.
  if (!PendingTestPayments().empty()) UI::Instance().OpenPanel(UIPanelType::TestPaySheet);
}

void InstallTestPaySheet(eng::DesktopHost& host) {
  PendingTestPayments().clear();
  host.SetPaySheet([](const eng::DesktopHost::PayRequest& request) {
    PendingTestPayments().push_back(request);
    // With a sheet already up the request just waits in the queue; Answer opens the next sheet.
    if (UI::Exists() && UI::Instance().LivePanel(UIPanelType::TestPaySheet)) return;
    UI::Instance().OpenPanel(UIPanelType::TestPaySheet);
  });
}

void RegisterTestPaySheet() { RegisterPanelTemplate<TestPaySheet>(TestPaySheet::kTemplatePath, BuildSheet); }

}  // namespace hexpop
