#include "shot/landing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hexpop::shot {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kNearCellSize = 0.8;
constexpr int kNearColumns = 11;  // x from -4 to 4.8: every cell centre with room to spare

struct P2 {
  double x, y;
};
double Dist(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }
// Dist(...) < r, decided by the square (hypot is slow) except within a hair of r, where hypot's
// own answer is kept.
bool Within(double ax, double ay, double bx, double by, double r) {
  const double dx = ax - bx, dy = ay - by, d2 = dx * dx + dy * dy, r2 = r * r;
  if (d2 > r2 * (1 + 1e-9)) return false;
  if (d2 < r2 * (1 - 1e-9)) return true;
  return std::hypot(dx, dy) < r;
}
}  // namespace

double FoldX(double x, float offsetStep) {
  // The left test keeps the wall in single precision and the right one in double, as the
  // board was tuned with; the folds use the double wall.
  const double wl = static_cast<double>(3.6f - offsetStep);
  const double w = 3.6 - static_cast<double>(offsetStep);
  if (x >= -wl && x <= w) return x;
  // A flat shot from far below the board bounces more than four times; the fold repeats every
  // 8W, so bring it back within four bounces rather than let the shot fly on outside the walls,
  // where it meets no bubble and ends at the top row, in whatever cell is nearest (or none).
  if (std::isfinite(x) && w > 0) {
    while (x >= 9 * w) x -= 8 * w;
    while (x <= -9 * w) x += 8 * w;
  }
  if (x > w) {
    if (x < 3 * w) return 2 * w - x;
    if (x > 3 * w && x < 5 * w) return x - 4 * w;
    if (x > 5 * w && x < 7 * w) return 6 * w - x;
    if (x > 7 * w && x < 9 * w) return x - 8 * w;
    return x;
  }
  if (x > -3 * w) return -2 * w - x;
  if (x > -5 * w && x < -3 * w) return x + 4 * w;
  if (x > -7 * w && x < -5 * w) return -6 * w - x;
  if (x > -9 * w && x < -7 * w) return x + 8 * w;
  return x;
}

eng::Vec2 ClampAim(eng::Vec2 dir) {
  // An aim that is already a unit vector is kept bit for bit, so the guide (which draws the aim
  // it was given) and the shot walk exactly the same points.
  const float len2 = dir.SqrLength();
  eng::Vec2 d = std::fabs(len2 - 1.0f) < 1e-6f ? dir : dir.Normalized();
  if (d.y >= kMinAimY) return d;
  const float side = std::sqrt(1.0f - kMinAimY * kMinAimY);
  return {d.x < 0 ? -side : side, kMinAimY};
}

// ---- board snapshot ----

void BoardSnapshot::Reset(eng::Vec2 cellOffset) {
  offset_ = cellOffset;
  bubbles_.clear();
  cells_.fill(0);
  max_row_ = 0;
  nbx_ = nby_ = 0;
  near_start_.clear();
  near_items_.clear();
}

void BoardSnapshot::AddBubble(const SeenBubble& b) {
  bubbles_.push_back(b);
  max_row_ = std::max(max_row_, b.row);
}

void BoardSnapshot::SetCell(int row, int col, bool occupied, bool passThrough, bool ghost) {
  if (!grid::IsValidPos(row, col)) return;
  unsigned char v = 0;
  if (occupied) v = static_cast<unsigned char>(kOcc | (passThrough ? kPass : 0) | (ghost ? kGhost : 0));
  cells_[Idx(row, col)] = v;
}

bool BoardSnapshot::Takeable(int row, int col) const {
  const unsigned char v = cells_[Idx(row, col)];
  return !(v & kOcc) || (v & kPass);
}

bool BoardSnapshot::EmptyOrGhost(int row, int col) const {
  const unsigned char v = cells_[Idx(row, col)];
  return !(v & kOcc) || (v & kGhost);
}

eng::Vec2 BoardSnapshot::CellCentre(int row, int col) const { return grid::CellPosition(row, col) + offset_; }

