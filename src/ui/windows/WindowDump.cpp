/*
 * Turns the live state of two windows into JSON by reading their controls, so the dump holds the
 * texts, colours and visibility of the interface, not the model's numbers. Write looks each window
 * up without creating it and passes it to its own state function. The small helpers above those
 * functions turn a missing control into false or an empty string, so most gaps in a layout show up
 * as plain values.
 */
#include "ui/windows/WindowDump.h"

#include "ui/framework/WindowMgr.h"
#include "ui/windows/HeroUpgradeWindow/HeroUpgradePanel.h"
#include "ui/windows/HeroUpgradeWindow/HeroUpgradeWindow.h"
#include "ui/windows/MainWindow/MainWindow.h"
#include "ui/windows/MainWindow/UpgradeItem.h"
#include "ui/windows/MainWindow/UpgradePanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <string>

namespace
{
const char* StateName(UpgradeState state)
{
    return state == UpgradeState::AD ? "AD" : "Normal";
}

// Asks for activity in the hierarchy, so a control under a hidden parent counts as not shown even
// if its own node is active.
bool Shown(const Component* component)
{
    return component && component->gameObject()->activeInHierarchy();
}

bool Shown(const GameObject* node)
{
    return node && node->activeInHierarchy();
}

std::string TextOf(const Text* label)
{
    return label ? label->text() : std::string();
}

std::string HexOf(const Text* label)
{
    if (!label)
    {
        return {};
    }
    // Channels run from 0 to 1 and are rounded to the nearest byte: 0.5 gives 127.5, plus 0.5 is
    // 128, written as 80. Alpha is left out. The buffer fits exactly the hash sign, six digits and
    // the closing zero; snprintf cuts off anything longer.
    const Color c = label->color();
    char out[8];
    std::snprintf(out, sizeof(out), "#%02X%02X%02X", static_cast<int>(c.r * 255.0f + 0.5f),
                  static_cast<int>(c.g * 255.0f + 0.5f), static_cast<int>(c.b * 255.0f + 0.5f));
    return out;
}

// The window only if it was made already: reading Instance() would make it.
template <class T> T* Existing(const std::string& name)
{
    const auto found = WindowMgr::Instance().allList.find(name);
    // An entry of another type gives null through the cast, so the dump reports it just like a
    // window that was never made.
    return found == WindowMgr::Instance().allList.end() ? nullptr : dynamic_cast<T*>(found->second.Get());
}

nlohmann::json MainWindowState(MainWindow& window)
{
    nlohmann::json out;
    out["open"] = window.hasOpen;
    out["gold"] = TextOf(window.Ctrl().txtMoney);
    out["gem"] = TextOf(window.Ctrl().txtGem);
    out["land"] = TextOf(window.Ctrl().txtNum);
    out["landFill"] = window.Ctrl().imgFill ? window.Ctrl().imgFill->fillAmount() : 0.0f;
    out["topBar"] = Shown(window.Ctrl().moneyBG);
    out["timePanel"] = Shown(window.Ctrl().timeBG);
    out["mapButton"] = Shown(window.Ctrl().btnMap);
    out["heroButton"] = Shown(window.Ctrl().btnUpgrade);
    out["heroTip"] = Shown(window.Ctrl().tip);
    out["skillButton"] = Shown(window.Ctrl().btnSkill);
    // Separate from skillButton: this reads the component's own enabled flag, which can be off
    // while the button is still visible.
    out["skillEnabled"] = window.Ctrl().btnSkill && window.Ctrl().btnSkill->enabled();
    out["skillFill"] = window.Ctrl().imgProgress ? window.Ctrl().imgProgress->fillAmount() : 0.0f;
    nlohmann::json finger;
    finger["shown"] = window.FingerShown();
    finger["upgradeType"] = std::string(UpgradeTypeName(window.FingerUpgradeType()));
    // The finger's target is taken to be the node it hangs under, so the path names that parent.
    // Without a finger or a parent the target is an empty string.
    Transform* parent = window.Ctrl().Finger ? window.Ctrl().Finger->transform()->parent() : nullptr;
    finger["target"] = parent ? parent->Path() : std::string();
    out["finger"] = finger;
    // Starts as an explicit object, because a default json value is null and an empty dictionary
    // would then be dumped as null instead of {}.
    nlohmann::json items = nlohmann::json::object();
    for (const auto& [type, item] : window.Ctrl().upgradePanel->upgradeDic)
    {
        nlohmann::json line;
        line["shown"] = Shown(item->go);
        line["price"] = TextOf(item->txtMoney);
        line["priceColor"] = HexOf(item->txtMoney);
        // A missing button reads as not interactable, the same as a disabled one.
        line["interactable"] = item->btnUpgrade && item->btnUpgrade->interactable();
        line["lock"] = Shown(item->imgLock);
        line["moneyLock"] = Shown(item->imgMoneyLock);
        line["adButton"] = Shown(item->btnAD);
        line["state"] = StateName(item->state);
        line["hasClick"] = item->HasClick;
        line["max"] = item->isUnlockFinish;
        items[std::string(UpgradeTypeName(type))] = line;
    }
    out["items"] = items;
    return out;
}

nlohmann::json HeroWindowState(HeroUpgradeWindow& window)
{
    nlohmann::json out;
    out["open"] = window.hasOpen;
    out["gold"] = TextOf(window.txtCoin);
    out["gem"] = TextOf(window.txtGem);
    nlohmann::json rows = nlohmann::json::object();
    for (const auto& [type, row] : window.upgradeDic)
    {
        nlohmann::json line;
        line["shown"] = Shown(row->go);
        line["level"] = TextOf(row->txtLevel);
        line["value"] = TextOf(row->txtPreValue);
        line["next"] = TextOf(row->txtCurValue);
        line["price"] = TextOf(row->txtMoney);
        line["priceColor"] = HexOf(row->txtMoney);
        line["interactable"] = row->btnUpgrade && row->btnUpgrade->interactable();
        line["lock"] = Shown(row->imgLock);
        line["adButton"] = Shown(row->btnAD);
        line["state"] = StateName(row->state);
        line["hasClick"] = row->HasClick;
        rows[std::string(UpgradeTypeName(type))] = line;
    }
    out["rows"] = rows;
    // Per line, the indexes of the variants shown; for Health, the armour slots shown.
    nlohmann::json equipment = nlohmann::json::object();
    for (const auto& [type, variants] : window.equipDic)
    {
        // An explicit array, so a line with nothing shown gives [] and not null.
        nlohmann::json shown = nlohmann::json::array();
        for (size_t i = 0; i < variants.size(); ++i)
        {
            // Looks at the node's own flag, unlike Shown, so the chosen variants are listed even
            // while the window itself is hidden. With variants 0 and 2 active the result is [0,2].
            if (variants[i]->gameObject()->activeSelf())
            {
                shown.push_back(static_cast<int>(i));
            }
        }
        equipment[std::string(UpgradeTypeName(type))] = shown;
    }
    out["equipment"] = equipment;
    return out;
}
} // namespace

void WindowDump::Write(nlohmann::json& dump)
{
    MainWindow* main = Existing<MainWindow>("MainWindow");
    // Only the missing case carries a "created" key; a window that exists is recognised by its
    // "open" key and the fields after it.
    dump["mainWindow"] = main ? MainWindowState(*main) : nlohmann::json{{"created", false}};
    HeroUpgradeWindow* hero = Existing<HeroUpgradeWindow>("HeroUpgradeWindow");
    dump["heroWindow"] = hero ? HeroWindowState(*hero) : nlohmann::json{{"created", false}};
}
