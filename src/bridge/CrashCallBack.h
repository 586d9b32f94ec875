// CrashCallBack: asks the platform's crash handler to call back, and flushes the save when it does.
#pragma once

#include "engine/core/Component.h"

class CrashCallBack : public Component
{
public:
    static constexpr const char* kNativeClass = "rev.ir.orevizaviz.IzazuDadevar";

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    // Called back by the native side, by method name.
    void CarshInitCallBack(const std::string& arg);
    void CarshCallBack(const std::string& arg);
    void CarshHandle(const std::string& arg);
};