void BoardSnapshot::Finish() {
  near_start_.clear();
  near_items_.clear();
  if (bubbles_.empty()) {
    nbx_ = nby_ = 0;
    return;
  }
  double ymax = -std::numeric_limits<double>::infinity(), ymin = std::numeric_limits<double>::infinity();
  double xmax = -std::numeric_limits<double>::infinity(), xmin = std::numeric_limits<double>::infinity();
  for (const SeenBubble& b : bubbles_) {
    ymax = std::max(ymax, b.y);
    ymin = std::min(ymin, b.y);
    xmax = std::max(xmax, b.x);
    xmin = std::min(xmin, b.x);
  }
  span_ = {xmin, ymin, xmax, ymax};
  by0_ = ymax + kNearCellSize;
  nbx_ = kNearColumns;
  nby_ = static_cast<int>((by0_ - ymin) / kNearCellSize) + 2;
  auto cell = [&](const SeenBubble& b) {
    const int ix = std::clamp(static_cast<int>(std::floor((b.x - bx0_) / kNearCellSize)), 0, nbx_ - 1);
    const int iy = std::clamp(static_cast<int>(std::floor((by0_ - b.y) / kNearCellSize)), 0, nby_ - 1);
    return static_cast<size_t>(iy * nbx_ + ix);
  };
  // Counting sort, so each bucket lists its bubbles in board order.
  near_start_.assign(static_cast<size_t>(nbx_ * nby_) + 1, 0);
  for (const SeenBubble& b : bubbles_) ++near_start_[cell(b) + 1];
  for (size_t i = 1; i < near_start_.size(); ++i) near_start_[i] += near_start_[i - 1];
  near_items_.assign(bubbles_.size(), 0);
  std::vector<int> fill(near_start_.begin(), near_start_.end() - 1);
  for (size_t i = 0; i < bubbles_.size(); ++i)
    near_items_[static_cast<size_t>(fill[cell(bubbles_[i])]++)] = static_cast<int>(i);
}

void BoardSnapshot::Near(double x, double y, double reach, std::vector<int>& out) const {
  NearWindow window = kFreshWindow;
  Near(x, y, reach, out, window);
}

void BoardSnapshot::Near(double x, double y, double reach, std::vector<int>& out, NearWindow& window) const {
  // {0, -1, ...}: no buckets at all, never the window of a filled list.
  constexpr NearWindow kNone{0, -1, 0, -1};
  NearWindow w = kNone;
  // Most of a shot's flight is the climb below the board, where nothing is in reach.
  if (nbx_ != 0 && !(y + reach < span_[1] || y - reach > span_[3] || x + reach < span_[0] || x - reach > span_[2])) {
    w[0] = std::clamp(static_cast<int>(std::floor((x - reach - bx0_) / kNearCellSize)), 0, nbx_ - 1);
    w[1] = std::clamp(static_cast<int>(std::floor((x + reach - bx0_) / kNearCellSize)), 0, nbx_ - 1);
    w[2] = std::clamp(static_cast<int>(std::floor((by0_ - (y + reach)) / kNearCellSize)), 0, nby_ - 1);
    w[3] = std::clamp(static_cast<int>(std::floor((by0_ - (y - reach)) / kNearCellSize)), 0, nby_ - 1);
  }
  if (w == window && w != kNone) return;
  window = w;
  out.clear();
  if (w == kNone) return;
  const int x0 = w[0], x1 = w[1], y0 = w[2], y1 = w[3];
  for (int iy = y0; iy <= y1; ++iy)
    for (int ix = x0; ix <= x1; ++ix) {
      const size_t k = static_cast<size_t>(iy * nbx_ + ix);
      for (int j = near_start_[k]; j < near_start_[k + 1]; ++j) out.push_back(near_items_[static_cast<size_t>(j)]);
    }
  std::sort(out.begin(), out.end());
}

