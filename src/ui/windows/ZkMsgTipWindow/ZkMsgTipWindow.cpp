/*
 * Shows a message for closeTime seconds, fires the closing trigger and closes the window half a
 * second later. Update counts the time and starts Delay, while a tap just moves the clock to its
 * end, so both ways of closing pass through the same branch. A live coDelay marks a closing under
 * way: it halts the clock and makes further taps do nothing.
 */
#include "ui/windows/ZkMsgTipWindow/ZkMsgTipWindow.h"

#include "core/CoDelegator.h"
#include "core/Util.h"

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

REGISTER_COMPONENT(ZkMsgTipWindow)

namespace
{
constexpr float closingTriggerTime = 0.5f;
}

void ZkMsgTipWindow::InitCtrl()
{
    txtTitle = Util::GetChildControl<Text>(gameObject(), "Root/imgBG/txtTitle");
    m_anim = Util::GetChildControl<Animator>(gameObject(), "Root/imgBG");
    btnClose = Util::GetChildControl<Button>(gameObject(), "Root/btnClose");
}

void ZkMsgTipWindow::OnPreOpen()
{
    curTime = 0.0f;
}

void ZkMsgTipWindow::OnOpen()
{
    if (m_anim)
    {
        m_anim->Rebind();
    }
    // A closing left over from an earlier showing (closed some other way, reopened before it ran)
    // must neither close this showing nor keep its clock stopped.
    if (coDelay)
    {
        CoDelegator::StopRoutine(coDelay);
        coDelay = {};
    }
}

void ZkMsgTipWindow::InitMsg()
{
    if (btnClose)
    {
        btnClose->onClick.AddListener(this, &ZkMsgTipWindow::OnCloseClick);
    }
}

void ZkMsgTipWindow::ClearMsg()
{
    if (btnClose)
    {
        btnClose->onClick.RemoveListener(this, &ZkMsgTipWindow::OnCloseClick);
    }
}

void ZkMsgTipWindow::Update()
{
    if (coDelay)
    {
        return;
    }
    curTime += Time::deltaTime();
    if (curTime >= closeTime)
    {
        curTime = 0.0f;
        if (m_anim)
        {
            m_anim->SetTrigger("Close");
        }
        coDelay = CoDelegator::StartRoutine(Delay());
    }
}

Routine ZkMsgTipWindow::Delay()
{
    co_await WaitForSeconds{closingTriggerTime};
    // Dropped before the close, so that a later OnOpen finds no finished routine to stop.
    coDelay = {};
    WindowMgr::Instance().CloseWindow<ZkMsgTipWindow>();
}

void ZkMsgTipWindow::OnCloseClick()
{
    if (!coDelay)
    {
        // A tap at 0.4 s sets the clock to 1.5, and the next Update takes the normal timed path.
        curTime = closeTime;
    }
}

void ZkMsgTipWindow::ShowTip(const std::string& titleStr, const std::vector<std::any>& objs)
{
    Util::SetTextFormat(txtTitle, titleStr, objs);
    WindowMgr::Instance().OpenWindow<ZkMsgTipWindow>();
}

void ZkMsgTipWindow::ShowNoAdTip()
{
    ShowTip("No Ad Ready!");
}
