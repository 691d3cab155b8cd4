// Every entry point of the buttons, the check boxes, the sliders, the segmented control
// and the image views is confined to the main thread: a call from another thread ends
// the program, naming the member, before it touches the control.

#include "Controls/CornerButton.h"
#include "Controls/FocusRing.h"
#include "Controls/ImageViews.h"
#include "Controls/QuarroPushButton.h"
#include "Controls/StyledCheckBox.h"
#include "Controls/StyledPopDownButton.h"
#include "Controls/StyledPopUpButton.h"
#include "Controls/StyledSegmentedControl.h"
#include "Controls/StyledSlider.h"
#include "Controls/ToolButton.h"
#include "Controls/TrackingSlider.h"

#include "AppKit/NSEvent.h"

#include "TestSupport/OffTheMainThread.h"

#include <gtest/gtest.h>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

// dynamic_pointer_cast gives null when the control's cell is of another class. Callers call
// through the result unchecked, so each control used with this must hold a Cell.
template <class Cell> std::shared_ptr<Cell> cellOf(const NSControl& c) {
    return std::dynamic_pointer_cast<Cell>(c.cell());
}

// Each case holds a description, a statement that must end the program, and a pattern its message
// must match. "\\(" in the source becomes "\(" in the pattern, so the parentheses match literally.
TEST(ControlsOffTheMainThreadDeathTest, EachMemberNamesItselfAndEndsTheProgram) {
    // The threadsafe style runs each death statement in a freshly started copy of the test binary
    // instead of a plain fork, which Google Test advises when threads are in play. Every statement
    // here runs code on another thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Static storage lets the capture-less case lambdas use these events without capturing them.
    // The point (5, 5) lies inside every control made below.
    static const NSEvent down = NSEvent::mouse(NSEvent::Type::leftMouseDown, {5, 5});
    static const NSEvent right = NSEvent::mouse(NSEvent::Type::rightMouseDown, {5, 5});
    static const NSEvent wheel = NSEvent::scroll({5, 5}, 0, 3);
    // Factories rather than controls are handed to madeThenCalled.
    auto corner = [] { return make<CornerButton>(CGRect{0, 0, 30, 20}); };
    auto push = [] { return make<StyledButton>(CGRect{0, 0, 60, 20}); };
    auto fixed = [] { return make<QuarroPushButton>(CGRect{0, 0, 60, 20}); };
    // Returns the cell taken from a new check box rather than the check box, for cases that call a
    // cell member directly.
    auto box = [] {
        return cellOf<StyledCheckBoxCell>(*make<StyledCheckBox>(CGRect{0, 0, 80, 20}));
    };
    auto star = [] { return make<FavouriteCheckBox>(CGRect{0, 0, 80, 20}); };
    auto slider = [] { return make<StyledSlider>(CGRect{0, 0, 100, 20}); };
    auto sliderCell = [] {
        return cellOf<StyledSliderCell>(*make<StyledSlider>(CGRect{0, 0, 100, 20}));
    };
    auto tracking = [] { return make<TrackingSlider>(CGRect{0, 0, 16, 16}); };
    const MainThreadCase cases[] = {
        {"a corner button made",
         [] { offTheMainThread([] {
                  // Making the button is itself the call under test, so it runs inside
                  // offTheMainThread with nothing made beforehand.
                  make<CornerButton>(CGRect{0, 0, 30, 20});
              }); },
         "CornerButton.init\\(frame:\\)"},
        {"a push button marked selected",
         madeThenCalled(push, [](StyledButton& b) { b.setSelected(true); }),
         "StyledButton.isSelected"},
        {"a fixed-size button marked selected",
         madeThenCalled(fixed, [](QuarroPushButton& b) { b.setSelected(true); }),
         "QuarroPushButton.isSelected"},
        {"a corner button pressed",
         madeThenCalled(corner, [](CornerButton& b) { b.mouseDown(down); }),
         "CornerButton.mouseDown\\(with:\\)"},
        {"a corner button right-clicked",
         madeThenCalled(corner, [](CornerButton& b) { b.rightMouseDown(right); }),
         "CornerButton.rightMouseDown\\(with:\\)"},
        {"a check box's next state",
         madeThenCalled(box, [](StyledCheckBoxCell& c) { c.nextState(); }),
         "StyledCheckBoxCell.nextState"},
        {"a check box's box rectangle",
         madeThenCalled(box,
                        [](StyledCheckBoxCell& c) {
                            // The rectangle passed is the check box's own 80 by 20 bounds.
                            c.imageRectForBounds({0, 0, 80, 20});
                        }),
         "StyledCheckBoxCell.imageRect\\(forBounds:\\)"},
        {"a check box's title rectangle",
         madeThenCalled(box,
                        [](StyledCheckBoxCell& c) {
                            c.titleRectForBounds({0, 0, 80, 20});
                        }),
         "StyledCheckBoxCell.titleRect\\(forBounds:\\)"},
        {"a star's size",
         madeThenCalled([] { return cellOf<FavouriteCheckBoxCell>(*make<FavouriteCheckBox>()); },
                        [](FavouriteCheckBoxCell& c) { c.imageSize(); }),
         "FavouriteCheckBoxCell.imageSize"},
        {"a star pressed", madeThenCalled(star, [](FavouriteCheckBox& b) { b.mouseDown(down); }),
         "FavouriteCheckBox.mouseDown\\(with:\\)"},
        {"a slider made",
         [] { offTheMainThread([] {
                  // As with the corner button, the making itself runs off the main thread and must
                  // end naming the initialiser.
                  make<StyledSlider>(CGRect{0, 0, 100, 20});
              }); },
         "StyledSlider.init\\(frame:\\)"},
        {"a slider's size",
         madeThenCalled(slider, [](StyledSlider& s) { s.intrinsicContentSize(); }),
         "StyledSlider.intrinsicContentSize"},
        {"a slider's own action",
         madeThenCalled(slider, [](StyledSlider& s) { s.sliderValueChanged(&s); }),
         "StyledSlider.sliderValueChanged\\(_:\\)"},
        {"a slider's knob rectangle",
         madeThenCalled(sliderCell, [](StyledSliderCell& c) { c.knobRect(false); }),
         "StyledSliderCell.knobRect\\(flipped:\\)"},
        {"a slider's bar rectangle",
         madeThenCalled(sliderCell, [](StyledSliderCell& c) { c.barRect(false); }),
         "StyledSliderCell.barRect\\(flipped:\\)"},
        {"a slider scrolled",
         madeThenCalled(
             [] {
                 // The scrollable slider's own scrollWheel is expected to name
                 // StyledScrollableSlider, not StyledSlider.
                 return make<StyledScrollableSlider>(CGRect{0, 0, 100, 20});
             },
             [](StyledScrollableSlider& s) { s.scrollWheel(wheel); }),
         "StyledScrollableSlider.scrollWheel\\(with:\\)"},
        {"a tracking slider made",
         [] { offTheMainThread([] {
                  make<TrackingSlider>(CGRect{0, 0, 16, 16});
              }); },
         "TrackingSlider.init\\(frame:\\)"},
        {"a tracking slider's value set",
         madeThenCalled(tracking, [](TrackingSlider& s) { s.setDoubleValue(0.5); }),
         "TrackingSlider.doubleValue"},
        {"a tracking slider scrolled",
         madeThenCalled(tracking, [](TrackingSlider& s) { s.scrollWheel(wheel); }),
         "TrackingSlider.scrollWheel\\(with:\\)"},
        {"a tracking slider's drag",
         [] {
             // The slider and its recogniser are made here, on the calling thread. Reading
             // panGestureRecognizer off the main thread is a checked member of its own, and would
             // end the program naming it instead of handlePanGesture.
             auto s = make<TrackingSlider>(CGRect{0, 0, 16, 16});
             auto pan = s->panGestureRecognizer();
             // Captures by reference, so the other thread uses the slider and recogniser made
             // above. Only the handler call runs off the main thread.
             offTheMainThread([&] { s->handlePanGesture(pan.get()); });
         },
         "TrackingSlider.handlePanGesture\\(_:\\)"},
    };
    expectEachEndsOffTheMainThread(cases);
}

