/*
 * Fills the Text beside it through Util::SetText, once on Awake and again on each LangChange
 * broadcast, using the key read from the template or, when that is empty, the label's starting
 * text.
 */
#include "data/LangProxy.h"

#include "core/Util.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

REGISTER_COMPONENT(LangProxy)

void LangProxy::Read(const FieldReader& in)
{
    in.Get("key", key);
}

void LangProxy::Awake()
{
    label = gameObject()->GetComponent<Text>();
    if (!label)
    {
        return;
    }
    // This must happen before the SetText below, which overwrites the text the key is taken from.
    if (key.empty())
    {
        key = label->text();
    }
    Util::SetText(label, key);
    subscriptions.Add(SendType::LangChange, BroadcastCallBack::Of(this, &LangProxy::OnLangChange));
}

void LangProxy::OnDestroy()
{
    // A label that is gone must not be written by the next language change.
    subscriptions.Clear();
    label = nullptr;
}

void LangProxy::OnLangChange(const Args& /*o*/)
{
    Util::SetText(label, key);
}
