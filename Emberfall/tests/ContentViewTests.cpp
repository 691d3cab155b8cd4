/*
 * Checks the main window that EmberfallApp builds: its size and style, the layout of its views,
 * the fonts, colours and shadows of its texts, the version line read from a bundle, the URLs its
 * two buttons open and the Metal view in its band. Each test gets a fresh fixture. SetUp turns the
 * app's body into a window and finds the hosting view inside it. The hosting view's graph then
 * gives each view's frame and environment by its id. Drawing is checked through the window's
 * snapshot, whose display list holds text, fill and image items in drawing order.
 */
#include "ContentView.h"
#include "EmberfallApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "AppKit/NSWindow.h"
#include "AppKit/NSWorkspace.h"
#include "Foundation/Bundle.h"
#include "Foundation/RunLoop.h"
#include "Metal/Metal.h"
#include "SwiftUI/Effects.h"
#include "SwiftUI/NSHostingView.h"
#include "TestSupport/TemporaryDirectory.h"
#include "Utilities/Utilities.h"

using namespace Orrery;
using namespace QuarroShaders;
using namespace Emberfall;

namespace {

// Update driver handed to the app; every callback it overrides has an empty body.
struct Quiet : SPUUserDriver {
    void showUserInitiatedUpdateCheck() override {}
    void showUpdateFound(const std::string&) override {}
    void showUpdateNotFound() override {}
    void showUpdaterError(const std::string&) override {}
};

class ContentViewTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, and every helper below dereferences
    // host.
    void SetUp() override {
        window = SwiftUI::makeWindow(app.body());
        host = SwiftUI::NSHostingView::firstIn(window->contentView());
        ASSERT_TRUE(host);
    }
    // A view id missing from the graph gives a zero rect, so its test fails on the comparisons
    // instead of crashing on an empty optional.
    CGRect frame(const char* id) { return host->graph().frame(id).value_or(CGRect{}); }

    // Members are built in declaration order, so this scope exists before the app is made and
    // outlives the window and host.
    RunLoopTestScope loop;
    EmberfallApp app{std::make_shared<Quiet>()};
    std::shared_ptr<NSWindow> window;
    std::shared_ptr<SwiftUI::NSHostingView> host;
};

TEST_F(ContentViewTest, TheWindowIsAFixedDarkWindowWithTheBandAcrossTheTop) {
    EXPECT_EQ(window->contentSize(), (CGSize{400, 572}));
    EXPECT_EQ(window->title, "Emberfall");
    EXPECT_EQ(window->identifier, "main");
    EXPECT_FALSE(window->styleMask & NSWindow::resizable);
    EXPECT_TRUE(window->styleMask & NSWindow::fullSizeContentView);
    ASSERT_TRUE(window->appearance);
    EXPECT_EQ(window->appearance->name(), NSAppearanceName::darkAqua);
    // Frames are measured from the window's top left, so a band at y 0 lies across the top.
    EXPECT_EQ(frame("band"), (CGRect{0, 0, 400, 300}));
    // The title stands in the middle of the band.
    CGRect title = frame("title");
    EXPECT_NEAR(title.origin.x + title.size.width / 2, 200, 1);
    EXPECT_NEAR(title.origin.y + title.size.height / 2, 150, 1);
    // Then the texts, the logo and the buttons, top to bottom, all inside the window.
    const char* order[] = {"availability", "instructions", "version", "logo", "help"};
    // Starts at the band's bottom edge, and each view must begin at or below the previous one's
    // bottom, with 0.5 point of leeway for rounding. The loop thus checks both order and
    // non-overlap.
    CGFloat bottom = 300;
    for (const char* id : order) {
        SCOPED_TRACE(id);
        CGRect r = frame(id);
        EXPECT_GE(r.origin.y, bottom - 0.5);
        EXPECT_GE(r.origin.x, 0);
        EXPECT_LE(r.origin.x + r.size.width, 400);
        bottom = r.origin.y + r.size.height;
    }
    // The last view in the order, the help button, ends 14 points above the bottom: 572 − 14 =
    // 558.
    EXPECT_NEAR(bottom, 572 - 14, 0.5);
    // The two spacers share what is left: one above the info block's padding of 16, the
    // other between the logo and the buttons, which have no padding above them.
    EXPECT_NEAR(frame("availability").minY() - 16 - 300,
                frame("help").minY() - frame("logo").maxY(), 0.5);
    // The info block's three lines stand 16 points apart, and its padding of 16 parts
    // it from the logo.
    const CGFloat gaps[] = {
        frame("instructions").minY() - frame("availability").maxY(),
        frame("version").minY() - frame("instructions").maxY(),
        frame("logo").minY() - frame("version").maxY(),
    };
    for (CGFloat gap : gaps)
        EXPECT_NEAR(gap, 16, 0.01);
    EXPECT_EQ(frame("help").size.width, frame("website").size.width);
    // Each button is its 180-point label less the style's -2 points a side, 16 apart.
    EXPECT_EQ(frame("help").size.width, 180 - 2 * 2);
    EXPECT_EQ(frame("help").size.height, 24); // the maker's button style's height
    // The space from the help button's right edge to the website button's left edge.
    EXPECT_EQ(frame("website").origin.x - frame("help").origin.x - frame("help").size.width, 16);
    EXPECT_EQ(frame("help").origin.y, frame("website").origin.y);
}

