#pragma once
// The resolution of a landed shot, one per game scene (ShotContext::resolution).
//
// Entry point: ResolveLandedShot(shot, key), which the shot's flight calls when the shot has
// settled in its cell (key: the colour a magic elf shot took, else ""). It finds the
// same-colour group around the shot, lets the shot react with special neighbours, keeps the
// combo streak, recolours mirrors and sends every bubble to be popped. The fall runs later,
// from Update, in two phases that each wait for the removal container to empty: first the
// marking of what no longer hangs from the top row or a hanging point, then the fall itself.
// The board counts as quiet again when Board::WaitUntilQuiet clears resolving; the
// launcher then lets the next shot go.
//
// InstallResolution(ctx) makes it the scene's: landed shots are handed to it and pops go through
// the pop effects.
#include <string>
#include <vector>

#include "board/grid.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "shot/shot_context.h"

namespace hexpop {

class Bubble;
class Board;

class Resolution : public eng::Component {
 public:
  ~Resolution() override;
  void Awake() override;
  void Update() override;
  // The scene's context (null outside a game scene).
  ShotContext* context() const { return ctx_.Get(this); }

  // The resolution of one landing.
  void ResolveShot(Bubble* shot, const std::string& magicElfColour);
  // The same-colour group including the shot, ring by ring (sets popRing to the ring).
  std::vector<Cell> FindSameColourGroup(Bubble* shot);
  // The group when it has at least three cells, else nothing.
  std::vector<Cell> FindPoppingGroup(Bubble* shot);
  // Occupied cells not connected to the top row (everything when the top row is empty).
  std::vector<Cell> CellsCutFromTop() const;
  // Drops from the list the cells a hanging point holds (unchanged while markLooseDue).
  std::vector<Cell> NotHeldByHangingPoint(const std::vector<Cell>& list) const;
  // Pops the unsupported "down" kinds and marks the rest as falling.
  void MarkLoose(bool fallAfter);
  // The fall, now.
  void FallNow(bool toggleDoors);

  bool markLooseDue = false;
  bool fallDue = false;
  float panDelay = 0;
  int shotsResolved = 0;
  bool bossRenewing = false;
  // The flying elf's driver (fly levels): started once when the launcher is ready, it plans
  // a move every 0.5 s after the board has changed and starts the flight (elf_driver.cpp).
  void StartElfDriver();
  void PlanElfMove();
  // The cell the elf should head for: the highest row it can reach, climbing from the row just
  // below it and stopping at the first row with no reachable empty cell; within a row the cell
  // nearest the middle. {-1, -1} when there is none, or no elf.
  Cell ElfTargetCell();
  bool elfDriverPending = true, firstElfPlan = true;
  // Plans made (tests read it).
  int plans = 0;
  // The last resolution, for the HUD and tests.
  int lastGroupSize = 0;
  int lastFallCount = 0;
  // Where the resolutions' time went, in seconds, summed until reset (benchmarks read it):
  // logic is everything the resolution does to the board and its bubbles' state (searches,
  // marking, cells emptied, scoring decisions, reactions); objects is only the objects' side of
  // the group's pops (removal components, the move into the removal container, pop routines
  // started) and of the fall (bodies made).
  double logicSeconds = 0, objectSeconds = 0;

 private:
  // One landing as it is resolved, step by step (ResolveShot).
  struct Landing {
    Bubble* shot;
    Board& board;
    int multiplier;                     // the board's removal multiplier
    int row, col;                       // the shot's cell
    std::vector<Cell> group = {};       // the popping group, the shot's cell first
    std::vector<Bubble*> members = {};  // its bubbles
    bool reacted = false;               // a special neighbour went off
    bool hangingPointPopped = false;    // a hanging point went (the combo streak stays)
    bool groupScored = false;           // the group text scored the group: its bubbles score nothing
    // An effect far above the view: the camera pans up to the highest one first.
    bool cameraPans = false;
    float panToY = -1e9f;
    float highestEffectY = 0;
    bool booster() const;  // the shot carries a booster
  };
  // The steps, in order. SetOffBoosterShot is false when an ice shot is kept for later.
  bool SetOffBoosterShot(Landing& l);
  void TakeColourWithMagicElf(Landing& l, const std::string& colour);
  void GatherGroup(Landing& l);
  void ReactNeighbour(Landing& l, const Cell& c);
  void ReactSpike(Landing& l);
  void ReactPopsWithShot(Landing& l, Bubble* n);
  void ReactDye(Landing& l, Bubble* n);
  void ReactElement(Landing& l, Bubble* n, bool shotGoesToo);
  void GiveFeedback(Landing& l);
  void PraiseRescue(const Landing& l);
  void KeepComboStreak(const Landing& l);
  void RecolourMirrors(const Landing& l);
  void PopGroup(const Landing& l);
  void FinishLanding(const Landing& l);

  void DoFall(bool toggleDoors);
  void PopShot(Bubble* shot, float delay);
  void TrackScroll(Landing& l, float y);
  static eng::Routine BreakLooseChains(Resolution* self);
  static eng::Routine ElfDriver(Resolution* self);
  static eng::Routine RenewBoss(Resolution* self);

  // The loose cells: not connected to the top row and not held by a hanging point.
  std::vector<Cell> Unsupported() const;
  // The searches over the board's cell states: what the top row holds up, and of a list what
  // no hanging point holds.
  void SupportSearch(std::vector<Cell>& out) const;
  void HangingSearch(const std::vector<Cell>& list, std::vector<Cell>& out) const;

  // Scratch of the searches (one mark per cell), kept to spare the allocations.
  mutable std::vector<int> mark_;
  mutable int stamp_ = 0;
  int NextStamp() const;
  mutable std::vector<Cell> queue_;
  Board* CurrentBoard() const;
  void Praise(int type, eng::Vec3 at, int score);
  void GirlCue(std::string_view cue, bool flag);
  SceneContext<ShotContext> ctx_;
};

// The shot's hand-over: resolves one landed shot (see Resolution::ResolveShot).
void ResolveLandedShot(Bubble* landed, const std::string& key = "");
// Puts the resolution part into the scene of `ctx` (ShotContext::resolves); on a fly level the
// resolution is made now, since the flying elf's driver lives on it and must run before any shot.
void InstallResolution(ShotContext& ctx);

// The boss is renewing the board around it (every third shot of a boss level): no shot leaves and
// the guide waits until it is done.
bool BossRenewing(const ShotContext& ctx);

// Draws that must not stall on an empty list: a key from the level's object chances, else a
// colour on the board, else "A".
std::string DrawObjectChanceKey(const BoardContext* ctx);
// A key of the same boss-renewal family as `key` (colours, the six, the four; others stay).
std::string BossFamilyKey(const std::string& key);

}  // namespace hexpop
