// The panel stack: opening over, pausing below, closing and resuming, the mask, the pending
// list, refused openings, the slides' end states, and the shared press lock.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "app_fixture.h"
#include "platform/log.h"
#include "platform/ui/ui.h"

namespace {

using hexpop::BasePanel;
using hexpop::UI;
using hexpop::UIPanelType;

// Ticks an engine by hand to check the stack of panels, the table of panel types and the lock on
// button presses. The panel tests register a panel that counts its calls into a record held by the
// fixture, open and close through UI::Instance(), and tick until the slides have ended. The stack
// and the lock are reached through shared state, so the fixtures call FreshRun() first in their
// constructors. The lock tests tick 0.01 s at a time, so their frame counts read as hundredths of
// a second.
struct Calls {
  int exits = 0, resumes = 0, inits = 0;
  double exitTime = -1;
};

class TestPanel : public BasePanel {
 public:
  // Set by the template's setup function. InitUI, OnResume and OnExit use it unchecked, so it has
  // to be set before they run; it points outside the panel because the counts are read after the
  // panel is destroyed.
  Calls* calls = nullptr;
  bool throwInUpdate = false;
  void InitUI() override { ++calls->inits; }
  void OnResume() override { ++calls->resumes; }
  void OnExit() override {
    ++calls->exits;
    // Game time, the same clock the closing test reads, so the two can be subtracted.
    calls->exitTime = eng::Engine::Get().time().time;
  }
  void OnUpdate() override {
    if (throwInUpdate) throw std::runtime_error("broken update");
  }
};

class StayPanel : public hexpop::StayingPanel {};

class Panels : public ::testing::Test {
 protected:
  Panels() {
    apptest::FreshRun();
    // Preferences held in memory keep the tests from sharing settings through the disk.
    e.SetPrefs(std::make_unique<eng::MemoryPrefs>());
    e.RegisterScene("panels", [](eng::Scene&) { hexpop::MakePanelCanvas(); });
    e.LoadSceneNow("panels");
    hexpop::RegisterPanelTemplates();
    // Registered after the application's own templates, under the names the types resolve to, so
    // that opening these types yields a TestPanel.
    for (UIPanelType t : {UIPanelType::Lose, UIPanelType::FailBanner, UIPanelType::WinPanel, UIPanelType::GuideMinPanel,
                          UIPanelType::Shop}) {
      // A std::map never moves its elements, so this pointer stays good while later rounds of the
      // loop add more entries.
      Calls* c = &calls[t];
      hexpop::RegisterPanelTemplate<TestPanel>("UIPrefab/" + hexpop::PanelTemplateName(t),
                                               [c](eng::GameObject*, TestPanel* p) { p->calls = c; });
    }
    hexpop::RegisterPanelTemplate<StayPanel>("UIPrefab/PlayPanel", nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Tick(1.0 / 60);
  }
  // Long enough for any slide (0.1 s wait + 0.2 s move) to end.
  void Settle() { Frames(24); }
  // The list names panels to open later, once the stack runs empty.
  BasePanel* Open(UIPanelType t, std::vector<UIPanelType> list = {}) { return UI::Instance().OpenPanel(t, list); }
  eng::GameObject* Mask() { return UI::Instance().maskObject(); }
  static float Y(BasePanel* p) { return p->gameObject()->localPosition().y; }

  eng::Engine e;
  std::map<UIPanelType, Calls> calls;
};

TEST_F(Panels, OpenSlidesInFromAboveOverTheMask) {
  ASSERT_FALSE(Mask()->activeSelf());
  BasePanel* p = Open(UIPanelType::Lose);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(UI::Instance().GetPanelCount(), 1);
  EXPECT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::Lose);
  EXPECT_TRUE(Mask()->activeSelf());
  EXPECT_FLOAT_EQ(Y(p), 1280);
  Frames(6);  // the 0.1 s wait before the slide
  EXPECT_FLOAT_EQ(Y(p), 1280);
  // Six frames have gone by; 24 more bring the total to 0.5 s, past the end of the slide at 0.3 s.
  Settle();
  EXPECT_FLOAT_EQ(Y(p), 0);
  EXPECT_EQ(calls[UIPanelType::Lose].inits, 1);
  EXPECT_TRUE(p->canvasGroup()->blocksRaycasts);
  EXPECT_FLOAT_EQ(p->canvasGroup()->alpha, 1);
}

TEST_F(Panels, OpeningOverPausesTheLowerPanelAndClosingResumesIt) {
  BasePanel* a = Open(UIPanelType::Lose);
  Settle();
  BasePanel* b = Open(UIPanelType::FailBanner);
  EXPECT_EQ(UI::Instance().GetPanelCount(), 2);
  EXPECT_EQ(UI::Instance().TopPanel(), b);
  // Input is cut off in the same call that opens the upper panel, before the lower one has moved
  // at all.
  EXPECT_FALSE(a->canvasGroup()->blocksRaycasts);
  Settle();
  EXPECT_FLOAT_EQ(Y(a), -1280) << "paused panels slide out downward";
  EXPECT_FLOAT_EQ(a->canvasGroup()->alpha, 0);
  EXPECT_FLOAT_EQ(Y(b), 0);

  UI::Instance().ClosePanel();
  // The lower one resumes at once, while the upper one is still sliding out.
  EXPECT_EQ(UI::Instance().GetPanelCount(), 1);
  EXPECT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::Lose);
  EXPECT_TRUE(a->canvasGroup()->blocksRaycasts);
  EXPECT_FLOAT_EQ(a->canvasGroup()->alpha, 1);
  EXPECT_FLOAT_EQ(Y(a), 1280) << "resumed panels come in from above again";
  // OnExit belongs to the end of the slide, so it hasn't run yet although the panel has already
  // left the stack.
  EXPECT_EQ(calls[UIPanelType::FailBanner].exits, 0);
  // Taken while the object still exists: the reference turns false on destruction, where the plain
  // pointer b would dangle.
  eng::Ref<eng::GameObject> upper(b->gameObject());
  Settle();
  EXPECT_FLOAT_EQ(Y(a), 0);
  EXPECT_EQ(calls[UIPanelType::Lose].resumes, 1);
  EXPECT_EQ(calls[UIPanelType::FailBanner].exits, 1);
  EXPECT_FALSE(upper) << "a closed panel is destroyed at the end of its exit";
  EXPECT_TRUE(Mask()->activeSelf()) << "a panel is still open";
}

