#pragma once
// Adverts: rewarded videos and where their reward goes, the daily video rewards, the banner and
// the interstitials.
//
// A rewarded video is asked for one use; its reward goes back to that use only, once:
//   InGameButton  the +5 button of the play screen (the play layer adds the shots)
//   ContinueOffer the continue offer after the last shot (its panel adds the shots)
//   FreeVideo     the free-video ladder of "videoReward": row "DB_VideoIndex" (1..9, then 1
//                 again), after which the next video waits "itime" seconds ("DB_VideoNextTime")
// In demo mode ("demoAd" = "y") every video succeeds after 0.1 s of real time without showing
// anything; the cooldown and the daily limits hold all the same.
#include <functional>
#include <string>

namespace hexpop {

enum class VideoUse { InGameButton, ContinueOffer, FreeVideo, Life };

class Adverts {
 public:
  using Done = std::function<void(bool rewarded)>;

  // Asks for a video; `done` gets true once, when its reward arrives, or false when no video can
  // be shown now (the not-ready toast says why) or the free video's cooldown has not passed. A
  // new request replaces one still waiting (its `done` gets false).
  void ShowRewardedVideo(VideoUse use, Done done);
  // Whether a video can be shown: one is loaded, or demo mode.
  bool HasVideo() const;
  // The free video is offered: its cooldown has passed and a video can be shown.
  bool FreeVideoReady() const;
  // The host's end of a video ("ReturnVideoHG", "onAdRewarded"): the reward, routed by use.
  void VideoRewarded();
  // The video ended without a reward (closed early, failed to load).
  void VideoFailed();

  // Daily video rewards: a life, at most 5 a day; a 6 % chance of a booster of kind 1, at most
  // 2 a day and then 3 hours apart. True when the reward counted.
  bool LoveAward();
  // Whether a video life may still be taken today.
  bool LoveAwardAvailable() const;
  bool SkillAward();
  static constexpr int kLoveAwardsPerDay = 5, kSkillAwardsPerDay = 2, kSkillAwardCooldown = 10800;

  // The banner: shown unless adverts were bought away ("IsClearAd" = 1, "No_Ads" = 1) or this
  // host shows no adverts; the map hides it.
  void ShowBanner();
  void HideBanner();
  bool bannerShown() const { return bannerShown_; }
  // The interstitial at a win sequence and when the lose panel opens: when one is loaded and
  // adverts were not bought away ("No_Ads"; "IsClearAd" keeps only the banner away).
  void ShowInterstitial();
  // Loads the adverts this host offers (at start and after each one is used).
  void LoadAll();

  bool waiting() const { return static_cast<bool>(done_); }

 private:
  void GrantFreeVideo();
  VideoUse use_ = VideoUse::InGameButton;
  Done done_;
  bool bannerShown_ = false;
  int serial_ = 0;  // tells a demo video's late end from the next one's
};

}  // namespace hexpop