double ContactRadius(const BoardSnapshot::SeenBubble& b, double x) {
  const bool oddRow = b.row % 2 != 0;
  if (oddRow && ((x < -kEdgeX && b.col == 0) || (x > kEdgeX && b.col == 9))) return kEdgeContactRadius;
  return kContactRadius;
}

std::optional<Cell> AngleRuleCell(const BoardSnapshot& board, const BoardSnapshot::SeenBubble& hit, eng::Vec2 from) {
  const double a = std::atan2(hit.y - static_cast<double>(from.y), hit.x - static_cast<double>(from.x)) * 180.0 / kPi;
  const int r = hit.row, c = hit.col, odd = r % 2;
  Cell cand;
  if (a > -90 && a < 30) {
    cand = {r, c - 1};
  } else if (a >= 30 && a <= 90) {
    const int cc = c + odd - 1;
    cand = {r + 1, cc == -1 ? 0 : cc};
  } else if (a > 90 && a < 150) {
    cand = {r + 1, c + odd};
    if (!grid::IsValidPos(cand)) cand.col -= 1;
  } else {
    cand = {r, c + 1};
  }
  if (grid::IsValidPos(cand) && board.Takeable(cand.row, cand.col)) return cand;
  return std::nullopt;
}

namespace {

// The row-0 cell nearest to the point among those a shot may take.
void LandAtTop(const BoardSnapshot& board, double vx, double vy, Landing& out) {
  double best = std::numeric_limits<double>::infinity();
  for (int c = 0; c < grid::RowWidth(0); ++c) {
    if (!board.Takeable(0, c)) continue;
    const eng::Vec2 s = board.CellCentre(0, c);
    const double d = Dist(s.x, s.y, vx, vy);
    if (d < best) {
      best = d;
      out.row = 0;
      out.col = c;
    }
  }
  out.hitRow = out.hitCol = -1;
  out.hitBubble = -1;
}

}  // namespace

Landing PredictLanding(const BoardSnapshot& board, eng::Vec2 start, eng::Vec2 direction, const PredictOptions& opt) {
  Landing out;
  const eng::Vec2 dir = ClampAim(direction);
  out.direction = dir;
  const double dx = static_cast<double>(dir.x) / 10.0, dy = static_cast<double>(dir.y) / 10.0;
  const double top = board.topY();
  int maxSteps = opt.maxSteps;
  if (maxSteps <= 0) {
    // Twice the climb to the top row at the flattest aim the shot accepts: every accepted aim
    // gets there well before, so the limit only guards against a path that never would.
    const double climb = std::max(top - static_cast<double>(start.y), 1.0);
    maxSteps = 2 * static_cast<int>(std::ceil(climb / (kStep * kMinAimY))) + 10;
  }
  const double arrowTop = board.CellCentre(std::max(opt.lowestRow - 11, 0), 0).y;

  double px = start.x, py = start.y;
  // Before the first step the previous folded point is the start itself.
  P2 lastFolded{FoldX(px, opt.offsetStep), py};
  std::vector<int> near;
  near.reserve(16);
  BoardSnapshot::NearWindow window = BoardSnapshot::kFreshWindow;
  const auto& bubbles = board.bubbles();
  for (int step = 1; step <= maxSteps; ++step) {
    const P2 old = lastFolded;
    px += dx;
    py += dy;
    const double vx = FoldX(px, opt.offsetStep), vy = py;
    lastFolded = {vx, vy};
    out.steps = step;
    out.point = {static_cast<float>(vx), static_cast<float>(vy)};

    board.Near(vx, vy, kEdgeContactRadius, near, window);
    for (int i : near) {
      const BoardSnapshot::SeenBubble& b = bubbles[static_cast<size_t>(i)];
      if (!Within(b.x, b.y, vx, vy, ContactRadius(b, vx))) continue;
      if (opt.arrow) {
        if (px >= 3.4 || px <= -3.4 || vy >= arrowTop) {
          out.hitRow = b.row;
          out.hitCol = b.col;
          out.hitBubble = i;
          out.arrowStop = true;
          return out;
        }
        continue;
      }
      if (b.passThrough) continue;
      out.hitRow = b.row;
      out.hitCol = b.col;
      out.hitBubble = i;
      // Fallback: the free neighbour nearest to where the shot is (the folded point, the one
      // the contact was measured at); an earlier neighbour wins a tie.
      double best = std::numeric_limits<double>::infinity();
      for (const Cell& n : grid::Neighbours(b.row, b.col)) {
        if (!board.EmptyOrGhost(n.row, n.col)) continue;
        const eng::Vec2 s = board.CellCentre(n.row, n.col);
        const double d = Dist(s.x, s.y, vx, vy);
        if (d < best) {
          best = d;
          out.row = n.row;
          out.col = n.col;
        }
      }
      if (auto c = AngleRuleCell(board, b, {static_cast<float>(old.x), static_cast<float>(old.y)})) {
        out.row = c->row;
        out.col = c->col;
      }
      return out;
    }
    if (vy > top) {
      out.top = true;
      LandAtTop(board, vx, vy, out);
      return out;
    }
  }
  out.capped = true;
  out.top = true;
  LandAtTop(board, out.point.x, out.point.y, out);
  return out;
}

