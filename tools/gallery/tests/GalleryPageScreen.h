#pragma once
// Test support: the gallery's interactive page shown on the private virtual X screen,
// with the screen point of a control and xdotool's click there.

#include "GalleryPage.h"
#include "ScreenTest.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Gallery {

class GalleryPageOnScreen : public DisplayTest::ScreenFixture {
  protected:
    static constexpr CGPoint windowPlace{60, 40}; // on the screen, points from the top left

    void open(const std::vector<std::string>& sheets) {
        connect(1, false);
        if (IsSkipped() || HasFatalFailure())
            return;
        page = std::make_unique<GalleryPage>(gallerySheets(), sheets);
        page->window()->makeKeyAndOrderFront();
        showOnScreen(page->window(), windowPlace);
    }
    void TearDown() override {
        page.reset();
        ScreenFixture::TearDown();
    }
    // The middle of a control on the screen, in points (pixels at scale 1) from the
    // screen's top left.
    CGPoint onScreen(const NSView& view) const {
        const CGRect r = view.bounds();
        return shown->screenPoint(view.convertToView(CGPoint{r.midX(), r.midY()}, nullptr));
    }
    static std::vector<std::string> clickAt(CGPoint p) {
        return {"mousemove", std::to_string(int(p.x)), std::to_string(int(p.y)), "click", "1"};
    }
    // Clicks `button`, whose menu (or list) then tracks the pointer in a loop of its own,
    // and clicks `item` in it once the menu is on the screen under the pointer, as a hand
    // sees the menu before it clicks in it: no guess at how long a busy machine takes to
    // show it. Pumps until the hand is done and `arrived`.
    void clickInItsMenu(CGPoint button, CGPoint item, const std::function<bool()>& arrived) {
        std::vector<std::string> press = clickAt(button);
        press.insert(press.begin(), "xdotool");
        for (const char* word : {"mousemove", "", ""})
            press.push_back(word);
        press[press.size() - 2] = std::to_string(int(item.x));
        press[press.size() - 1] = std::to_string(int(item.y));
        std::atomic<int> status{-2};
        std::atomic<bool> pumping{true};
        std::thread hand([&] {
            if (VirtualScreen::run(press) != 0) {
                status = -1;
            } else if (anotherWindowUnderThePointer(pumping)) {
                status = VirtualScreen::run({"xdotool", "click", "1"});
            } else {
                // Whatever opened elsewhere is closed, so the loop it runs ends and the
                // test fails now rather than wait on a menu no one will click.
                VirtualScreen::run({"xdotool", "key", "Escape"});
                status = -1;
            }
        });
        const bool came = pumpUntil([&] { return status != -2 && arrived(); }, 30);
        pumping = false; // nothing pumps any more: no menu can still come
        hand.join();
        ASSERT_EQ(status, 0) << "the menu did not come under the pointer";
        EXPECT_TRUE(came);
    }
    // Waits until the X server shows a window other than the page's under the pointer, for
    // a minute at most and only while `looking`.
    bool anotherWindowUnderThePointer(const std::atomic<bool>& looking) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (looking && std::chrono::steady_clock::now() < until) {
            if (FILE* out = popen("xdotool getmouselocation 2>/dev/null", "r")) {
                char text[256] = {};
                const bool read = std::fgets(text, sizeof text, out) != nullptr;
                pclose(out);
                const std::string line = read ? text : "";
                const auto at = line.find("window:");
                if (at != std::string::npos && std::stoul(line.substr(at + 7)) != std::stoul(xid))
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::unique_ptr<GalleryPage> page;
};

} // namespace Gallery
