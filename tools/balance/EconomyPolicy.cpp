#include "EconomyPolicy.h"

std::vector<EconomyPolicy> EconomyPolicy::All()
{
    // A casual player takes the flying reward now and then; "noads" never does, "offers" takes all.
    return {
        {"greedy", Spend::Cheapest, true, false}, {"guide", Spend::Guide, true, false},
        {"hero", Spend::HeroFirst, true, false},  {"noads", Spend::Cheapest, false, false},
        {"offers", Spend::Cheapest, true, true},
    };
}

std::optional<EconomyPolicy> EconomyPolicy::Named(const std::string& name)
{
    for (const EconomyPolicy& policy : All())
    {
        if (policy.name == name)
        {
            return policy;
        }
    }
    return std::nullopt;
}
