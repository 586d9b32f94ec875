/*
 * Reveals a newly reached portal level once. ShowNewFood compares the level with the saved highest
 * one, stores it, picks the matching model and opens the window. OnOpen then waits half a second
 * before PopOK brings in the OK button, whose click closes the window and announces the level to
 * the rating logic.
 */
#include "ui/windows/NewFoodWindow/NewFoodWindow.h"

#include "bridge/SDKBundle.h"
#include "core/Send.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "data/LocalSave.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"

REGISTER_COMPONENT(NewFoodWindow)

void NewFoodWindow::InitCtrl()
{
    btnOK = Util::GetChildControl<Button>(gameObject(), "btnYes");
    model = gameObject()->transform()->Find("Model");
    if (model)
    {
        for (size_t i = 0; i < model->gameObject()->ChildCount(); ++i)
        {
            modelList.push_back(model->gameObject()->ChildObject(i));
        }
    }
}

void NewFoodWindow::SetCurLevel(int value)
{
    m_CurLevel = value;
    LocalSave::SetInt(CURLEVEL, value);
}

void NewFoodWindow::ShowNewFood(int level)
{
    // Zero doubles as "not loaded yet", so the saved value is read on first use.
    if (m_CurLevel == 0)
    {
        m_CurLevel = LocalSave::GetInt(CURLEVEL, 0);
    }
    // With 3 saved, levels 1 to 3 return here and level 4 goes on.
    if (m_CurLevel >= level)
    {
        return;
    }
    // Stored before the window opens, so the same level is not revealed again even if the window
    // is never confirmed.
    SetCurLevel(level);
    SDKBundle::TrackCustomEvent("UnlockPortal", {CurLevel()});
    for (size_t i = 0; i < modelList.size(); ++i)
    {
        // Level 3 shows modelList[2] and hides the rest; a level beyond the list hides them all.
        modelList[i]->SetActive(CurLevel() == static_cast<int>(i) + 1);
    }
    if (btnOK)
    {
        // Starts the button at nothing, so it stays unseen until PopOK scales it up.
        btnOK->transform()->SetLocalScale(glm::vec3(0.0f));
    }
    WindowMgr::Instance().OpenWindow<NewFoodWindow>();
}

void NewFoodWindow::OnOpen()
{
    // The window may be gone when the delay ends, so the callback holds a weak reference and
    // checks it.
    WeakRef<NewFoodWindow> self(this);
    ToolMgr::Instance().DelayCallBack(
        [self]
        {
            if (NewFoodWindow* window = self.Get())
            {
                window->PopOK();
            }
        },
        0.5f);
}

void NewFoodWindow::PopOK()
{
    if (!btnOK)
    {
        return;
    }
    Transform* button = btnOK->transform();
    WeakRef<NewFoodWindow> self(this);
    // The button grows from 0 to 1.2, shrinks to 0.8 and settles at 1.0, 0.2 s a step with the
    // default values. Each later step starts only if the window still exists, which also guards
    // the use of the button pointer.
    Tween::Scale(button, maxScale, scaleTime)
        .OnComplete(
            [self, button]
            {
                NewFoodWindow* window = self.Get();
                if (!window)
                {
                    return;
                }
                Tween::Scale(button, window->backScale, window->scaleTime)
                    .OnComplete(
                        [self, button]
                        {
                            if (NewFoodWindow* last = self.Get())
                            {
                                Tween::Scale(button, glm::vec3(1.0f), last->scaleTime);
                            }
                        });
            });
}

void NewFoodWindow::InitMsg()
{
    if (btnOK)
    {
        btnOK->onClick.AddListener(this, &NewFoodWindow::OnOKClick);
    }
}

void NewFoodWindow::ClearMsg()
{
    if (btnOK)
    {
        btnOK->onClick.RemoveListener(this, &NewFoodWindow::OnOKClick);
    }
}

void NewFoodWindow::OnOKClick()
{
    WindowMgr::Instance().CloseWindow<NewFoodWindow>();
    Send::SendMsg(SendType::ShowRate, {CurLevel()});
}
