#include "data/store_keys.h"

#include "data/store.h"

namespace hexpop {
namespace {

constexpr KeyKind I = KeyKind::Int;
constexpr KeyKind F = KeyKind::Float;
constexpr KeyKind S = KeyKind::String;

StoreKey K(std::string_view n, KeyKind k = I, int32_t def = 0) { return {n, k, def, false, false}; }
StoreKey Fam(std::string_view n, KeyKind k = I, int32_t def = 0) { return {n, k, def, true, false}; }
StoreKey Bare(std::string_view n, KeyKind k = I, bool family = false) { return {n, k, 0, family, true}; }

}  // namespace

const std::vector<StoreKey>& StoreKeys() {
  static const std::vector<StoreKey> keys = {
      // Core progress, lives, money and switches.
      K("DB_iNowPassLevelID"),
      K("DB_iNowMapID"),
      Fam("DB_LevelStar_"),
      Fam("DB_LevelScore_"),
      Fam("DB_LevelReward_"),
      Fam("DB_MapReward"),
      K("DB_First_Reward"),
      Fam("DB_Level"),
      K("DB_LoveCount", I, -1),
      K("DB_FullLoveTime"),
      K("DB_LoveInfinite"),
      K("DB_LoveInfiniteLength"),
      K("DB_LivesClockSeen"),
      K("DB_LivesClockAhead"),
      K("DB_GOLD"),
      K("DB_GB"),
      K("DB_PayGOLDCount", F),
      Fam("DB_Skill_Count_"),
      Fam("DB_Skill_Count_Time_", S),
      Fam("DB_Skill_Select_"),
      Fam("DB_Skill_SelectNew_"),
      Fam("DB_SkillOpen_"),
      K("DB_MusicSwitch", I, 1),
      K("DB_SoundSwitch", I, 1),
      K("DB_Language", S),
      Fam("DB_TaskCount"),
      Fam("DB_TaskCount1"),
      K("sRandomUserID", S),
      K("UserLevelScore", I, 100),
      Fam("UserLevelGamelose"),
      K("UseAdded"),
      K("LoginGameTime"),
      K("DB_VideoIndex", I, 1),
      K("DB_VideoNextTime"),
      K("DB_PlayAdShowMax", I, 10),
      K("DB_iqiandao7Count", I, 1),
      K("DB_FirstLoginGame"),
      K("DB_FirstLoginMap"),
      K("DB_FirstLoginGameLoadCloud"),
      // Where the network day comes from: empty = the device clock.
      K("DB_TimeServerUrl", S),
      // The damaged store file the player has been told about.
      K("DB_StoreRecoveryTold", S),
      // Lives and friends.
      K("DB_SetShowLoveTime1"),
      K("DB_SetShowLoveTime2"),
      Fam("DB_ShowLoveAd"),
      Fam("DB_iDaySendLives"),
      Fam("DB_LoveList_", S),
      // Shop, packs and payments.
      K("DB_CHONGZHI"),
      K("DB_DoublePay"),
      K("DB_SHOUCHONGLIBAO"),
      K("DB_XINSHOULIBAO"),
      K("DB_PayLastTime"),
      Fam("DB_BuyDaojuRecording"),
      K("DB_RDaojuGB"),
      K("DB_RDaojuList", S),
      K("DB_RDaojuList_Time"),
      Fam("DB_ResDaoju"),
      Fam("DB_UseDaoju", I, 1),
      K("DB_NextLb1"),
      K("DB_NextLb2"),
      K("First_Pay"),
      Fam("DB_SaleAd3_Count"),
      Fam("DB_SaleAd3_ID"),
      Fam("DB_iNowDaySaleAd3"),
      Fam("DB_iNowDaySaleAd3Res"),
      K("DB_Vip7"),
      K("DB_NowDayCheckVip7"),
      Fam("DB_RewardCheckVip7"),
      K("DB_VexaUpFaceBookVip7"),
      Fam("PAY"),
      Fam("PayDay"),
      K("SaleAdUILoginReward"),
      K("FirstBuyBubble"),
      K("BUFAPay"),
      Fam("iMoneyLog"),
      // Adverts.
      K("DB_AdCount"),
      K("DB_OpenADReward_Home"),
      K("DB_OpenADReward_Lose"),
      K("DB_OpenADReward_Play"),
      K("DB_PlayAdShow"),
      K("DB_PlayAdShow6"),
      K("DB_CloseAdShow"),
      K("DB_CloseAdShow6"),
      K("DB_ShowSkillaward"),
      K("DB_ShowSkillawardCD"),
      K("DB_showBannerHGTime"),
      K("DB_showBannerHGTimeHouTai"),
      K("DB_boppoAd"),
      K("DB_boppoAdOldNumb"),
      K("DB_InitFistLoginGameDayOppoAd"),
      K("DB_InitFistLoginAd1"),
      K("DB_ADFreeLevel"),
      K("hasAD"),
      K("GooglePayfreeAD"),
      // Daily sign-in.
      K("DB_Sign7"),
      K("DB_Sign7State"),
      Fam("DB_SignOK7"),
      Fam("DB_SignOKDay1"),
      Fam("DB_SignOK32Day1"),
      Fam("DB_Sign31", S),
      Fam("DB_SignRewardDay31"),
      K("DB_FirstSign7"),
      K("DB_FistLoginSignRewardDay"),
      Fam("DB_iqiandao7"),
      K("DB_qiandaoone"),
      K("DB_GGQianDao"),
      Fam("DB_GGQianDaoBooL"),
      K("DB_GGQianDaoCount"),
      K("DB_GGQianDaoLatestDay", S),
      Fam("DB_LQJL_"),
      Fam("DB_YJQD_"),
      K("DB_SigninUIClose"),
      Fam("DB_ToDayFirstLogin"),
      K("ToDayAutoSingnin"),
      // The latest day each sign-in paid out and the most calendar days seen: a clock set back
      // pays nothing again.
      K("DB_SignLatestDay7", S),
      K("DB_SignLatestDay31", S),
      K("DB_SignCalendarDays"),
      // Lottery wheel.
      K("DB_LvyeZhuanpan"),
      Fam("DB_ZhuanpanClickCount"),
      K("DB_ZhuanpanOldData", S),
      K("DB_ZhuanpansResultList", S),
      K("DB_ZhuanpanClickDay", S),
      // Tasks.
      K("DB_TaskList", S),
      K("DB_TaskOver"),
      Fam("DB_NewTask1_1"),
      Fam("DB_NewTask1_2"),
      K("DB_NewTaskReward"),
      K("DB_NewTask1UIObjState"),
      K("DB_NewTask1SeenTime"),
      K("DB_iDownGangCount"),
      K("DB_iKillBubbleCount"),
      // Flower garden.
      K("DB_HuaBiCount"),
      K("DB_HuaFeiCount"),
      K("DB_HuaFeiliaoDouble"),
      K("DB_HuaFeiStarTime"),
      K("DB_HuaShuiCount"),
      K("DB_HuaShuiStarTime"),
      K("DB_HuaPayLastTime"),
      K("DB_NowHuaID"),
      K("DB_NowHuaRandID"),
      K("DB_NowHua_PaiID"),
      K("DB_NowHuangChong"),
      K("DB_NowHuangChongCount"),
      K("DB_ShowGuideChong"),
      K("DB_iFirstZhanBu"),
      K("DB_iFirstZhanBuDay"),
      K("DB_ihuastate1", F),
      Bare("Huajieduan"),
      Bare("HuajieduanOk"),
      Bare("iHuaShuiCount1"),
      Bare("iHuaFeiCount1"),
      Bare("iFeiliaoDoubleiTimeShui"),
      Bare("iFeiliaoDoubleiTimeFei"),
      Bare("HuaID_", I, true),
      Bare("iinitjiankang"),
      Bare("HuangchongbossFirst"),
      // Time-based rewards and map offers.
      K("DB_24hReward"),
      K("DB_24hRewardTime"),
      Fam("DB_zaixian_"),
      Fam("DB_zaixian_lingqu_"),
      Fam("DB_zaixian_start_hour"),
      Fam("DB_zaixian_start_minute"),
      Fam("DB_zaixian_start_Second"),
      // Guides and first-time events.
      K("DB_BossGuide"),
      K("DB_ClickGuideBy_16"),
      K("DB_ClickGuideBy_28"),
      K("DB_ClickGuideBy_56"),
      Fam("DB_iMaxGuide_"),
      Fam("DB_iMaxGuideReward_"),
      K("DB_bForced_guidance1"),
      K("DB_FirstInHuangchong"),
      K("DB_FirstInHuangchong1"),
      K("DB_StarMapReward"),
      K("DB_ShowScoreLastTime"),
      // Social, cloud and rating.
      K("DB_FaceBookID", S),
      K("DB_FacebookLogin"),
      K("DB_FaceBookLoginAward25"),
      K("DB_FaceBookShareAward25"),
      K("DB_LogCompletedRegistrationEvent"),
      Fam("DB_InviteFriend_"),
      K("DB_DYCYQ"),
      K("DB_TLHDYH"),
      K("DB_CFTC"),
      K("DB_GoogleID", S),
      K("DB_Google_Score"),
      K("DB_bHaoping"),
      K("DBPushState"),
      // Analytics.
      K("DB_aliLogAllDiamond"),
      K("DB_aliLogAllGold"),
      K("DB_aliLogAllMoney", F),
      K("DB_freeUseSkill", S),  // comma lists of booster kinds
      K("DB_payUseSkill", S),
      K("init_value"),
      K("init_vTemp1"),
      K("init_time"),
      K("init_NewUser"),
      K("ogt"),
      Fam("firstlogin"),
      // Start-up and settings.
      K("DB_FirstLanguage"),
      K("DB_FirstLanguage2"),
      K("DB_AgreeServer"),
      K("DB_MACCODE", S),
      K("DB_HideSettingBtnUI"),
      K("DB_newUser1218"),
      K("DB_NewUser50"),
      K("DB_ThisLoginEnterGame"),
      K("DB_ThisLoginPlay"),
      Fam("DB_ToDayGetBubble"),
      K("DB_InitFistLoginGameDay"),
      K("DB_InitFistLoginGameDayT", S),
      Fam("DB_DareCount"),
      Fam("DB_DareRewarded"),
      Fam("NowBuyBubbleUIPanel"),
      // The level attempt (one per start) and the last attempt whose win was granted.
      K("DB_LevelAttempt"),
      K("DB_WinGrantedAttempt"),
      // The last attempt whose boss reward was granted, and what it granted (shown again).
      K("DB_BossRewardAttempt"),
      K("DB_BossRewardPrizes", S),
      // The host bridge's own keys, stored under their bare names.
      Bare("payId", S),
      Bare("payCode", S),
      Bare("payName", S),
      Bare("_productId", S),
      Bare("No_Ads"),
      Bare("__last_time__", S),
      Bare("r_amount", F),
      Bare("IsClearAd"),
  };
  return keys;
}

const StoreKey* FindStoreKey(std::string_view key) {
  const StoreKey* best = nullptr;
  for (const auto& k : StoreKeys()) {
    if (k.name == key) return &k;
    if (k.family && key.starts_with(k.name) && (!best || k.name.size() > best->name.size())) best = &k;
  }
  return best;
}

int32_t ProfileInt(std::string_view key) {
  const StoreKey* k = FindStoreKey(key);
  const int32_t def = k && k->kind == KeyKind::Int ? k->intDefault : 0;
  return k && k->unprefixed ? Store().GetInt(key, def) : GetKeyInt(key, def);
}

}  // namespace hexpop