TEST_F(Panels, ClosingTheLastPanelHidesTheMaskAtTheEndOfItsSlide) {
  Open(UIPanelType::Lose);
  Settle();
  const double closedAt = e.time().time;
  UI::Instance().ClosePanel();
  EXPECT_EQ(UI::Instance().GetPanelCount(), 0);
  EXPECT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::NONE);
  // Six frames are 0.1 s, half of the closing slide, which has no wait before it; the mask must
  // still be up.
  Frames(6);
  EXPECT_TRUE(Mask()->activeSelf());
  Settle();
  EXPECT_FALSE(Mask()->activeSelf());
  // The end can only be seen on a tick, so one frame of lateness is allowed, plus a little for
  // rounding.
  EXPECT_NEAR(calls[UIPanelType::Lose].exitTime - closedAt, BasePanel::kSlideSeconds, 1.0 / 60 + 1e-6);
}

TEST_F(Panels, ClosingWithoutTheSlideFinishesAtOnce) {
  Open(UIPanelType::Lose);
  Settle();
  UI::Instance().ClosePanel(hexpop::PanelExit::AtOnce);
  // No tick lies between the close and these checks, so the exit and the hiding of the mask must
  // happen inside the call.
  EXPECT_EQ(calls[UIPanelType::Lose].exits, 1);
  EXPECT_FALSE(Mask()->activeSelf());
}

TEST_F(Panels, RefusedAndEmptyOperationsChangeNothing) {
  UI::Instance().ClosePanel();  // empty stack
  EXPECT_EQ(UI::Instance().GetPanelCount(), 0);

  BasePanel* a = Open(UIPanelType::Lose);
  Settle();
  // The type already on top: the same object, no pause.
  EXPECT_EQ(Open(UIPanelType::Lose), a);
  EXPECT_EQ(UI::Instance().GetPanelCount(), 1);
  EXPECT_TRUE(a->canvasGroup()->blocksRaycasts);

  // A type already open below the top is not pushed a second time.
  BasePanel* b = Open(UIPanelType::FailBanner);
  Settle();
  // A refused opening returns the panel on top, not the one asked for, so a caller can't take the
  // result to be of the type it named.
  EXPECT_EQ(Open(UIPanelType::Lose), b);
  EXPECT_EQ(UI::Instance().GetPanelCount(), 2);
  EXPECT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::FailBanner);
  EXPECT_TRUE(b->canvasGroup()->blocksRaycasts) << "the refused opening must not pause the top";

  // A type whose template doesn't exist yet: an error naming it, the stack as it was.
  eng::Log::ResetCounts();
  Open(UIPanelType::PrizeWheel);
  // The counts were reset just before, so this one error comes from the missing template.
  EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), 1);
  EXPECT_EQ(UI::Instance().GetPanelCount(), 2);
  EXPECT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::FailBanner);
}

