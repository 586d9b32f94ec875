#include "ui/windows/MainWindow/MainWindow.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

namespace
{
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { Scene::Active().Clear(); }
    void TearDown() override { Scene::Active().Clear(); }
};
} // namespace

TEST_F(MainWindowTest, OnlyAnEnabledWindowInTheSceneIsTheOpenOne)
{
    EXPECT_EQ(MainWindow::Instance(), nullptr);
    GameObject* root = GameObject::Create("Win_MainWindow");
    MainWindow* window = root->AddComponent<MainWindow>();
    EXPECT_EQ(MainWindow::Instance(), window);
    root->SetActive(false);
    EXPECT_EQ(MainWindow::Instance(), nullptr) << "a hidden window is closed";
    root->SetActive(true);
    EXPECT_EQ(MainWindow::Instance(), window);
    Object::Destroy(root);
    FrameLoop::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(MainWindow::Instance(), nullptr);
}

TEST_F(MainWindowTest, SkillReadyEnablesTheSkillButton)
{
    MainWindow* window = GameObject::Create("Win_MainWindow")->AddComponent<MainWindow>();
    EXPECT_FALSE(window->btnSkillEnabled);
    window->OnSkillReady();
    EXPECT_TRUE(window->btnSkillEnabled);
}