TEST_F(ContentViewTest, EveryLineFitsOnOneLineInTheMiddleAndAParagraphsLinesStandOnePointApart) {
    // Height of one line in each font; the string has both an ascender and a descender.
    const CGFloat line15 = CGTextMeasure("Ag", CGFont::system(15, CGFont::bold)).height;
    const CGFloat line12 = CGTextMeasure("Ag", CGFont::system(12, CGFont::medium)).height;
    // A two-line paragraph is two lines plus 1 point between them: a 15-point line of 18 would
    // give about 37.
    EXPECT_NEAR(frame("availability").size.height, 2 * line15 + 1, 1);
    EXPECT_NEAR(frame("instructions").size.height, 2 * line12 + 1, 1);
    EXPECT_NEAR(frame("version").size.height, line12, 1);
    // The two lines of each paragraph stand 1 point apart, as drawn.
    auto drawn = window->snapshot(true);
    // Finds the first text item drawn with exactly this string. A line broken in other places is
    // drawn as other strings, so it shows up as not drawn with a zero rect.
    auto textRect = [&](const std::string& text) {
        for (const auto& item : drawn->displayList())
            if (item.kind == CGDisplayItem::Kind::text && item.text == text)
                return item.rect;
        ADD_FAILURE() << "not drawn: " << text;
        return CGRect{};
    };
    const std::pair<const char*, const char*> paragraphs[] = {
        {"Emberfall is available as an Audio Unit.", "Keep this app in your applications folder."},
        {"To use Emberfall, insert it as", "a plugin on an instrument track."},
    };
    for (const auto& [first, second] : paragraphs) {
        SCOPED_TRACE(first);
        // From the first line's bottom to the second line's top.
        EXPECT_NEAR(textRect(second).minY() - textRect(first).maxY(), 1, 0.01);
    }
    // Every line, whatever its length, and the logo stand in the middle of the window.
    for (const char* line :
         {"Emberfall is available as an Audio Unit.", "Keep this app in your applications folder.",
          "To use Emberfall, insert it as", "a plugin on an instrument track."}) {
        SCOPED_TRACE(line);
        // 200 is half the 400-point window width.
        EXPECT_NEAR(textRect(line).midX(), 200, 0.5);
    }
    EXPECT_NEAR(frame("version").midX(), 200, 0.5);
    EXPECT_NEAR(frame("logo").midX(), 200, 0.5);
}