TEST(ControlsOffTheMainThreadDeathTest, CellsAndTheirArtNameThemselves) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto corner = [] { return make<CornerButton>(CGRect{0, 0, 30, 20}); };
    auto box = [] { return make<StyledCheckBox>(CGRect{0, 0, 80, 20}); };
    auto star = [] { return make<FavouriteCheckBox>(CGRect{0, 0, 80, 20}); };
    // The default make reaches init(textCell:) and ImageCell{} reaches init(imageCell:). Each
    // setCell(nullptr) case is expected to end naming cellClass, where the control is asked for a
    // fresh cell.
    const MainThreadCase cases[] = {
        {"a corner button's text cell made",
         [] { offTheMainThread([] { make<CornerButtonCell>(); }); },
         "CornerButtonCell.init\\(textCell:\\)"},
        {"a corner button's image cell made",
         [] { offTheMainThread([] { make<CornerButtonCell>(NSButtonCell::ImageCell{}); }); },
         "CornerButtonCell.init\\(imageCell:\\)"},
        {"a corner button's cell made afresh",
         madeThenCalled(corner, [](CornerButton& b) { b.setCell(nullptr); }),
         "CornerButton.cellClass"},
        {"a check box's text cell made",
         [] { offTheMainThread([] { make<StyledCheckBoxCell>(); }); },
         "StyledCheckBoxCell.init\\(textCell:\\)"},
        {"a check box's image cell made",
         [] { offTheMainThread([] { make<StyledCheckBoxCell>(NSButtonCell::ImageCell{}); }); },
         "StyledCheckBoxCell.init\\(imageCell:\\)"},
        {"a check box's ring mask",
         madeThenCalled(box,
                        [](StyledCheckBox& b) {
                            // The mask is asked for the check box's own bounds, within the check
                            // box itself.
                            cellOf<StyledCheckBoxCell>(b)->focusRingMaskBounds(b.bounds(), b);
                        }),
         "StyledCheckBoxCell.focusRingMaskBounds\\(forFrame:in:\\)"},
        {"a check box's box drawn",
         madeThenCalled(box,
                        [](StyledCheckBox& b) {
                            // A null image is passed, since the case checks only which member
                            // names itself.
                            cellOf<StyledCheckBoxCell>(b)->drawImage(nullptr, b.bounds(), b);
                        }),
         "StyledCheckBoxCell.drawImage\\(_:withFrame:in:\\)"},
        {"a check box's interior drawn",
         madeThenCalled(box,
                        [](StyledCheckBox& b) {
                            cellOf<StyledCheckBoxCell>(b)->drawInteriorWithFrame(b.bounds(), b);
                        }),
         "StyledCheckBoxCell.drawInterior\\(withFrame:in:\\)"},
        {"a check box's cell made afresh",
         madeThenCalled(box, [](StyledCheckBox& b) { b.setCell(nullptr); }),
         "StyledCheckBox.cellClass"},
        {"a star's checked image",
         madeThenCalled(
             star,
             [](FavouriteCheckBox& b) { cellOf<FavouriteCheckBoxCell>(b)->alternateImage(); }),
         "FavouriteCheckBoxCell.alternateImage"},
        {"a star's image",
         madeThenCalled(star,
                        [](FavouriteCheckBox& b) { cellOf<FavouriteCheckBoxCell>(b)->image(); }),
         "FavouriteCheckBoxCell\\.image"},
        {"a star's cell made afresh",
         madeThenCalled(star, [](FavouriteCheckBox& b) { b.setCell(nullptr); }),
         "FavouriteCheckBox.cellClass"},
        {"a tool button's more icon",
         madeThenCalled(
             [] {
                 // A setter reports its property name: setShowMoreIcon ends naming showMoreIcon,
                 // just as setSelected names isSelected and setDoubleValue names doubleValue.
                 return make<ToolButton>(CGRect{0, 0, 30, 24});
             },
             [](ToolButton& b) { b.setShowMoreIcon(true); }),
         "ToolButton.showMoreIcon"},
        {"whether a control shows the ring",
         madeThenCalled(
             [] {
                 // The free function showsLibraryFocusRing reports itself as Tideglass.focusRing
                 // rather than as a class member.
                 return make<StyledButton>(CGRect{0, 0, 60, 20});
             },
             [](StyledButton& b) { showsLibraryFocusRing(b); }),
         "Tideglass.focusRing"},
    };
    expectEachEndsOffTheMainThread(cases);
}

