// ADTimeMgr: the game-wide timers: rewarded boosts, tap speed-up, flying reward, gold enemy and the hero's
// skill.
#pragma once

#include "core/BroadcastCallBack.h"
#include "core/Singleton.h"
#include "core/Subscriptions.h"
#include "model/ADType.h"

#include <cstdint>
#include <string_view>

// The two rewards the player watched a break for, the speed boost and double income, keep their
// seconds left in the save (with the moment they were written) so that a restart resumes them; the
// time away counts against them as play would have, and a clock moved backwards gives nothing extra.
// The other timers are not saved: a restart begins with the skill at the start of its cooldown. Every
// timer runs on the frame time without the speed multiplier, and all of them stand still while the
// hero upgrade window holds the board.
class ADTimeMgr : public Singleton<ADTimeMgr>
{
public:
    using Args = BroadcastCallBack::Args;

    static constexpr double MAX_DOUBLEINCOME_TIME = 300.0;
    static constexpr float MAX_BOOST_TIME = 300.0f;
    static constexpr float MAX_SHOW_FLY_TIME = 60.0f;
    static constexpr float MAX_ADUNLOCK_TIME = 30.0f;
    static constexpr float MAX_SKILL_TIME = 60.0f;
    static constexpr float USE_SKILL_TIME = 15.0f;
    static constexpr float MAX_GOLD_TIME = 30.0f;
    static constexpr float MAX_CLICK_ACC_TIME = 1.0f;
    static constexpr float Gravity = -9.81f;
    // Seconds left (a double as save text, "0" when not running) and the stamp they were written at.
    static constexpr std::string_view BOOST_LEFT_KEY = "BoostTimeLeft";
    static constexpr std::string_view BOOST_DATE_KEY = "BoostTimeDate";
    static constexpr std::string_view INCOME_LEFT_KEY = "DoubleIncomeTimeLeft";
    static constexpr std::string_view INCOME_DATE_KEY = "DoubleIncomeTimeDate";

    // Registers the handlers; the skill starts its cooldown; saved rewards resume.
    void Init();
    void InitMsg();
    // Unregisters the handlers and returns every timer to its state before Init.
    void Clear();
    void ClearMsg();
    void Update();

    // The speed multiplier: 1, 2 with the boost or a recent tap, 4 with both.
    float GetBoost() const;
    // The payment multiplier: 2 during double income, else 1.
    float GetProfit() const;
    // Whole seconds left of a running boost (Boost or DoubleProfit), 0 for any other kind.
    int GetTime(ADType type) const;

    // A short tap on the board: two seconds' worth of board for one second.
    void Click();
    // Gravity follows the speed multiplier.
    void FreshGravity() const;

    void UseSkill();
    // The hero died during the skill: the cooldown starts again, without a FreshSkill message.
    void ResetSkill();
    // The filled fraction of the skill's current phase.
    float GetSkillTime() const;
    // The skill may be used straight away only while its clock stands exactly at the cooldown's start.
    bool CanUseSkillCheck() const;

    // Writes the seconds left of both rewards (heartbeat, quit, focus loss).
    void SaveTimers() const;
    // pause: the game goes away (the timers are saved); !pause: it is back after `away` seconds,
    // which the rewards lose as they would have while playing.
    void OnPause(bool pause, int64_t away);

    void OnGoldDie();
    void OnWorldUpgrade();

    bool IsShowFly() const { return m_IsShowFly; }
    void SetIsShowFly(bool value) { m_IsShowFly = value; }
    bool ClickAcc() const { return m_ClickAcc; }
    void SetClickAcc(bool value) { m_ClickAcc = value; }

    // Message handlers.
    void OnStartADTime(const Args& o);
    void OnHideFlyReward(const Args& o);

    bool DoubleIncome = false;
    bool Boost = false;
    double incomeTime = 0.0;
    float BoostTime = 0.0f;
    float curShowFlyTime = 0.0f;
    float curADUnlockTime = 0.0f;
    float curClickAccTime = 0.0f;
    float ClickAccMul = 2.0f;
    bool IsUseSkill = false;
    float curSkillTime = 0.0f;
    bool IsSkillReady = false;
    float curGoldTime = 0.0f;
    bool hasShowGold = false;

private:
    friend class Singleton<ADTimeMgr>;
    ADTimeMgr() = default;

    void UpdateDoubleIncome(float dt);
    void UpdateBoost(float dt);
    void UpdateFlyTime(float dt);
    void UpdateClickAcc(float dt);
    void UpdateSkill(float dt);
    void UpdateGoldTime(float dt);
    void FreshBoostView() const;
    void StartBoost(float seconds);
    void StartDoubleIncome(double seconds);
    // Seconds left of a saved reward after the time away; 0 when none, expired or unreadable.
    static double RestoreLeft(std::string_view leftKey, std::string_view dateKey, int64_t now);
    static void SaveLeft(std::string_view leftKey, std::string_view dateKey, double left, int64_t now);

    bool m_IsShowFly = false;
    bool m_ClickAcc = false;

    Subscriptions subscriptions;
};
