// Launch: the game's entry component: process settings, start-up of every manager, the frame driver.
#pragma once

#include "core/SceneSingleton.h"

#include <string>

class Launch : public SceneSingleton<Launch>
{
public:
    // True once every manager has been initialised; the loading curtain waits for it.
    bool isInit = false;

    void Awake() override; // creation step; no duplicate check of its own
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationQuit() override;
    // The driver runs before every other component of the frame.
    int ExecutionOrder() const override { return -1000; }

    void InitClient();
    void InitLogic();

private:
    // What the save store reported it cannot do, waiting to be shown once the game is on screen.
    std::string saveProblem;
    void ShowSaveProblem();

    // Every few seconds of play the offline stamp and the rewards' seconds left are written, so that
    // a crash or a kill loses only those seconds.
    void Heartbeat();

    float heartbeatTime = 0.0f;
};
