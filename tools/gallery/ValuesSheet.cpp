// The value controls of the control library: segmented controls, sliders, the tracking
// slider and clickable image views, each in its states.

#include "Controls/ImageViews.h"
#include "Controls/StyledSearchField.h"
#include "Controls/StyledSegmentedControl.h"
#include "Controls/StyledSlider.h"
#include "Controls/TrackingSlider.h"
#include "Sheets.h"
#include "Styles/TideglassResources.h"
#include "SwiftUISupport/StyledSearchFieldWrapper.h"
#include "SwiftUISupport/TideSlider.h"
#include "TestSupport/ControlHarness.h"

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace Gallery {

namespace {

// Three labelled segments with the middle one, "Models", selected. When showSelection is false,
// the selected segment is kept but not drawn.
std::shared_ptr<StyledSegmentedControl> tabs(bool showSelection, bool enabled = true) {
    auto control = make<StyledSegmentedControl>(CGRect{10, 12, 260, 30});
    control->setSegmentCount(3);
    const char* labels[] = {"Delay", "Models", "Output"};
    for (int i = 0; i < 3; ++i) {
        control->setLabel(labels[i], i);
        control->setWidth(0, i);
    }
    // Selecting the middle segment means the pressed pose, on segment 2, acts on a segment other
    // than the selected one.
    control->setSelectedSegment(1);
    control->setHideSelection(!showSelection);
    control->setEnabled(enabled);
    logsActions(*control);
    return control;
}

// The mouse held on the last segment.
void pressedLastSegment(ControlHarness& h) {
    // The segment's frame is in the control's own bounds. Adding the control's rect from the
    // harness gives a point in the hosting window. For example, a control starting at x 10 with
    // the segment's middle at x 200 is pressed at x 210.
    auto control = std::dynamic_pointer_cast<StyledSegmentedControl>(heldControl(h));
    auto cell = control->cell();
    const CGRect f = cell->frameOfSegment(2, control->bounds());
    const CGRect at = h.rectOf(*control);
    h.press({at.minX() + f.midX(), at.minY() + f.midY()});
}

// The 280-wide cells leave 10 points either side of the 260-wide control. 6 cells in 3 columns
// fill 2 rows.
GallerySheet segmentedControls() {
    const CGSize size{280, 54};
    return {"segmented-controls",
            3,
            {
                controlCell("selection hidden", size, [] { return tabs(false); }),
                controlCell("selection shown", size, [] { return tabs(true); }),
                controlCell("disabled", size, [] { return tabs(true, false); }),
                controlCell(
                    "pressed", size, [] { return tabs(true); }, pressedLastSegment),
                controlCell(
                    "focused", size, [] { return tabs(true); }, focusedControl),
                controlCell(
                    "focused, window not key", size, [] { return tabs(true); },
                    focusedInInactiveWindow),
            }};
}

template <class Slider = StyledSlider>
std::shared_ptr<Slider> slider(double value, bool enabled = true) {
    auto s = make<Slider>(CGRect{10, 10, 180, 20});
    // The maximum is set before the value, so a value of 100 is applied against a range that
    // already reaches it.
    s->setMaxValue(100);
    s->setDoubleValue(value);
    s->setEnabled(enabled);
    s->setContinuous(true); // its action, so its log line, follows a drag
    logsActions(*s);
    return s;
}

// A clickable image view of the library that says each click in the log: it publishes
// its clicks instead of sending an action.
template <class View> class ClickLogged : public View {
  public:
    using View::View;

  protected:
    // The closure holds only a weak pointer. The view owns the subscription, so a strong capture
    // would keep the view alive through its own member. Once the view is gone, a late click logs
    // nothing.
    void didInit() override {
        View::didInit();
        // The `this->template` spelling is needed because weakAs belongs to the dependent base
        // View.
        std::weak_ptr<NSView> weak = this->template weakAs<NSView>();
        subscription = this->clicked.sink([weak](const std::monostate&) {
            if (auto view = weak.lock())
                GalleryActionLog::shared()->say(view->identifier + ": clicked");
        });
    }

  private:
    // Kept as a member so the sink stays subscribed exactly as long as the view exists.
    AnyCancellable subscription;
};

// Wrapped in ClickLogged, so a click shows in the log even though the view sends no action.
std::shared_ptr<ClickableImageView> imageView(bool enabled) {
    auto view = make<ClickLogged<ClickableImageView>>(CGRect{10, 8, 32, 32});
    view->setImage(TideglassResources::nsImage("organiser-icon-star"));
    view->setEnabled(enabled);
    return view;
}

// Its value, changed by a drag or the wheel, goes to the log with each step.
std::shared_ptr<TrackingSlider> trackingSlider() {
    // This view both publishes clicks, logged by ClickLogged, and sends actions, logged by
    // logsActions. With setContinuous, every step of a drag or wheel turn reaches the log.
    auto view = make<ClickLogged<TrackingSlider>>(CGRect{10, 8, 32, 32});
    view->setImage(TideglassResources::nsImage("organiser-icon-star-empty"));
    view->setContinuous(true);
    logsActions(*view);
    return view;
}

// 7 cells in 3 columns fill 3 rows. The scrollable slider is built the same way through the
// template's Slider parameter.
GallerySheet sliders() {
    const CGSize size{200, 40};
    return {"sliders",
            3,
            {
                controlCell("at 0", size, [] { return slider(0); }),
                controlCell("at 35", size, [] { return slider(35); }),
                controlCell("at 100", size, [] { return slider(100); }),
                controlCell("disabled", size, [] { return slider(60, false); }),
                controlCell(
                    "pressed", size, [] { return slider(50); }, pressedControl),
                controlCell(
                    "focused", size, [] { return slider(50); }, focusedControl),
                controlCell("scrollable", size, [] { return slider<StyledScrollableSlider>(70); }),
            }};
}

// The 32-point view at y 8 leaves 8 points below it in the 48-high cell. 4 cells fill one row of 4
// columns.
GallerySheet imageViews() {
    const CGSize size{120, 48};
    return {"image-views",
            4,
            {
                controlCell("clickable", size, [] { return imageView(true); }),
                controlCell(
                    "clickable, pressed", size, [] { return imageView(true); }, pressedControl),
                controlCell("disabled", size, [] { return imageView(false); }),
                controlCell("tracking slider", size, [] { return trackingSlider(); }),
            }};
}

// The multi-knob slider over values of 0…10 (the default 5).
GalleryCell tideSlider(std::string caption, std::vector<CGFloat> values,
                       std::function<void(ControlHarness&)> pose = nullptr) {
    GalleryCell cell;
    // The caption is moved into the cell first. The view closure below therefore copies it from
    // cell.caption; the moved-from parameter would give an empty or unspecified name.
    cell.caption = std::move(caption);
    cell.size = {220, 24};
    cell.pose = std::move(pose);
    cell.view = [values, name = cell.caption] {
        // A new model is made each time the view is built, so every drawing or live showing starts
        // from the given values.
        auto model = std::make_shared<TideSliderModel>(values, 5, 0, 10, 1, false,
                                                       SliderIconClickBehaviour::increment);
        // The model reports an edit's start, progress and end; the log shows each.
        auto say = [name](const char* what) {
            return [name, what](double v) {
                GalleryActionLog::shared()->say(name + ": " + what + " " + galleryNumber(v));
            };
        };
        model->onSlideStarted = say("slide started");
        model->onSlideOngoing = say("sliding");
        model->onSlideComplete = say("slide complete");
        return SwiftUI::AnyView(TideSlider(
            model, SwiftUI::Image(TideglassResources::image("organiser-icon-star-empty")),
            SwiftUI::Image(TideglassResources::image("organiser-icon-star"))));
    };
    return cell;
}

// The mouse held on the knob of a slider at 5 (the middle of the track).
void heldKnob(ControlHarness& h) {
    // The knob is found by its image name. If no such image is drawn, the pose presses nothing and
    // the cell appears unpressed.
    if (auto knob = h.image("tgui-customslider-handle"))
        h.press({knob->rect.midX(), knob->rect.midY()});
}

// No size is passed here; each cell is 220 by 24, as set in tideSlider. 6 cells in 3 columns fill
// 2 rows.
GallerySheet multiKnobSliders() {
    return {"multi-knob-sliders",
            3,
            {
                tideSlider("one value", {3}),
                tideSlider("at the minimum", {0}),
                tideSlider("at the maximum", {10}),
                tideSlider("three values differ", {2, 5, 8}),
                tideSlider("six values differ", {1, 2, 3, 4, 6, 9}),
                tideSlider("knob held", {5}, heldKnob),
            }};
}

std::shared_ptr<StyledSearchField> searchField(const char* text, bool enabled = true,
                                               bool icon = true) {
    auto field = make<StyledSearchField>(CGRect{10, 10, 200, 22});
    field->setFont(StyledSearchFieldCell::classStyle()->font()); // the editor's as the cell's
    field->setPlaceholderString("Find presets");
    field->setStringValue(text);
    field->setEnabled(enabled);
    // This turns the magnifier off on the cell itself. The "no search icon" cell passes false here
    // and keeps everything else the same.
    field->cell()->showsSearchIcon = icon;
    logsActions(*field);
    return field;
}

// The declarative wrapper over a state of its own; the log shows each search.
SwiftUI::AnyView declarativeSearch() {
    SwiftUI::State<std::string> text("tape");
    // The getter reads the state and the setter writes it, then logs. Every value written through
    // the binding is therefore both kept and shown, in that order.
    auto logged = SwiftUI::Binding<std::string>([text] { return text.get(); },
                                                [text](const std::string& v) {
                                                    text.set(v);
                                                    GalleryActionLog::shared()->say(
                                                        "declarative search: \"" + v + "\"");
                                                });
    return SwiftUI::AnyView(
        StyledSearchFieldWrapper(logged, "Find presets").frame(200, 22).padding(10));
}

// 7 cells in 3 columns fill 3 rows; the last row holds only the declarative wrapper.
GallerySheet searchFields() {
    const CGSize size{220, 42};
    return {
        "search-fields",
        3,
        {
            controlCell("placeholder", size, [] { return searchField(""); }),
            controlCell("with text", size, [] { return searchField("tape echo"); }),
            controlCell("disabled", size, [] { return searchField("tape", false); }),
            controlCell(
                "editing", size, [] { return searchField("tape echo"); }, focusedControl),
            controlCell(
                "editing, window not key", size, [] { return searchField("tape echo"); },
                focusedInInactiveWindow),
            controlCell("no search icon", size, [] { return searchField("tape", true, false); }),
            GalleryCell{"declarative", declarativeSearch, size},
        }};
}

// Builds this file's five sheets in the order listed, from segmented controls to search fields.
const GalleryRegistration values([] {
    return std::vector<GallerySheet>{segmentedControls(), sliders(), imageViews(),
                                     multiKnobSliders(), searchFields()};
});

} // namespace

} // namespace Gallery