TEST(ControlsOffTheMainThreadDeathTest, SlidersSegmentsAndImageViewsNameThemselves) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Also handed to the image view's mouseDown and mouseUp cases below, which check only which
    // member names itself.
    static const NSEvent moved = NSEvent::mouse(NSEvent::Type::mouseEntered, {5, 5});
    auto slider = [] { return make<StyledSlider>(CGRect{0, 0, 100, 20}); };
    auto sliderCell = [] {
        return cellOf<StyledSliderCell>(*make<StyledSlider>(CGRect{0, 0, 100, 20}));
    };
    auto tracking = [] { return make<TrackingSlider>(CGRect{0, 0, 16, 16}); };
    auto segments = [] {
        // Two segments, so index 0, used by every segment case, is a real segment.
        auto s = make<StyledSegmentedControl>(CGRect{0, 0, 120, 24});
        s->setSegmentCount(2);
        return s;
    };
    // Shared by the segment cases, each of which copies it in through [=].
    auto segmentCell = [](StyledSegmentedControl& s) { return s.cell(); };
    const MainThreadCase cases[] = {
        {"a slider's state",
         madeThenCalled(sliderCell, [](StyledSliderCell& c) { c.controlState(); }),
         "StyledSliderCell.controlState"},
        {"a slider's ring mask",
         madeThenCalled(slider,
                        [](StyledSlider& s) {
                            // Like the check box's mask case: the slider's bounds, asked within
                            // the slider itself.
                            cellOf<StyledSliderCell>(s)->focusRingMaskBounds(s.bounds(), s);
                        }),
         "StyledSliderCell.focusRingMaskBounds\\(forFrame:in:\\)"},
        {"a slider's knob thickness",
         madeThenCalled(sliderCell, [](StyledSliderCell& c) { c.knobThickness(); }),
         "StyledSliderCell.knobThickness"},
        {"a slider's bar drawn",
         madeThenCalled(sliderCell,
                        [](StyledSliderCell& c) {
                            // The bar rectangle matches the slider's own 100 by 20 bounds.
                            c.drawBar({0, 0, 100, 20}, false);
                        }),
         "StyledSliderCell.drawBar\\(inside:flipped:\\)"},
        {"a slider's knob drawn",
         madeThenCalled(sliderCell,
                        [](StyledSliderCell& c) {
                            // A 14 by 14 knob rectangle at the origin is passed.
                            c.drawKnob({0, 0, 14, 14});
                        }),
         "StyledSliderCell.drawKnob\\(_:\\)"},
        {"a slider's interior background",
         madeThenCalled(sliderCell, [](StyledSliderCell& c) { c.interiorBackgroundStyle(); }),
         "StyledSliderCell.interiorBackgroundStyle"},
        {"a slider drawn", madeThenCalled(slider, [](StyledSlider& s) { s.drawRect(s.bounds()); }),
         "StyledSlider.draw\\(_:\\)"},
        {"a tracking slider's drag recogniser",
         madeThenCalled(tracking, [](TrackingSlider& s) { s.panGestureRecognizer(); }),
         "TrackingSlider.panGestureRecognizer"},
        {"a tracking slider's int value",
         madeThenCalled(tracking, [](TrackingSlider& s) { s.intValue(); }),
         "TrackingSlider.intValue"},
        {"a tracking slider's integer value",
         madeThenCalled(tracking, [](TrackingSlider& s) { s.integerValue(); }),
         "TrackingSlider.integerValue"},
        {"a tracking slider's tracking areas",
         madeThenCalled(tracking, [](TrackingSlider& s) { s.updateTrackingAreas(); }),
         "TrackingSlider.updateTrackingAreas"},
        {"a tracking slider entered",
         madeThenCalled(tracking, [](TrackingSlider& s) { s.mouseEntered(moved); }),
         "TrackingSlider.mouseEntered\\(with:\\)"},
        {"a tracking slider left",
         madeThenCalled(tracking, [](TrackingSlider& s) { s.mouseExited(moved); }),
         "TrackingSlider.mouseExited\\(with:\\)"},
        {"a segment's state",
         madeThenCalled(segments,
                        [=](StyledSegmentedControl& s) { segmentCell(s)->segmentState(0); }),
         "StyledSegmentedCell.segmentState"},
        {"a segment's width",
         madeThenCalled(segments,
                        [=](StyledSegmentedControl& s) { segmentCell(s)->setWidth(40, 0); }),
         "StyledSegmentedCell.setWidth"},
        {"a segment drawn",
         madeThenCalled(segments,
                        [=](StyledSegmentedControl& s) {
                            // Segment 0 is drawn into the left 60 points of the control's
                            // 120-point width.
                            segmentCell(s)->drawSegment(0, {0, 0, 60, 24}, s);
                        }),
         "StyledSegmentedCell.drawSegment"},
        {"whether the selection is hidden",
         madeThenCalled(segments, [](StyledSegmentedControl& s) { s.hideSelection(); }),
         "StyledSegmentedControl.hideSelection"},
        {"the selection hidden",
         madeThenCalled(segments, [](StyledSegmentedControl& s) { s.setHideSelection(false); }),
         "StyledSegmentedControl.setHideSelection"},
        {"a segmented control's size",
         madeThenCalled(segments, [](StyledSegmentedControl& s) { s.intrinsicContentSize(); }),
         "StyledSegmentedControl.intrinsicContentSize"},
        {"a segment's rectangle",
         madeThenCalled(
             segments,
             [=](StyledSegmentedControl& s) { segmentCell(s)->segmentRect(0, s.bounds()); }),
         "StyledSegmentedCell.segmentRect"},
        {"the segments' ring mask",
         madeThenCalled(segments,
                        [=](StyledSegmentedControl& s) {
                            segmentCell(s)->focusRingMaskBounds(s.bounds(), s);
                        }),
         "StyledSegmentedCell.focusRingMaskBounds\\(forFrame:in:\\)"},
        {"the segments' interior background",
         madeThenCalled(
             segments,
             [=](StyledSegmentedControl& s) { segmentCell(s)->interiorBackgroundStyle(); }),
         "StyledSegmentedCell.interiorBackgroundStyle"},
        {"an image view made",
         [] { offTheMainThread([] {
                  // The making itself is under test, so nothing is made on the main thread first.
                  make<ClickableImageView>(CGRect{0, 0, 16, 16});
              }); },
         "ClickableImageView.init\\(frame:\\)"},
        {"an image view pressed",
         madeThenCalled(
             [] {
                 return make<ClickableImageView>(CGRect{0, 0, 16, 16});
             },
             [](ClickableImageView& v) { v.mouseDown(moved); }),
         "ClickableImageView.mouseDown\\(with:\\)"},
        {"an image view released",
         madeThenCalled(
             [] {
                 return make<ClickableImageView>(CGRect{0, 0, 16, 16});
             },
             [](ClickableImageView& v) { v.mouseUp(moved); }),
         "ClickableImageView.mouseUp\\(with:\\)"},
        {"a styled flipped view made",
         [] { offTheMainThread([] {
                  make<StyledFlippedView>(CGRect{0, 0, 16, 16});
              }); },
         "StyledFlippedView.init\\(frame:\\)"},
        {"an image view's click",
         madeThenCalled(
             [] {
                 // A null recogniser is handed to the handler, since the case checks only which
                 // member names itself.
                 return make<ClickableImageView>(CGRect{0, 0, 16, 16});
             },
             [](ClickableImageView& v) { v.handleClickGesture(nullptr); }),
         "ClickableImageView.handleClickGesture"},
        {"image views paired with controls",
         [] {
             offTheMainThread([] {
                 AnyCancellableSet cancellables;
                 // Even an empty list of pairs must end the program, so the check does not depend
                 // on there being any pair to look at.
                 ClickableImageView::makeFirstResponderOnClick({}, cancellables);
             });
         },
         "ClickableImageView.makeFirstResponderOnClick"},
        {"the flipped view's style",
         [] {
             // The class style is read and then set back unchanged, both off the main thread. The
             // expected message names StyledFlippedView.style, so setting the same value still
             // ends the program.
             offTheMainThread(
                 [] { StyledFlippedView::setClassStyle(StyledFlippedView::classStyle()); });
         },
         "StyledFlippedView.style"},
    };
    expectEachEndsOffTheMainThread(cases);
}

