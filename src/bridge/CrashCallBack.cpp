/*
 * Registers three handlers under the name of its own game object, then calls the native Init with
 * that name so the native side knows where to send. The two crash handlers save everything first
 * and log second, while the init handler only logs.
 */
#include "bridge/CrashCallBack.h"

#include "data/LocalSave.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/NativeCalls.h"

REGISTER_COMPONENT(CrashCallBack)

void CrashCallBack::Awake()
{
    Log::Info("【CrashCallBack :Try InitCarshCallBack");
    const std::string receiver = gameObject()->name;
    NativeCalls::RegisterReceiver(receiver, "CarshInitCallBack",
                                  [this](const std::string& a) { CarshInitCallBack(a); });
    NativeCalls::RegisterReceiver(receiver, "CarshCallBack",
                                  [this](const std::string& a) { CarshCallBack(a); });
    NativeCalls::RegisterReceiver(receiver, "CarshHandle", [this](const std::string& a) { CarshHandle(a); });
    // Comes after the registrations because the desktop Init sends CarshInitCallBack to this
    // receiver from within the call.
    NativeCalls::CallStatic(kNativeClass, "Init", {receiver});
}

void CrashCallBack::OnDestroy()
{
    // The handlers capture this, so they must be gone before the component is.
    NativeCalls::UnregisterReceivers(gameObject()->name);
}

void CrashCallBack::CarshInitCallBack(const std::string&)
{
    Log::Info("【CrashCallBack :InitCarshCallBack");
}

void CrashCallBack::CarshCallBack(const std::string&)
{
    LocalSave::SaveAll();
    Log::Info("【CrashCallBack :CarshCallBack");
}

void CrashCallBack::CarshHandle(const std::string&)
{
    LocalSave::SaveAll();
    Log::Info("【CrashCallBack :CarshHandle");
}
