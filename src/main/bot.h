#pragma once
// The playing bot: `hexpop --bot --levels A-B [--seed N] [--json] [--save DIR]`. It plays each
// level of the range headless, through the same pointer a finger uses (press, drag, release;
// a tap on the swap button), choosing each aim with the shot's own landing prediction on a
// copy of the board. It never changes game state itself, so what it wins a player can win.
//
// The end of a level comes from the scene's objective tracker; in a scene without the play screen
// (and as a safety net) a level ends when the board is empty (won), when the shots have run out
// and the board has settled (lost), or at the frame cap (lost, marked "capped").
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "board/grid.h"
#include "main/options.h"
#include "platform/math.h"
#include "shot/landing.h"

namespace eng {
class Engine;
}

namespace hexpop {

class Board;

namespace bot {

// How a level stands, as the play screen tells it.
struct Outcome {
  bool ended = false;  // won, or lost after the offer of more shots was declined
  bool won = false;
  int score = 0;  // the score so far (the final one once ended)
  int stars = 0;
  int shots = -1;  // shots used and budget; -1: the bot counts them itself
  int budget = -1;
  bool decided = false;  // won, with the win sequence (and its bonus) still to come
};

// The level's state as the scene's play screen tells it; nothing when the scene has none.
std::optional<Outcome> ReadOutcome();
// The shots have run out and the board is quiet but the level hasn't ended: the offer of more
// shots is up. Declines it the way a player would; whether anything was done. Either way, a
// level that no shot may be fired in and that hasn't ended after kEndWaitFrames settled frames
// counts as lost.
bool DeclineOffer();
// A notice or an offer to buy on the spot is over the board (a finger that lands on a booster
// button with none left opens its purchase): closes it with its button, as a player who does not
// want it would; whether there was one.
bool CloseNotice();
// Closes the rating prompt when it is up and answering; true when it did.
bool DismissRatingPrompt();

// A cell's colour as the group search sees it.
inline constexpr int kEmpty = -2;
inline constexpr int kNoMatch = -1;  // occupied, but never part of a colour group

// The board as the aim chooser sees it: the shot's snapshot plus each cell's colour.
struct AimBoard {
  shot::BoardSnapshot snap;
  std::array<int, grid::kRows * grid::kCols> colour;
  // The elves still to free: a small elf, or the centre of a big one (its ring is in `colour`).
  std::array<char, grid::kRows * grid::kCols> elf;
  // A hanging point holds what touches it like the top row does, and goes when a shot lands
  // beside it; a few other kinds just go.
  static constexpr char kTakenBeside = 1, kAnchor = 2;
  std::array<char, grid::kRows * grid::kCols> beside;
  // A boss's cells: a group popped beside one hurts it, and its health is the level's goal.
  std::array<char, grid::kRows * grid::kCols> boss;
  Cell fly{-1, -1};   // the flying elf's cell: it needs a way out to the top row through empty cells
  eng::Vec2 start{};  // the front launcher bubble, world units
  float offsetStep = shot::kDefaultOffsetStep;
  AimBoard() {
    colour.fill(kEmpty);
    elf.fill(0);
    beside.fill(0);
    boss.fill(0);
  }
  bool Boss(int row, int col) const { return boss[static_cast<size_t>(grid::Index(row, col))] != 0; }
  char Beside(int row, int col) const { return beside[static_cast<size_t>(grid::Index(row, col))]; }
  bool Elf(int row, int col) const { return elf[static_cast<size_t>(grid::Index(row, col))] != 0; }
  void SetElf(int row, int col) { elf[static_cast<size_t>(grid::Index(row, col))] = 1; }
  int& At(int row, int col) { return colour[static_cast<size_t>(grid::Index(row, col))]; }
  int At(int row, int col) const { return colour[static_cast<size_t>(grid::Index(row, col))]; }
};

// The board of the running game scene (false while there is none or no launcher bubble).
bool ReadBoard(const Board& board, AimBoard& out);

// What a shot of colour `colour` landing in `cell` would do.
struct LandingValue {
  int group = 0;    // same-colour cells connected to the landed shot, the shot included
  int dropped = 0;  // bubbles no longer hanging from the top row once a group of 3+ pops
  int row = 0;
  int taken = 0;  // bubbles beside the landing that go because of it (see AimBoard::beside)
  int freed = 0;  // elves popped or cut loose (a loose elf is freed where it hangs), or the
                  // flying elf's way out opened
  // Bubbles still between the open space below the board and the elves left, summed over
  // the elves, plus those still in the flying elf's way out: what the level still asks to be
  // dug through.
  int cover = 0;
  int bossHits = 0;  // popped bubbles beside a boss: each takes from its health
  bool pops() const { return group >= 3; }
  // Elves freed first, then less cover over the rest, then popping (bigger group plus what
  // falls), then bubbles of its colour beside it, then a landing nearer the top.
  long Score() const;
};
// The cover of the board as it stands (see LandingValue::cover).
int CoverOf(const AimBoard& board);
LandingValue ValueOf(const AimBoard& board, Cell cell, int colour);

struct AimChoice {
  bool found = false;
  float degrees = 90;
  bool swap = false;  // fire the second launcher bubble (tap the swap button first)
  LandingValue value;
};

struct AimFan {
  float first = 20, last = 160, step = 1;  // flatter than about 17.5 degrees the shot refuses
};

// The best aim for the front colour, or for the second one when that scores higher (secondColour
// kEmpty: no swap). Among the angles that reach the chosen cell it takes the middle of the
// widest run, so a hair's difference between the pointer and the prediction lands the same.
AimChoice ChooseAim(const AimBoard& board, int frontColour, int secondColour, const AimFan& fan = {});

struct LevelRun {
  int level = 0;
  bool won = false;
  bool capped = false;     // the frame cap ended it
  bool closed = false;     // the window was closed during it
  bool restarted = false;  // left on purpose through the pause dialog's restart
  int shots = 0, budget = 0, score = 0, stars = 0;
  int winScore = -1;  // the score when the win was decided, before the bonus of shots left; -1: no win
  long frames = 0;
  double wallMs = 0;
};

struct BotConfig {
  int first = 1, last = 1;
  uint64_t seed = 1;
  bool json = false;
  long frameCap = 60L * 60 * 20;  // twenty minutes of play a level
  // Runs one frame; false stops the run (the window was closed). Empty: one headless frame of
  // exactly 1/60 s.
  std::function<bool()> frame;
  // True ends the level's play at once (the bot left the level on purpose). Empty: never.
  std::function<bool()> stop;
  // False: the game is already on its way into the level (started from the map), so
  // PlayLevel loads no scene itself.
  bool enterScene = true;
};
inline constexpr int kEndWaitFrames = 60 * 30;

// Plays one level in the engine (the scenes must be registered). Deterministic for a seed.
LevelRun PlayLevel(eng::Engine& engine, int level, const BotConfig& cfg);

std::string FormatRun(const LevelRun& r, bool json);
std::string FormatSummary(const std::vector<LevelRun>& runs, double wallMs, bool json);

// The whole command: services (a throw-away profile unless --save DIR), scenes, the levels,
// the lines. Headless, every level gets an engine of its own; with --window one engine plays
// them all in a window at real time, so a person can watch. 0 when it ran (losses included), 2 for bad arguments, 1 on
// an internal error.
int RunBot(const Options& opts, std::ostream& out, std::ostream& err);

}  // namespace bot
}  // namespace hexpop
