#include "board/grid.h"

namespace hexpop::grid {

eng::Vec2 CellPosition(int row, int col) {
  // Kept in the pixel units the board was laid out in, divided down at the end, so the
  // positions come out bit-for-bit the same as the layout's.
  const float x = (32.0f * static_cast<float>(row % 2) + 64.0f * static_cast<float>(col) + 32.0f - 352.0f) / 100.0f;
  const float y = (-2.0f * static_cast<float>(row) * 32.0f * kRowFactor + 640.0f - 32.0f) / 100.0f;
  return {x, y};
}

std::array<Cell, 6> RawNeighbours(int r, int c) {
  const int other = (r % 2 != 0) ? c + 1 : c - 1;
  return {{{r, c - 1}, {r, c + 1}, {r - 1, c}, {r + 1, c}, {r - 1, other}, {r + 1, other}}};
}

std::vector<Cell> Neighbours(int r, int c) {
  std::vector<Cell> out;
  if (!IsValidPos(r, c)) return out;
  out.reserve(6);
  for (const Cell& n : RawNeighbours(r, c))
    if (IsValidPos(n)) out.push_back(n);
  return out;
}

eng::Vec3 CurveMidpoint(eng::Vec3 start, eng::Vec3 end, float r, bool left) {
  const float mx = (start.x + end.x) / 2, my = (start.y + end.y) / 2;
  const float dx = mx - start.x, dy = my - start.y;
  if (left) return {mx - dy / r, my + dx / r, 0};
  return {mx + dy / r, my - dx / r, 0};
}

}  // namespace hexpop::grid
