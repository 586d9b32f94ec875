/*
 * Keeps the gold and gem balances in memory and mirrors each change to the save. Earnings go
 * through the same two setters as direct changes: memory first, then the saved text, then the
 * message, so the new balance is stored before it is announced. The payment check only reads, and
 * the text functions build the saved form.
 */
#include "model/CurrencyMgr.h"

#include "core/Send.h"
#include "data/LocalSave.h"
#include "data/SaveNumber.h"
#include "model/WorldMgr.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

void CurrencyMgr::Init()
{
    m_gold = LocalSave::GetAmount(GOLD);
    m_Gem = LocalSave::GetAmount(Gem_KEY);
}

void CurrencyMgr::SetGold(double value)
{
    m_gold = value;
    LocalSave::SetString(GOLD, GoldText(m_gold));
    Send::SendMsg(SendType::GoldChange, {m_gold});
}

void CurrencyMgr::SetGem(double value)
{
    // nearbyint follows the default rounding mode, half to even; + 0.0 turns -0 into 0.
    m_Gem = std::nearbyint(value) + 0.0;
    LocalSave::SetString(Gem_KEY, GemText(m_Gem));
    Send::SendMsg(SendType::GemChange);
}

void CurrencyMgr::AddCash(double value)
{
    // GoldChange is sent from inside SetGold, before the earnings counter grows.
    SetGold(m_gold + value);
    WorldMgr& worlds = WorldMgr::Instance();
    worlds.SetEarnCoin(worlds.EarnCoin() + value);
}

void CurrencyMgr::AddGem(double value)
{
    // With 10 gems, adding 2.5 rounds 12.5 to a balance of 12, while the counter still grows by
    // 2.5.
    SetGem(m_Gem + value);
    WorldMgr& worlds = WorldMgr::Instance();
    worlds.SetEarnGem(worlds.EarnGem() + value);
}

bool CurrencyMgr::CanPay(CurrencyType currency, double price, std::string_view what) const
{
    // Any currency other than Cash, Diamond included, is checked against the gems.
    const double balance = currency == CurrencyType::Cash ? m_gold : m_Gem;
    // Written so that a NaN price or balance is refused too.
    if (price <= balance)
    {
        return true;
    }
    Log::Warning(fmt::format("Purchase refused: {} costs {} {}, the balance is {}", what, price,
                             currency == CurrencyType::Cash ? "gold" : "gems", balance));
    return false;
}

std::string CurrencyMgr::GemText(double value)
{
    // The largest finite double has 309 digits before the point, so a whole number and its sign
    // fit.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::nearbyint(value) + 0.0, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

std::string CurrencyMgr::GoldText(double value)
{
    if (std::isnan(value))
    {
        return "NaN";
    }
    if (std::isinf(value))
    {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    // Negative zero compares equal too, so it is never written as "-0".
    if (value == 0.0)
    {
        return "0";
    }
    char buffer[64];
    // Shortest round-trip digits, "d.ddde+XX": the exponent decides the layout.
    const auto sci = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<size_t>(sci.ptr - buffer));
    const size_t e = text.find('e');
    // The copy gives atoi its terminating null; "+15" reads as 15 and "-07" as -7.
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    if (exponent >= 15 || exponent < -4)
    {
        // The sign and the two-digit padding are rebuilt by hand: 2.5e-05 becomes "2.5E-05".
        const int magnitude = std::abs(exponent);
        return std::string(text.substr(0, e)) + (exponent < 0 ? "E-" : "E+") + (magnitude < 10 ? "0" : "") +
               std::to_string(magnitude);
    }
    const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, fixed.ptr);
}
