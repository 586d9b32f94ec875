// EconomyPolicy: how a simulated player spends gems and gold and which advertisements it watches.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct EconomyPolicy
{
    enum class Spend
    {
        Cheapest,  // the cheapest affordable step, in each currency
        Guide,     // the first affordable step in the order the tutorial finger points
        HeroFirst, // gold to the weakest hero line; a world only once the gold covers it twice
    };

    std::string name;
    Spend spend = Spend::Cheapest;
    bool watchesFlyingReward = false; // the reward that crosses the screen every minute
    bool watchesRowAds = false;       // a free step for an advertisement on a line it cannot afford

    // greedy, guide, hero, noads, offers.
    static std::vector<EconomyPolicy> All();
    static std::optional<EconomyPolicy> Named(const std::string& name);
};