TEST_F(Panels, PendingPanelsOpenWhenTheStackRunsEmpty) {
  Open(UIPanelType::Lose, {UIPanelType::FailBanner, UIPanelType::WinPanel});
  Settle();
  UI::Instance().ClosePanel();
  // The first pending panel opens inside ClosePanel itself, without a tick, and leaves the pending
  // list as it does so.
  EXPECT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::FailBanner);
  EXPECT_EQ(UI::Instance().pendingPanels(), std::vector<UIPanelType>{UIPanelType::WinPanel});
  Settle();
  EXPECT_TRUE(Mask()->activeSelf()) << "the mask stays while panels are pending";
  UI::Instance().ClosePanel();
  EXPECT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::WinPanel);
  Settle();
  UI::Instance().ClosePanel();
  Settle();
  EXPECT_EQ(UI::Instance().GetPanelCount(), 0);
  EXPECT_FALSE(Mask()->activeSelf());
}

TEST_F(Panels, KindsAndStayingPanels) {
  // Opened first so that it lies below: the checks show that it neither slides away, fades nor
  // loses its input when another panel covers it.
  BasePanel* play = Open(UIPanelType::PrePlay);
  Settle();
  BasePanel* shop = Open(UIPanelType::Shop);
  // A static panel shows in place at once; the pre-play panel stays in view under it.
  EXPECT_FLOAT_EQ(Y(shop), 0);
  Settle();
  EXPECT_FLOAT_EQ(Y(play), 0);
  EXPECT_TRUE(play->canvasGroup()->blocksRaycasts);
  EXPECT_FLOAT_EQ(play->canvasGroup()->alpha, 1);
  // The tutorial panels hide the mask even over other panels.
  Open(UIPanelType::GuideMinPanel);
  EXPECT_FALSE(Mask()->activeSelf());
}

TEST_F(Panels, ThrowingUpdateIsLoggedAndThePanelStays) {
  // The cast holds because the fixture registered TestPanel as the template for this type.
  auto* p = static_cast<TestPanel*>(Open(UIPanelType::Lose));
  Settle();
  p->throwInUpdate = true;
  eng::Log::ResetCounts();
  Frames(2);
  // One error for each of the two frames: the exception is caught per update, and the panel goes
  // on being updated afterwards.
  EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), 2);
  EXPECT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::Lose);
}

TEST_F(Panels, NoticeShowsTheTextItWasGiven) {
  hexpop::ShowNotice("Saved.");
  Frames(1);
  // The type is asserted only after the cast, so n must not be used before that assertion has
  // passed.
  auto* n = static_cast<hexpop::NoticePanel*>(UI::Instance().TopPanel());
  ASSERT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::NoticePanel);
  EXPECT_EQ(n->shownText(), "Saved.");
}

TEST_F(Panels, WhatFollowsANoticeRunsOnceItHasClosed) {
  int after = 0;
  // The function captures a local by reference, so the notice has to close, or be dropped unrun,
  // before the test returns.
  hexpop::ShowNotice("Not yet.", [&] { ++after; });
  Settle();
  EXPECT_EQ(after, 0);
  UI::Instance().TopPanel()->OnCloseButton();
  Settle();
  EXPECT_EQ(after, 1);
  hexpop::ShowNotice("Another.");
  Settle();
  UI::Instance().TopPanel()->OnCloseButton();
  Settle();
  // A function left over from the first notice would run again here and make this 2.
  EXPECT_EQ(after, 1) << "the next notice has nothing to run";
}

TEST(PanelTable, ShippedTableNamesEveryPanelType) {
  const auto infos = hexpop::ParsePanelTypeTable(
      testing_support::ReadAll(std::filesystem::path(HEXPOP_SOURCE_ASSETS) / "Data/UIPanelType.json"), "UIPanelType");
  // kPanelTypeCount takes in one value that the table doesn't list, hence the minus one. A new
  // panel type therefore needs a table entry, with the path its template is registered under.
  EXPECT_EQ(infos.size(), static_cast<size_t>(hexpop::kPanelTypeCount - 1));
  for (const auto& i : infos) EXPECT_EQ(i.path, "UIPrefab/" + hexpop::PanelTemplateName(i.panelType));
}