TEST_F(ContentViewTest, TheVersionLineReadsTheBundlesKeys) {
    struct Case {
        const char* what;
        const char* keys;
        const char* line;
    };
    const Case cases[] = {
        {"both",
         "<key>CFBundleShortVersionString</key><string>1.2</string><key>CFBundleVersion</"
         "key><string>345</string>",
         "1.2 (345)"},
        {"no build", "<key>CFBundleShortVersionString</key><string>1.2</string>", "1.2 ()"},
        {"not strings", "<key>CFBundleShortVersionString</key><integer>3</integer>", " ()"},
        {"neither", "", " ()"},
    };
    // Each case writes a fresh bundle folder whose Info.plist holds only the case's keys inside
    // its dict.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryDirectory folder("version-line");
        std::filesystem::create_directories(folder / "Contents/MacOS");
        std::ofstream(folder / "Contents/Info.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" << c.keys
            << "</dict></plist>";
        // The short version, a space, then the build in parentheses. A missing or non-string key
        // leaves its part empty, so "neither" gives " ()".
        EXPECT_EQ(ContentView::versionString(*Bundle::atPath(folder.path().string())), c.line);
    }
}

TEST_F(ContentViewTest, TheButtonsOpenTheHelpPageAndTheWebSite) {
    auto workspace = NSWorkspace::shared();
    std::vector<std::vector<std::string>> launched;
    // Records each argument vector instead of starting a program; the lambda returns true for
    // every launch.
    workspace->setLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    // A click on each button, Help first.
    for (const char* button : {"help", "website"}) {
        const CGRect place = frame(button);
        // A nullptr target converts into window coordinates, the space the mouse events below are
        // given in.
        const CGPoint centre = host->convertToView({place.midX(), place.midY()}, nullptr);
        for (auto type : {NSEvent::Type::leftMouseDown, NSEvent::Type::leftMouseUp})
            window->sendEvent(NSEvent::mouse(type, centre, 0, 1));
        // Lets the click's action run before the next button is pressed, so the launches are
        // recorded in button order.
        RunLoop::main().runUntilIdle();
    }
    // Put back before any assertion can end the test, so the recording lambda, which captures a
    // local, is never called after this test returns.
    workspace->setLauncher(nullptr);
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[0].size(), 2u); // the opener and the URL, no shell
    EXPECT_EQ(launched[0][1].rfind("https://", 0), 0u);
    EXPECT_NE(launched[0][1].find("/help/emberfall/welcome/"), std::string::npos);
    EXPECT_EQ(launched[1][1].rfind("https://", 0), 0u);
    // The help page lies on the maker's site; the other button opens the site's home page.
    EXPECT_EQ(launched[0][1], "https://" + companySite().host() + "/help/emberfall/welcome/");
    EXPECT_EQ(launched[1][1], "https://" + companySite().host() + "/");
    EXPECT_EQ(companySite().path(), "/");
}

