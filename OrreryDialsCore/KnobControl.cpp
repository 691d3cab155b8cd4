/*
 * Builds the knob's view from three pieces of view state: the previous drag event's y, the
 * unrounded value the drag has reached, and the frame shown. The drag's change closure sends begin
 * on its first event and one change per later event. `finish` clears both drag states and sends
 * end; it is shared by the release and by a cancel, which reaches it only once a drag has begun.
 * The frame shown follows the parameter's value through onChange, with KnobMapping choosing the
 * frame.
 */
#include "KnobControl.h"

#include "Runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Orrery;

using namespace SwiftUI;

namespace OrreryDials {

namespace {
constexpr ParameterEditor ui = ParameterEditor::ui;
using EditState = ParameterEditorState;
} // namespace

AnyView KnobControl::body(ViewContext& ctx) const {
    // Empty between drags; the change closure tells a drag's first event by it being empty.
    State<std::optional<CGFloat>> lastDragValue = ctx.state(std::optional<CGFloat>());
    // The drag accumulates into this unrounded value, not into the parameter's rounded one, so
    // small moves add up on an indexed parameter. Example: range 0...10, linear, scale 0.005: each
    // upward point adds 0.05, so ten one-point events reach 0.5, which rounds to the next index.
    State<std::optional<float>> continuousDragValue = ctx.state(std::optional<float>());
    // Frame 1 until the value observer at the end of body sets the frame for the current value.
    State<int> imageIndex = ctx.state(1);

    // The closures capture these copies and not the view, which is rebuilt.
    auto binding = param;
    const float scale = knobDragScaleFactor;
    const int frames = imageCount;

    auto changed = [binding, lastDragValue, continuousDragValue,
                    scale](const DragGesture::Value& drag) {
        Runtime::assertMainThread("KnobControl drag");
        auto p = binding.get();
        if (!lastDragValue->has_value()) {
            // Marked before begin is sent; `finish` clears the mark again.
            p->isBeingInteractivelyEdited.set(true);
            // Seeds the accumulator, so the first change starts from the value the drag began at.
            continuousDragValue = std::optional<float>(p->value.peek());
            p->setValue(p->value.peek(), ui, EditState::beginInteractive);
        } else {
            const KnobMapping mapping(*p);
            // Y grows downwards, so moving from y 100 to y 90 gives a delta of +10, which turns
            // the knob up.
            const float delta = float(**lastDragValue - drag.location.y); // up is positive
            const float start = continuousDragValue->value_or(p->value.peek());
            // n = t(start) + scale·delta in 0...1; v = value(n) within the range
            const float n = std::clamp(mapping.normalise(start) + scale * delta, 0.0f, 1.0f);
            float v = std::clamp(mapping.denormalise(n), p->valueRange.lowerBound,
                                 p->valueRange.upperBound);
            // Stored before rounding, so the next event builds on the unrounded value.
            continuousDragValue = std::optional<float>(v);
            if (p->isIndexed())
                v = std::round(v);
            p->setValue(v, ui, EditState::change);
        }
        // Set after both branches, so each delta is measured from the event before it.
        lastDragValue = std::optional<CGFloat>(drag.location.y);
    };
    // The end carries the value the drag last sent: the mirror may not have caught up
    // yet when events arrive faster than the main queue runs.
    auto finish = [binding, lastDragValue, continuousDragValue] {
        auto p = binding.get();
        float closing = continuousDragValue->value_or(p->value.peek());
        if (p->isIndexed())
            closing = std::round(closing);
        // Cleared before end is sent, so a cancel arriving after the release finds no drag and
        // sends nothing more.
        lastDragValue = std::optional<CGFloat>();
        continuousDragValue = std::optional<float>();
        p->isBeingInteractivelyEdited.set(false);
        p->setValue(closing, ui, EditState::endInteractive);
    };
    auto ended = [finish](const DragGesture::Value&) {
        Runtime::assertMainThread("KnobControl drag end");
        finish();
    };
    // A gesture cancelled before its first change event (no drag under way) sends neither end nor
    // a cleared mark.
    auto cancelled = [finish, lastDragValue] {
        if (lastDragValue->has_value())
            finish();
    };
    auto reset = [binding] {
        Runtime::assertMainThread("KnobControl reset");
        auto p = binding.get();
        // The default goes out as a single change, with no begin or end around it.
        p->setValue(p->defaultValue, ui, EditState::change);
    };
    const float value = binding.get()->value.get();
    auto drag = DragGesture(knobMinDrag).onChanged(changed).onEnded(ended).onCancelled(cancelled);
    // Simultaneous, so the double-click and the Option-click are recognised alongside the drag
    // rather than in its place.
    auto withResets = [reset](AnyView view) {
        return view.simultaneousGesture(TapGesture(2).onEnded(reset), GestureMask::all)
            .simultaneousGesture(TapGesture(1).modifiers(EventModifiers::option).onEnded(reset),
                                 GestureMask::all);
    };
    // With an overlay the drag spans both, the resets only the frames.
    AnyView knob = overlay ? ZStack(Alignment::center(), withResets(content(*imageIndex)), *overlay)
                                 .gesture(drag, GestureMask::all)
                           : withResets(content(*imageIndex).gesture(drag, GestureMask::all));
    // Example: with 51 frames, a value at the middle of the travel (t 0.5) shows frame 0.5 × 50 +
    // 1 = 26.
    return knob.onChange(value, true, [binding, imageIndex, frames](const float&, const float& v) {
        imageIndex = KnobMapping(*binding.get()).frame(v, frames);
    });
}

} // namespace OrreryDials