TEST(PanelTable, MalformedTablesNameWhatIsWrong) {
  struct Case {
    const char* json;
    // A piece of text the error must contain, so that whoever edits the table is led to the faulty
    // entry.
    const char* mentions;
  };
  const Case cases[] = {
      {"{", "not JSON"},
      {"[]", "infoList"},
      {R"({"infoList":[{"panelTypeString":"Lose"}]})", "infoList[0]"},
      {R"({"infoList":[{"panelTypeString":"Nope","path":"x"}]})", "Nope"},
      {R"({"infoList":[{"panelTypeString":"Lose","path":""}]})", "empty \"path\""},
      {R"({"infoList":[{"panelTypeString":"Lose","path":"a"},{"panelTypeString":"Lose","path":"b"}]})", "twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      hexpop::ParsePanelTypeTable(c.json, "Data/UIPanelType");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& err) {
      // The name passed as the second argument has to come back in the message, since the JSON
      // text alone doesn't say which table it was.
      EXPECT_NE(std::string(err.what()).find("Data/UIPanelType"), std::string::npos) << err.what();
      EXPECT_NE(std::string(err.what()).find(c.mentions), std::string::npos) << err.what();
    }
  }
}

TEST(PanelTypes, ClassNamesFollowTheTypeNames) {
  using hexpop::PanelTemplateName;
  // Template names can't be built from type names by one rule: WinPanel keeps its name, while
  // WinBanner becomes TipWinPanel and GuideMaxPanel becomes GuideMaxUIPanel.
  EXPECT_EQ(PanelTemplateName(UIPanelType::WinBanner), "TipWinPanel");
  EXPECT_EQ(PanelTemplateName(UIPanelType::WinPanel), "WinPanel");
  EXPECT_EQ(PanelTemplateName(UIPanelType::NoticePanel), "NoticePanel");
  EXPECT_EQ(PanelTemplateName(UIPanelType::RateUsUI), "RateUsPanel");
  EXPECT_EQ(PanelTemplateName(UIPanelType::GuideMaxPanel), "GuideMaxUIPanel");
  // Writing a type's name and parsing it again must give the same type. The loop relies on the
  // values running from 0 without gaps.
  for (int i = 0; i < hexpop::kPanelTypeCount; ++i) {
    auto t = static_cast<UIPanelType>(i);
    EXPECT_EQ(hexpop::ParsePanelType(hexpop::PanelTypeName(t)), t);
  }
}

// ---- the press lock ----

class PressLock : public ::testing::Test {
 protected:
  PressLock() { apptest::FreshRun(); }
  void Frames(int n, double dt = 0.01) {
    for (int i = 0; i < n; ++i) e.Tick(dt);
  }
  eng::Engine e;
};

TEST_F(PressLock, HeldForHalfASecondOfRealTime) {
  using hexpop::ButtonPress;
  eng::GameObject* button = eng::GameObject::Create("button");
  EXPECT_TRUE(ButtonPress::TryPress(button));
  EXPECT_FALSE(ButtonPress::PressesAccepted());
  Frames(49);
  EXPECT_FALSE(ButtonPress::TryPress(button)) << "0.49 s after the press";
  Frames(1);
  // The refused try one frame earlier must not restart the half second; otherwise this press would
  // be refused too.
  EXPECT_TRUE(ButtonPress::TryPress(button)) << "0.5 s after the press";
  // A paused game (time scale 0) still frees the lock.
  eng::Time::SetTimeScale(0);
  // Fifty ticks of 0.01 s are the full lock again. Game time stands still at scale 0, so the lock
  // has to count unscaled time.
  Frames(50);
  EXPECT_TRUE(ButtonPress::PressesAccepted());
  // The scale is set through a static call, so it is put back before other tests run.
  eng::Time::SetTimeScale(1);
}

