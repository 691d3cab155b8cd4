/*
 * Implements the delay/feedback pad: dotPosition turns the two parameters' travel positions into a
 * point in the pad, write turns a drag point back into the two values, and body joins them through
 * a drag gesture. The gesture's isDragging state decides whether a change opens the edit
 * (beginInteractive) or continues it. lastLocation keeps the latest drag point so that a cancelled
 * drag can still close its edit. A delayType of 0 is note mode throughout, and any other value is
 * ms mode.
 */
#include "Views/DelayFeedbackGridView.h"

#include "KnobMapping.h"
#include "Settings.h"
#include "Views/EmberfallAssets.h"

#include <algorithm>
#include <cmath>

using namespace Orrery;
using namespace OrreryDials;

namespace EmberfallExtension {

using namespace SwiftUI;

namespace {

bool isNoteMode(const Settings& settings) {
    return settings.delayType->value.get() == 0;
}

// A travel position for drawing: within 0...1, 0 when not a number.
CGFloat drawable(float t) {
    // NaN and infinity become 0 and the rest is clamped, so 1.3 draws at 1 and -0.2 at 0, keeping
    // the dot inside the pad.
    return std::isfinite(t) ? std::clamp<CGFloat>(t, 0, 1) : 0;
}

} // namespace

CGPoint DelayFeedbackGridView::dotPosition(const Settings& settings, CGSize gridSize,
                                           CGFloat padding) {
    const CGFloat usableWidth = gridSize.width - 2 * padding;
    const CGFloat usableHeight = gridSize.height - 2 * padding;
    // The dot follows whichever delay parameter the mode selects, so switching modes moves it to
    // the other parameter's position.
    const AudioParameter& delay = isNoteMode(settings) ? *settings.delayNote : *settings.delayMs;
    const CGFloat nx = drawable(KnobMapping(delay).normalise(delay.value.get()));
    const CGFloat ny =
        drawable(KnobMapping(*settings.feedback).normalise(settings.feedback->value.get()));
    // Feedback grows upward, so ny is flipped: in a 200×100 pad with padding 10, nx 0.5 and ny
    // 0.25 give (10 + 90, 10 + 60) = (100, 70).
    return {padding + nx * usableWidth, padding + (1 - ny) * usableHeight};
}

void DelayFeedbackGridView::write(Settings& settings, CGPoint location, CGSize gridSize,
                                  CGFloat padding, ParameterEditorState state) {
    const CGFloat usableWidth = gridSize.width - 2 * padding;
    const CGFloat usableHeight = gridSize.height - 2 * padding;
    // Lower bound first, then upper, so a pad smaller than its padding stays defined.
    const CGFloat x = std::min(std::max(location.x, padding), gridSize.width - padding);
    const CGFloat y = std::min(std::max(location.y, padding), gridSize.height - padding);
    // A pad no wider or taller than twice its padding gives 0 instead of dividing by zero;
    // otherwise x 100 in a 200-wide pad with padding 10 gives (100 - 10) / 180 = 0.5.
    const float nx = usableWidth > 0 ? float((x - padding) / usableWidth) : 0.f;
    // Screen y grows downward, so the top of the travel maps to 1.
    const float ny = usableHeight > 0 ? float(1 - (y - padding) / usableHeight) : 0.f;

    // Feedback is written before the delay, so both writes of one event carry the same editor
    // state.
    settings.feedback->setValue(KnobMapping(*settings.feedback).denormalise(ny),
                                ParameterEditor::ui, state);
    // The mode is read at every event: automation may switch it during a drag.
    if (settings.delayType->value.peek() != 0) {
        settings.delayMs->setValue(KnobMapping(*settings.delayMs).denormalise(nx),
                                   ParameterEditor::ui, state);
    } else {
        const ValueRange range = settings.delayNote->valueRange;
        // lo + round((hi - lo) · nx), half away from zero.
        const float index =
            range.lowerBound + std::round((range.upperBound - range.lowerBound) * nx);
        // With a range of 0...12, nx 0.46 gives round(5.52) = 6, a whole index.
        settings.delayNote->setValue(index, ParameterEditor::ui, state);
    }
}

AnyView DelayFeedbackGridView::body(ViewContext& ctx) const {
    std::shared_ptr<Settings> settings = ctx.environment<Settings>();
    // Tells the first change of a drag, which opens the edit, apart from later ones.
    State<bool> isDragging = ctx.state(false);
    // Where the drag is, for ending an edit that is cut short; not view state.
    State<std::shared_ptr<CGPoint>> lastLocation = ctx.state(std::make_shared<CGPoint>());

    const CGSize size = gridSize;
    const CGFloat inset = padding;
    std::weak_ptr<Settings> weak = settings;
    // Computed on every build from the current values, so the dot tracks host and automation
    // changes as well as drags.
    const CGPoint dot = dotPosition(*settings, size, inset);

    auto drag =
        DragGesture(0, CoordinateSpace::local())
            .onChanged([weak, isDragging, lastLocation, size, inset](const DragGesture::Value& v) {
                auto s = weak.lock();
                if (!s)
                    return;
                ParameterEditorState state = ParameterEditorState::change;
                if (!*isDragging) {
                    isDragging.set(true);
                    state = ParameterEditorState::beginInteractive;
                }
                **lastLocation = v.location;
                write(*s, v.location, size, inset, state);
            })
            .onEnded([weak, isDragging, lastLocation, size, inset](const DragGesture::Value& v) {
                // The flag is cleared before the lock, so the view's state resets even if Settings
                // is already gone.
                isDragging.set(false);
                **lastLocation = v.location;
                if (auto s = weak.lock())
                    write(*s, v.location, size, inset, ParameterEditorState::endInteractive);
            })
            .onCancelled([weak, isDragging, lastLocation, size, inset] {
                // A cancel with no drag in progress writes nothing, so an edit is never ended
                // twice or ended without a beginning.
                if (!*isDragging)
                    return;
                isDragging.set(false);
                if (auto s = weak.lock())
                    write(*s, **lastLocation, size, inset, ParameterEditorState::endInteractive);
            });

    const bool noteMode = isNoteMode(*settings);
    return ZStack(Alignment::center(),
                  // The artwork's time scale hangs below the frame: it takes no clicks.
                  Image(noteMode ? EmberfallAssets::morphNote() : EmberfallAssets::morphMs())
                      .allowsHitTesting(false),
                  Image(*isDragging ? EmberfallAssets::gridDotDown() : EmberfallAssets::gridDot())
                      .position(dot.x, dot.y))
        .frame(size)
        .contentShape(Rectangle())
        .gesture(drag)
        .accessibilityIdentifier("delayFeedbackPad");
}

} // namespace EmberfallExtension
