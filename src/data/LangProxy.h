// LangProxy: keeps a text label showing its language key's text in the current language.
#pragma once

#include "core/BroadcastCallBack.h"
#include "core/Subscriptions.h"
#include "engine/core/Component.h"

#include <string>

class Text;

// Sits beside a Text: {"type": "LangProxy", "key": "Play"}; without a key the label's own text is
// the key. The label is rewritten on every LangChange.
class LangProxy : public Component
{
public:
    using Args = BroadcastCallBack::Args;

    std::string key;

    void Read(const FieldReader& in) override;
    bool WantsUpdate() const override { return false; }
    void Awake() override;
    void OnDestroy() override;

    void OnLangChange(const Args& o);

private:
    Text* label = nullptr;
    Subscriptions subscriptions;
};
