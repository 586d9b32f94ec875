// WindowShape: a window size that parameterised tests run at, named "WxH" in the test list.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct WindowShape
{
    int width;
    int height;
};

inline std::string WindowShapeName(const ::testing::TestParamInfo<WindowShape>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}
