#pragma once

// A phone window for the layer's tests: shown, so that touches reach it, and put back upright
// after each test, since the orientation is shared by the whole process.
#include "Touches.h"

#include "platform/ui/Animation.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>

class PhoneTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::Window> window = std::make_unique<platform::Window>();

    void SetUp() override { window->makeKeyAndVisible(); }

    void TearDown() override
    {
        window->rotate(platform::Orientation::Portrait);
        platform::StatusBar::shared().setOrientation(platform::Orientation::Portrait);
    }

    // Lets the animations that were started run to their end.
    static void settle() { ASSERT_TRUE(platform::Animations::settle(5000)); }

    void tap(const QPointF& at)
    {
        touches::tap(window.get(), at);
        settle();
    }
};