TEST(ControlsOffTheMainThreadDeathTest, PushAndMenuButtonsNameThemselves) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static const NSEvent down = NSEvent::mouse(NSEvent::Type::leftMouseDown, {5, 5});
    static const NSEvent up = NSEvent::mouse(NSEvent::Type::leftMouseUp, {5, 5});
    static const NSEvent right = NSEvent::mouse(NSEvent::Type::rightMouseDown, {5, 5});
    // Static so the capture-less drawing lambdas can pass it to drawTitle.
    static const NSAttributedString title("OK");
    auto push = [] { return make<StyledButton>(CGRect{0, 0, 60, 20}); };
    auto fixed = [] { return make<QuarroPushButton>(CGRect{0, 0, 60, 20}); };
    auto back = [] { return make<BackButton>(CGRect{0, 0, 30, 20}); };
    auto tool = [] { return make<ToolButton>(CGRect{0, 0, 30, 24}); };
    auto popDown = [] { return make<StyledPopDownButton>(CGRect{0, 0, 120, 22}); };
    auto popUp = [] {
        // The pop-up gets one item, so its cases run on a pop-up that holds an item rather than an
        // empty one.
        auto b = make<StyledPopUpButton>(CGRect{0, 0, 120, 22}, false, std::nullopt);
        b->addItem("Echo");
        return b;
    };
    // The push button's cell, and the fixed-size button's, called with their button.
    auto pushCell = [](auto call) {
        return madeThenCalled(
            [] {
                return make<StyledButton>(CGRect{0, 0, 60, 20});
            },
            [call](StyledButton& b) { call(*b.cell(), b); });
    };
    // The same for the fixed-size button, whose cell members are expected to name
    // QuarroPushButtonCell.
    auto fixedCell = [](auto call) {
        return madeThenCalled(
            [] {
                return make<QuarroPushButton>(CGRect{0, 0, 60, 20});
            },
            [call](QuarroPushButton& b) { call(*b.cell(), b); });
    };
    using PushCell = StyledButtonCell;
    using FixedCell = QuarroPushButtonCell;
    const MainThreadCase cases[] = {
        {"a push button's state", pushCell([](PushCell& c, NSView&) { c.controlState(); }),
         "StyledButtonCell.controlState"},
        {"a push button's title string", pushCell([](PushCell& c, NSView&) {
             // The third argument is passed as null.
             c.attributedTitleString("OK", NSControlSize::regular, nullptr);
         }),
         "StyledButtonCell.attributedTitleString"},
        {"a push button's ring mask",
         pushCell([](PushCell& c, NSView& v) { c.focusRingMaskBounds(v.bounds(), v); }),
         "StyledButtonCell.focusRingMaskBounds\\(forFrame:in:\\)"},
        {"a push button's drawing rectangle",
         pushCell([](PushCell& c, NSView& v) { c.drawingRectForBounds(v.bounds()); }),
         "StyledButtonCell.drawingRect\\(forBounds:\\)"},
        {"a push button's image rectangle",
         pushCell([](PushCell& c, NSView& v) { c.imageRectForBounds(v.bounds()); }),
         "StyledButtonCell.imageRect\\(forBounds:\\)"},
        {"a push button's title rectangle",
         pushCell([](PushCell& c, NSView& v) { c.titleRectForBounds(v.bounds()); }),
         "StyledButtonCell.titleRect\\(forBounds:\\)"},
        {"a push button's bezel drawn",
         pushCell([](PushCell& c, NSView& v) { c.drawBezel(v.bounds(), v); }),
         "StyledButtonCell.drawBezel\\(withFrame:in:\\)"},
        {"a push button's title drawn",
         pushCell([](PushCell& c, NSView& v) { c.drawTitle(title, v.bounds(), v); }),
         "StyledButtonCell.drawTitle\\(_:withFrame:in:\\)"},
        {"a push button's image drawn",
         pushCell([](PushCell& c, NSView& v) { c.drawImage(nullptr, v.bounds(), v); }),
         "StyledButtonCell.drawImage\\(_:withFrame:in:\\)"},
        {"a push button's cell drawn",
         pushCell([](PushCell& c, NSView& v) { c.drawWithFrame(v.bounds(), v); }),
         "StyledButtonCell.draw\\(withFrame:in:\\)"},
        {"a push button's alignment insets",
         madeThenCalled(push, [](StyledButton& b) { b.alignmentRectInsets(); }),
         "StyledButton.alignmentRectInsets"},
        {"a push button's size",
         madeThenCalled(push, [](StyledButton& b) { b.intrinsicContentSize(); }),
         "StyledButton.intrinsicContentSize"},
        {"a fixed-size button's text cell made",
         [] { offTheMainThread([] { make<QuarroPushButtonCell>(); }); },
         "QuarroPushButtonCell.init\\(textCell:\\)"},
        {"a fixed-size button's image cell made",
         [] { offTheMainThread([] { make<QuarroPushButtonCell>(NSButtonCell::ImageCell{}); }); },
         "QuarroPushButtonCell.init\\(imageCell:\\)"},
        {"a fixed-size button's state", fixedCell([](FixedCell& c, NSView&) { c.controlState(); }),
         "QuarroPushButtonCell.controlState"},
        {"a fixed-size button's drawing rectangle",
         fixedCell([](FixedCell& c, NSView& v) { c.drawingRectForBounds(v.bounds()); }),
         "QuarroPushButtonCell.drawingRect\\(forBounds:\\)"},
        {"a fixed-size button's image rectangle",
         fixedCell([](FixedCell& c, NSView& v) { c.imageRectForBounds(v.bounds()); }),
         "QuarroPushButtonCell.imageRect\\(forBounds:\\)"},
        {"a fixed-size button's title rectangle",
         fixedCell([](FixedCell& c, NSView& v) { c.titleRectForBounds(v.bounds()); }),
         "QuarroPushButtonCell.titleRect\\(forBounds:\\)"},
        {"a fixed-size button's bezel drawn",
         fixedCell([](FixedCell& c, NSView& v) { c.drawBezel(v.bounds(), v); }),
         "QuarroPushButtonCell.drawBezel\\(withFrame:in:\\)"},
        {"a fixed-size button's title drawn",
         fixedCell([](FixedCell& c, NSView& v) { c.drawTitle(title, v.bounds(), v); }),
         "QuarroPushButtonCell.drawTitle\\(_:withFrame:in:\\)"},
        {"a fixed-size button's image drawn",
         fixedCell([](FixedCell& c, NSView& v) { c.drawImage(nullptr, v.bounds(), v); }),
         "QuarroPushButtonCell.drawImage\\(_:withFrame:in:\\)"},
        {"a fixed-size button's cell drawn",
         fixedCell([](FixedCell& c, NSView& v) { c.drawWithFrame(v.bounds(), v); }),
         "QuarroPushButtonCell.draw\\(withFrame:in:\\)"},
        {"a fixed-size button's size",
         madeThenCalled(fixed, [](QuarroPushButton& b) { b.intrinsicContentSize(); }),
         "QuarroPushButton.intrinsicContentSize"},
        {"a back button's text cell made", [] { offTheMainThread([] { make<BackButtonCell>(); }); },
         "BackButtonCell.init\\(textCell:\\)"},
        {"a back button's image cell made",
         [] { offTheMainThread([] { make<BackButtonCell>(NSButtonCell::ImageCell{}); }); },
         "BackButtonCell.init\\(imageCell:\\)"},
        {"a back button's cell made afresh",
         madeThenCalled(back, [](BackButton& b) { b.setCell(nullptr); }), "BackButton.cellClass"},
        {"a back button faded", madeThenCalled(back, [](BackButton& b) { b.setAlphaValue(0.5); }),
         "BackButton.alphaValue"},
        {"a check box's ring mask on the control",
         madeThenCalled(
             [] {
                 // The check box's own focusRingMaskBounds, taking no arguments, is expected to
                 // name StyledCheckBox rather than its cell.
                 return make<StyledCheckBox>(CGRect{0, 0, 80, 20});
             },
             [](StyledCheckBox& b) { b.focusRingMaskBounds(); }),
         "StyledCheckBox.focusRingMaskBounds"},
        {"a tool button's bezel drawn",
         madeThenCalled(tool, [](ToolButton& b) { b.cell()->drawBezel(b.bounds(), b); }),
         "ToolButtonCell.drawBezel\\(withFrame:in:\\)"},
        {"a tool button set up", madeThenCalled(tool, [](ToolButton& b) { b.setupButton(); }),
         "ToolButton.setupButton"},
        {"a tool button's size",
         madeThenCalled(tool, [](ToolButton& b) { b.intrinsicContentSize(); }),
         "ToolButton.intrinsicContentSize"},
        {"a tool button pressed", madeThenCalled(tool, [](ToolButton& b) { b.mouseDown(down); }),
         "ToolButton.mouseDown\\(with:\\)"},
        {"a tool button right-clicked",
         madeThenCalled(tool, [](ToolButton& b) { b.rightMouseDown(right); }),
         "ToolButton.rightMouseDown\\(with:\\)"},
        {"a pop-down's interior background",
         madeThenCalled(popDown,
                        [](StyledPopDownButton& b) { b.cell()->interiorBackgroundStyle(); }),
         "StyledPopDownButtonCell.interiorBackgroundStyle"},
        {"a pop-down's title rectangle",
         madeThenCalled(popDown,
                        [](StyledPopDownButton& b) { b.cell()->titleRectForBounds(b.bounds()); }),
         "StyledPopDownButtonCell.titleRect\\(forBounds:\\)"},
        {"a pop-down's bezel drawn",
         madeThenCalled(popDown,
                        [](StyledPopDownButton& b) { b.cell()->drawBezel(b.bounds(), b); }),
         "StyledPopDownButtonCell.drawBezel\\(withFrame:in:\\)"},
        {"a pop-down's title drawn",
         madeThenCalled(popDown,
                        [](StyledPopDownButton& b) { b.cell()->drawTitle(title, b.bounds(), b); }),
         "StyledPopDownButtonCell.drawTitle\\(_:withFrame:in:\\)"},
        {"a pop-down's cell made afresh",
         madeThenCalled(popDown, [](StyledPopDownButton& b) { b.setCell(nullptr); }),
         "StyledPopDownButton.cellClass"},
        {"a pop-down's title read",
         madeThenCalled(popDown, [](StyledPopDownButton& b) { b.title(); }),
         "StyledPopDownButton.title"},
        {"a pop-down's alignment insets",
         madeThenCalled(popDown, [](StyledPopDownButton& b) { b.alignmentRectInsets(); }),
         "StyledPopDownButton.alignmentRectInsets"},
        {"a pop-down's size",
         madeThenCalled(popDown, [](StyledPopDownButton& b) { b.intrinsicContentSize(); }),
         "StyledPopDownButton.intrinsicContentSize"},
        {"a pop-down pressed",
         madeThenCalled(popDown, [](StyledPopDownButton& b) { b.mouseDown(down); }),
         "StyledPopDownButton.mouseDown\\(with:\\)"},
        {"a pop-down released",
         madeThenCalled(popDown, [](StyledPopDownButton& b) { b.mouseUp(up); }),
         "StyledPopDownButton.mouseUp\\(with:\\)"},
        {"a pop-up's state",
         madeThenCalled(popUp, [](StyledPopUpButton& b) { b.cell()->controlState(); }),
         "StyledPopUpButtonCell.controlState"},
        {"a pop-up's interior background",
         madeThenCalled(popUp, [](StyledPopUpButton& b) { b.cell()->interiorBackgroundStyle(); }),
         "StyledPopUpButtonCell.interiorBackgroundStyle"},
        {"a pop-up's title rectangle",
         madeThenCalled(popUp,
                        [](StyledPopUpButton& b) { b.cell()->titleRectForBounds(b.bounds()); }),
         "StyledPopUpButtonCell.titleRect\\(forBounds:\\)"},
        {"a pop-up's item image drawn",
         madeThenCalled(popUp,
                        [](StyledPopUpButton& b) { b.cell()->drawImageWithFrame(b.bounds(), b); }),
         "StyledPopUpButtonCell.drawImage\\(withFrame:in:\\)"},
        {"a pop-up's bezel drawn",
         madeThenCalled(popUp, [](StyledPopUpButton& b) { b.cell()->drawBezel(b.bounds(), b); }),
         "StyledPopUpButtonCell.drawBezel\\(withFrame:in:\\)"},
        {"a pop-up's title drawn",
         madeThenCalled(popUp,
                        [](StyledPopUpButton& b) { b.cell()->drawTitle(title, b.bounds(), b); }),
         "StyledPopUpButtonCell.drawTitle\\(_:withFrame:in:\\)"},
        {"a pop-up highlighted",
         madeThenCalled(popUp,
                        [](StyledPopUpButton& b) { b.cell()->highlight(true, b.bounds(), b); }),
         "StyledPopUpButtonCell.highlight\\(_:withFrame:in:\\)"},
        {"a pop-up's cell made afresh",
         madeThenCalled(popUp, [](StyledPopUpButton& b) { b.setCell(nullptr); }),
         "StyledPopUpButton.cellClass"},
        {"a pop-up's alignment insets",
         madeThenCalled(popUp, [](StyledPopUpButton& b) { b.alignmentRectInsets(); }),
         "StyledPopUpButton.alignmentRectInsets"},
        {"a pop-up's size",
         madeThenCalled(popUp, [](StyledPopUpButton& b) { b.intrinsicContentSize(); }),
         "StyledPopUpButton.intrinsicContentSize"},
        {"a tool pop-up's cell made afresh",
         madeThenCalled(
             [] {
                 // Made with the same arguments as the pop-up above, but given no items before its
                 // cell is cleared.
                 return make<ToolPopUpButton>(CGRect{0, 0, 40, 22}, false, std::nullopt);
             },
             [](ToolPopUpButton& b) { b.setCell(nullptr); }),
         "ToolPopUpButton.cellClass"},
    };
    expectEachEndsOffTheMainThread(cases);
}

} // namespace