TEST_F(ContentViewTest, TheWindowDrawsItsTextsInTheirFontsAndColours) {
    auto drawn = window->snapshot(true);
    // The colours of the application's catalogue, by their names.
    auto catalogue = [](const char* name) {
        return SwiftUI::Color(SwiftUI::ColorValue(name, Emberfall::ResourceBundleClass::bundle()))
            .resolve();
    };
    const CGColor text = catalogue("buttonText");
    // Were the two equal, the colour checks below could not tell text from ground.
    ASSERT_NE(text, catalogue("background"));
    struct Case {
        const char* text;
        CGFloat size;
        bool buttonText; // in "buttonText" (else the title's white)
    };
    const Case cases[] = {
        {"Emberfall is available as an Audio Unit.", 15, true},
        {"Keep this app in your applications folder.", 15, true},
        {"To use Emberfall, insert it as", 12, true},
        {"a plugin on an instrument track.", 12, true},
        {"Emberfall", 36, false},
        {"Help", 12, false},
        {"Korvane Website", 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<CGDisplayItem> runs;
        for (const auto& item : drawn->displayList())
            if (item.kind == CGDisplayItem::Kind::text && item.text == c.text)
                runs.push_back(item);
        ASSERT_FALSE(runs.empty());
        // The last item drawn with this text is the one checked.
        EXPECT_EQ(runs.back().fontSize, c.size);
        // The title and button labels are checked for size only.
        if (c.buttonText)
            EXPECT_EQ(runs.back().color, text);
    }
    // The window's ground is the "background" colour.
    const CGColor ground = catalogue("background");
    // A fill as large as the whole 400 × 572 window shows that the ground covers it.
    EXPECT_TRUE(std::any_of(
        drawn->displayList().begin(), drawn->displayList().end(), [&](const CGDisplayItem& item) {
            return item.kind == CGDisplayItem::Kind::fill && item.color == ground &&
                   item.rect.size.width >= 400 && item.rect.size.height >= 572;
        }));
}

// The nodes under `node`, depth first, the node itself first.
void walk(const SwiftUI::Node& node, const std::function<void(const SwiftUI::Node&)>& visit) {
    // Visits the parent before its children, so modifiers come before what they wrap.
    visit(node);
    for (const auto& child : node.children)
        walk(*child, visit);
}

TEST_F(ContentViewTest, TheTextsHaveTheirFontsAndTheTitleItsThreeShadows) {
    using SwiftUI::Font;
    const SwiftUI::ColorValue buttonText = SwiftUI::Color(EmberfallColors::buttonText());
    struct Case {
        const char* id;
        Font font;
        std::optional<SwiftUI::ColorValue> colour;
    };
    const Case cases[] = {
        {"availability", Font::system(15, Font::Weight::bold, Font::Design::rounded), buttonText},
        {"instructions", Font::system(12, Font::Weight::medium, Font::Design::rounded), buttonText},
        {"version", Font::system(12, Font::Weight::medium, Font::Design::rounded), buttonText},
        {"title", Font::custom("Rocket", 36), SwiftUI::Color::white()},
        {"help", Font::system(12, Font::Weight::bold, Font::Design::rounded), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const SwiftUI::Node* node = host->graph().find(c.id);
        ASSERT_TRUE(node);
        int texts = 0;
        // Only leaf Text nodes are checked, since their environment is what the drawn text takes.
        // Counting them makes an id whose subtree holds no Text fail.
        walk(*node, [&](const SwiftUI::Node& n) {
            if (!n.children.empty() || n.view.viewType() != typeid(SwiftUI::Text))
                return;
            ++texts;
            EXPECT_EQ(n.environment.font, c.font);
            if (c.colour)
                EXPECT_EQ(n.environment.foregroundColor, c.colour);
        });
        EXPECT_GT(texts, 0);
    }
    // The logo takes "buttonText" as its foreground style.
    walk(*host->graph().find("logo"), [&](const SwiftUI::Node& n) {
        if (n.children.empty()) {
            EXPECT_EQ(n.environment.foregroundColor, buttonText);
        }
    });
    // The title's shadows, each around what the one before made (outermost first).
    using Shadow = std::array<double, 4>; // opacity, radius, x, y
    std::vector<Shadow> shadows;
    std::vector<CGColor> colours;
    walk(*host->graph().find("title"), [&](const SwiftUI::Node& n) {
        if (auto* s = dynamic_cast<const SwiftUI::detail::ShadowModifier*>(&n.view.primitive())) {
            const CGColor c = s->color.resolve();
            // Opacity is rounded to two decimals, so an alpha of 0.30000001 compares equal to 0.3.
            // Radius and offsets are compared exactly.
            shadows.push_back({std::round(c.alpha() * 100) / 100, s->radius, s->x, s->y});
            // The hue is kept at full alpha so it can be compared apart from the opacity.
            colours.push_back(c.withAlpha(1));
        }
    });
    // The walk meets the outermost modifier first, so the list runs from outermost to innermost.
    EXPECT_EQ(shadows, (std::vector<Shadow>{{0.3, 4, 0, 4}, {0.4, 1, 0, 2}, {0.4, 0, 0, 1}}));
    for (const CGColor& c : colours)
        EXPECT_EQ(c, CGColor::rgb(0.0485, 0.0245, 0.1257, 1, CGColorSpace::displayP3));
}

TEST_F(ContentViewTest, TheBandAsksItsViewToRedrawOnlyOnceItHasOne) {
    ContentViewShader shader;
    SwiftUI::EnvironmentValues environment;
    SwiftUI::RepresentableContext context{environment};
    auto controller = shader.makeNSViewController(context);
    // A new controller's view is 300 × 300; the band resizes it once it is laid out in the window.
    EXPECT_EQ(controller->view()->frame(), (CGRect{0, 0, 300, 300}));
    EXPECT_EQ(controller->vertxShaderName, "audioWaveformVertexShader");
    // Without a metalKitView the update has nothing to mark and must not create one.
    shader.updateNSViewController(*controller, context); // no view yet: nothing
    EXPECT_FALSE(controller->metalKitView);
    controller->viewWillAppear();
    ASSERT_TRUE(controller->metalKitView);
    // Clears the flag, so the next check proves that the update itself set it.
    controller->metalKitView->setNeedsDisplay(false);
    EXPECT_FALSE(controller->metalKitView->needsDisplay());
    shader.updateNSViewController(*controller, context);
    EXPECT_TRUE(controller->metalKitView->needsDisplay());
}

TEST_F(ContentViewTest, TheBandHoldsTheWaveformShaderView) {
    // Held in a std::function so the lambda can call itself. The search goes depth first and
    // returns the first hosted controller found, or null.
    std::function<std::shared_ptr<NSViewController>(const SwiftUI::Node&)> hosted =
        [&](const SwiftUI::Node& node) {
            if (auto c = SwiftUI::hostedController(node))
                return c;
            for (const auto& child : node.children)
                if (auto c = hosted(*child))
                    return c;
            return std::shared_ptr<NSViewController>();
        };
    auto controller =
        std::dynamic_pointer_cast<MetalShaderViewController>(hosted(*host->graph().find("band")));
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->rendererName, "Main");
    EXPECT_EQ(controller->fragmentShaderName, "audioWaveformFragmentShader");
    // SetUp's window has already shown the view, so viewWillAppear has run and the view matches
    // the 400 × 300 band.
    ASSERT_TRUE(controller->metalKitView); // the window is there: it has appeared
    EXPECT_EQ(controller->metalKitView->frame().size, (CGSize{400, 300}));
    // The title stands in front of the waveform: drawn after the band's picture.
    const auto items = window->snapshot(true)->displayList();
    // The band's picture is the image item with exactly the band's rect.
    auto band = std::find_if(items.begin(), items.end(), [](const CGDisplayItem& item) {
        return item.kind == CGDisplayItem::Kind::image && item.rect == CGRect{0, 0, 400, 300};
    });
    auto title = std::find_if(items.begin(), items.end(), [](const CGDisplayItem& item) {
        return item.kind == CGDisplayItem::Kind::text && item.text == "Emberfall" &&
               item.fontSize == 36;
    });
    ASSERT_NE(band, items.end());
    ASSERT_NE(title, items.end());
    // Later items in the display list are drawn over earlier ones.
    EXPECT_LT(band - items.begin(), title - items.begin());
    // The window's drawing shows the waveform: the band is not flat.
    window->setBackingScaleFactor(2);
    CGImage shot = window->snapshot()->makeImage();
    int distinct = 0;
    // The first sample is compared against the pixel at (400, 300).
    auto last = shot.pixel(400, 300);
    // Every 8th column across 800 pixels (100 columns) and every 20th row from 100 to 480 (20
    // rows) gives 2000 samples. More than 200 changes between consecutive samples means the band
    // is not a flat colour.
    for (size_t x = 0; x < 800; x += 8)
        for (size_t y = 100; y < 500; y += 20) {
            auto p = shot.pixel(x, y);
            distinct += !(p == last);
            last = p;
        }
    EXPECT_GT(distinct, 200);
}

} // namespace