// A lock taken in one run never holds the presses of the next, whatever its clock says, even with
// the new engine where the old one was.
TEST(PressLockAcrossRuns, ANewEngineStartsOpen) {
  using hexpop::ButtonPress;
  apptest::FreshRun();
  auto first = std::make_unique<eng::Engine>();
  // Brings the first engine's clock to 1.0 s, so the lock taken next would last until 1.5 s on
  // that clock.
  for (int i = 0; i < 100; ++i) first->Tick(0.01);
  // A press without a button is accepted and still takes the lock.
  ASSERT_TRUE(ButtonPress::TryPress(nullptr));
  first.reset();
  auto second = std::make_unique<eng::Engine>();
  // The new clock starts from 0. Compared by time alone, the old lock would refuse presses until
  // 1.5 s, and 150 ticks cover that whole stretch.
  for (int i = 0; i < 150; ++i) {
    EXPECT_TRUE(ButtonPress::PressesAccepted()) << "frame " << i;
    second->Tick(0.01);
  }
}

TEST_F(PressLock, PressAnimationEndsAtRestingScale) {
  eng::GameObject* button = eng::GameObject::Create("button");
  hexpop::ButtonPress::TakePress(button);
  Frames(2);
  EXPECT_LT(button->localScale().x, 1.0f);
  Frames(60);
  // Exactly 1, not merely close: a remainder would be left on the button after its press.
  EXPECT_FLOAT_EQ(button->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(button->localScale().y, 1.0f);
}

// A panel button acts 0.2 s after its click, and a second click under the lock does nothing.
TEST_F(PressLock, PanelButtonActsAfterItsClickOnceUnderTheLock) {
  // With this size, the point (360, 640) used by the clicks is the middle of the screen, where the
  // 200 by 100 button lies.
  e.SetScreenSize(720, 1280);
  eng::EventSystem::Reset();
  auto* canvas = eng::GameObject::Create("Canvas");
  canvas->AddComponent<eng::Canvas>();
  auto* b = eng::CreateUiObject("OkButton", canvas, {200, 100});
  b->AddComponent<eng::Image>();
  auto* btn = b->AddComponent<hexpop::PanelButton>();
  int acted = 0;
  double actedAt = 0;
  btn->action = [&] {
    ++acted;
    actedAt = e.time().unscaledTime;
  };
  Frames(2);
  // Press and release are queued for separate frames, so the event system sees the pointer held
  // before it is let go.
  auto click = [&] {
    e.input().QueuePointerDown({360, 640});
    Frames(1);
    e.input().QueuePointerUp({360, 640});
    Frames(1);
  };
  click();
  const double clickedAt = e.time().unscaledTime;
  // Only 0.1 s after the click, half of the delay before the action.
  Frames(10);
  EXPECT_EQ(acted, 0);
  click();  // within 0.5 s of the accepted one
  Frames(30);
  EXPECT_EQ(acted, 1);
  // Both times are unscaled, and the action can come up to one 0.01 s tick late; the extra 0.001
  // is for rounding.
  EXPECT_NEAR(actedAt - clickedAt, btn->SettleSeconds(), 0.011);
  // Together with the 30 ticks before, this puts 0.7 s between the ignored click and the next one,
  // so the lock is certainly open.
  Frames(40);
  click();
  Frames(30);
  EXPECT_EQ(acted, 2);
}

// The shared button's look: squeezed while held, bouncing back on release, then pulsing gently.
TEST_F(PressLock, SharedButtonSqueezesWhileHeldAndSettlesAfterRelease) {
  e.SetScreenSize(720, 1280);
  eng::EventSystem::Reset();
  auto* canvas = eng::GameObject::Create("Canvas");
  canvas->AddComponent<eng::Canvas>();
  auto* b = eng::CreateUiObject("StartBtn", canvas, {200, 100});
  b->AddComponent<eng::Image>();
  hexpop::ButtonPress::MakePulsingButton(b);
  Frames(2);
  e.input().QueuePointerDown({360, 640});
  Frames(200);  // 2 s held
  // A range, because the held button needn't rest at one size; 1e-4 absorbs float rounding at the
  // limits.
  EXPECT_GE(b->localScale().x, 0.82f - 1e-4f);
  EXPECT_LE(b->localScale().x, 0.84f + 1e-4f);
  e.input().QueuePointerUp({360, 640});
  Frames(150);
  // After 1.5 s the bounce is over, but the gentle pulse goes on, so the size is checked against
  // the pulse's limits and not against 1.
  EXPECT_GE(b->localScale().x, 0.98f - 1e-4f);
  EXPECT_LE(b->localScale().x, 1.02f + 1e-4f);
}

}  // namespace
