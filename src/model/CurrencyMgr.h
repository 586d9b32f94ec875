// CurrencyMgr: the player's gold and gem balances, saved and announced on every change.
#pragma once

#include "core/Singleton.h"
#include "model/CurrencyType.h"

#include <string>
#include <string_view>

class CurrencyMgr : public Singleton<CurrencyMgr>
{
public:
    static constexpr std::string_view GOLD = "Gold";
    static constexpr std::string_view Gem_KEY = "Gem";

    // Reads both balances from the save; sends nothing.
    void Init();
    void Clear() {}

    double Gold() const { return m_gold; }
    // Saves the balance as text, then sends GoldChange [balance].
    void SetGold(double value);
    double Gem() const { return m_Gem; }
    // Gems are whole: the value is rounded half to even, saved, then GemChange [] is sent.
    void SetGem(double value);

    // Earnings: the balance and the world manager's earnings counter both grow by value.
    void AddCash(double value);
    // The balance is made whole, the earnings counter takes the exact value.
    void AddGem(double value);

    // Whether the balance of `currency` covers `price`; when it does not, logs a warning naming
    // `what` was refused. Every paid purchase asks this first and changes nothing on false.
    bool CanPay(CurrencyType currency, double price, std::string_view what) const;

    // The saved text of gold and of the earnings counters: the shortest digits that read back as
    // the same double, written plainly ("1234.5", "100000000000000") or, from 10^15 up and below
    // 10^-4, with an exponent ("1E+15", "1.5E-07").
    static std::string GoldText(double value);
    // The whole-number text of a gem balance ("1000000", never an exponent).
    static std::string GemText(double value);

private:
    friend class Singleton<CurrencyMgr>;
    CurrencyMgr() = default;

    double m_gold = 0.0;
    double m_Gem = 0.0;
};