GuideTrace TraceGuide(const BoardSnapshot& list, eng::Vec2 start, eng::Vec2 direction, const GuideOptions& opt) {
  GuideTrace out;
  const double dx = static_cast<double>(direction.x), dy = static_cast<double>(direction.y);
  const double wall = opt.wallLimit > 0 ? opt.wallLimit : (4.5 - static_cast<double>(opt.offsetStep)) + 0.6;
  const double reach = opt.radius > 0 ? opt.radius : kEdgeContactRadius;
  P2 lastFolded{FoldX(start.x, opt.offsetStep), start.y};
  std::vector<int> near;
  near.reserve(16);
  BoardSnapshot::NearWindow window = BoardSnapshot::kFreshWindow;
  const auto& bubbles = list.bubbles();
  for (int i = 0; i < kGuideSteps; ++i) {
    const double px = start.x + (i + 1) * dx / 10.0, py = start.y + (i + 1) * dy / 10.0;
    const double vx = FoldX(px, opt.offsetStep), vy = py;
    const P2 old = lastFolded;
    lastFolded = {vx, vy};

    int contact = -1;
    bool atBubble = false;
    list.Near(vx, vy, reach, near, window);
    for (int k : near) {
      const BoardSnapshot::SeenBubble& b = bubbles[static_cast<size_t>(k)];
      const double r = opt.radius > 0 ? opt.radius : ContactRadius(b, vx);
      if (!Within(b.x, b.y, vx, vy, r)) continue;
      contact = k;
      if (!b.passThrough) atBubble = true;
    }
    const bool atWall = !opt.longLine && (px > wall || px < -wall);
    if (!atBubble && !atWall) {
      if (i % 5 == 0 && i / 5 < kGuideDots) {
        const double qx = px + dx / 100.0 * opt.phase, qy = py + dy / 100.0 * opt.phase;
        out.dots[static_cast<size_t>(i / 5)] = {static_cast<float>(FoldX(qx, opt.offsetStep)), static_cast<float>(qy)};
      }
      continue;
    }
    out.stopStep = i;
    out.atBubble = atBubble;
    out.contact = contact;
    out.stopPoint = {static_cast<float>(vx), static_cast<float>(vy)};
    if (atBubble && contact >= 0 && opt.longLine)
      out.tip = AngleRuleCell(list, bubbles[static_cast<size_t>(contact)],
                              {static_cast<float>(old.x), static_cast<float>(old.y)});
    // The dot nearest the end goes too, so the line never reaches into the bubble.
    out.visibleDots = std::max(0, (i - 1) / 5);
    return out;
  }
  out.visibleDots = kGuideDots;
  return out;
}

}  // namespace hexpop::shot
