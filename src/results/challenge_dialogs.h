#pragma once
// The daily challenge's dialogs, on the older dialog system: the start dialog "DareUI" (opened
// from the map's challenge button) and the two result dialogs "DareWinUI" and "DareLoseUI". A
// challenge is four stages drawn from 1-14 (levels 10001-10014); two a day, the first free and
// the second for 50 diamonds. The rating prompt "RateUsUI" that may come before a win's
// presentation is here too, with the routes the older flows name: "BuyGoldUI" (the shop on its
// diamond tab) and "WinUI" (the win presentation).
#include <utility>
#include <vector>

#include "app/dialog_manager.h"

namespace eng {
class Random;
}

namespace hexpop {

inline constexpr int kChallengePrice = 50;
inline constexpr int kChallengesPerDay = 2;

// Challenges started today ("DB_DareCount" + day).
int ChallengesStartedToday();
// Whether the next challenge of today is the free one.
bool NextChallengeFree();
// Draws four distinct stages, counts the challenge for the day (paying for it unless it is the
// day's first) and enters its first stage. False (nothing changed) when it can't be paid or the
// day's two are spent.
bool StartChallenge();

class ChallengeStartDialog : public Dialog {
 public:
  void OnStartButton();
  void OnCloseButton();
};

class ChallengeResultDialog : public Dialog {
 public:
  // The rewards (id, count) for the stages cleared, in the won or the lost dialog.
  static std::vector<std::pair<int, int>> Rewards(int stages, bool won, eng::Random& random);
  // Another challenge, the shop when the diamonds are short, or the map after the day's two.
  void OnEnterButton();
  // Back to the map.
  void OnCloseButton();
  bool won = false;
  // What the dialog showed and granted.
  std::vector<std::pair<int, int>> rewards;
  bool granted = false;
};

class RatingDialog : public Dialog {
 public:
  // Stores that the player was asked, opens the store page and closes.
  void OnRateButton();
  void OnCloseButton();
};

// Whether a win goes to the rating prompt first: levels 7 and the multiples of 20 won with three
// stars, when the player has never been asked.
bool RatingDueForWin(int level, int stars);

// Registers the dialogs, the routes and the gates' answers with the dialog manager.
void RegisterChallengeDialogs();

}  // namespace hexpop
