/*
 * Implements the styled pop-up cell and its button. The cell builds its control state from its own
 * state, enabled flag and highlight, then draws three things for that state: the bezel art, the
 * title rebuilt by menuButtonTitle in a fixed box, and the item image only when there is no label.
 * The button creates the cell in the 11-point system font, passing on its pullsDown flag. It
 * copies its label into the cell, where drawTitle and drawsItemImage read it, and sizes itself
 * from the cell's art.
 */
#include "Controls/StyledPopUpButton.h"

#include <algorithm>
#include <cmath>

#include "AppKit/NSColor.h"
#include "AppKit/NSFont.h"
#include "AppKit/NSGraphicsContext.h"
#include "Controls/CellArt.h"
#include "Controls/FocusRing.h"

namespace Tideglass {

// Example: label "Sort:" and title "Name" give "Sort:" in labelColor, then " Name" at medium
// weight, both 10 points. A present but empty label still takes the two-run path, so the text
// starts with the space.
NSAttributedString menuButtonTitle(const std::string& title, std::shared_ptr<NSColor> color,
                                   const std::optional<std::string>& label,
                                   std::shared_ptr<NSColor> labelColor) {
    const NSStringAttributes base{NSFont::systemFont(10), std::move(color), NSTextAlignment::left,
                                  NSLineBreakMode::byTruncatingTail};
    // Missing either the label or its colour gives one run: the plain title in `color` at regular
    // weight.
    if (!label || !labelColor)
        return NSAttributedString(title, base);
    // Each run copies base, so alignment, truncation and the other attributes match and only the
    // changed member differs.
    NSStringAttributes labelRun = base;
    labelRun.color = std::move(labelColor);
    NSStringAttributes titleRun = base;
    titleRun.font = NSFont::systemFont(10, CGFont::medium);
    NSAttributedString text(*label, labelRun);
    text.append(NSAttributedString(" " + title, titleRun));
    return text;
}

// ---- The cell

StyledPopUpButtonCell::StyledPopUpButtonCell(TextCell content, bool pullsDown)
    : StyledControl(std::move(content), pullsDown) {
    setHighlightsBy(NSCellStyleMask::none);
}

StyledControlState StyledPopUpButtonCell::controlState() const {
    Runtime::assertMainThread("StyledPopUpButtonCell.controlState");
    using State = StyledControlState;
    State s = State::default_;
    // Without any showsStateBy mask, a cell whose state is on still reports the default state.
    if (showsStateBy() != NSCellStyleMask::none) {
        if (state() == StateValue::on)
            s |= State::on;
        else if (state() == StateValue::mixed)
            s |= State::mixed;
    }
    // Disabled takes precedence: a pressed disabled cell reports disabled and never highlighted.
    if (!isEnabled())
        s |= State::disabled;
    else if (isHighlighted())
        s |= State::highlighted;
    return s;
}

NSBackgroundStyle StyledPopUpButtonCell::interiorBackgroundStyle() const {
    Runtime::assertMainThread("StyledPopUpButtonCell.interiorBackgroundStyle");
    return style()->interiorBackgroundStyle();
}

CGRect StyledPopUpButtonCell::titleRectForBounds(CGRect b) const {
    Runtime::assertMainThread("StyledPopUpButtonCell.titleRect(forBounds:)");
    if (imagePosition() == NSCellImagePosition::imageOnly || title().empty())
        return {};
    // The box ends 14 points short of the right edge; it starts at 10, or 4 points past
    // the item's image when one is drawn, so the image never covers the title.
    const CGFloat end = 10 + b.width() - 24;
    CGFloat x = 10;
    if (drawsItemImage())
        x = std::max(x, imageRectForBounds(b).maxX() - b.minX() + 4);
    // The max keeps the width at zero rather than negative when the image reaches past the end in
    // narrow bounds.
    return CGRect{x, std::round(b.midY() - 7), std::max<CGFloat>(end - x, 0), 14}.integral();
}

bool StyledPopUpButtonCell::drawsItemImage() const {
    const auto item = menuItem();
    // An empty label counts as no label here, so the item image is drawn again.
    return (!label || label->empty()) && imagePosition() != NSCellImagePosition::noImage && item &&
           item->image;
}

void StyledPopUpButtonCell::drawImageWithFrame(CGRect frame, NSView& controlView) {
    Runtime::assertMainThread("StyledPopUpButtonCell.drawImage(withFrame:in:)");
    if (drawsItemImage())
        NSPopUpButtonCell::drawImageWithFrame(frame, controlView);
}

void StyledPopUpButtonCell::drawBezel(CGRect frame, NSView& controlView) {
    Runtime::assertMainThread("StyledPopUpButtonCell.drawBezel(withFrame:in:)");
    drawUprightArt(styleBezelImage(), frame, controlView, frame.height(), artFraction(isEnabled()),
                   style()->bezelImageCapInsets());
}

CGRect StyledPopUpButtonCell::drawTitle(const NSAttributedString& title, CGRect frame, NSView&) {
    Runtime::assertMainThread("StyledPopUpButtonCell.drawTitle(_:withFrame:in:)");
    // Without a current graphics context nothing is drawn and the zero rectangle is returned.
    if (imagePosition() == NSCellImagePosition::imageOnly || title.string().empty() ||
        !NSGraphicsContext::current())
        return {};
    // Only the string of `title` is used, so any attributes the base put on it are replaced.
    menuButtonTitle(title.string(), styleTextColor(), label, NSColor::secondaryLabelColor())
        .draw(frame, 1);
    return frame;
}

void StyledPopUpButtonCell::highlight(bool flag, CGRect frame, NSView& controlView) {
    Runtime::assertMainThread("StyledPopUpButtonCell.highlight(_:withFrame:in:)");
    // setHighlighted keeps isHighlighted, which controlState reads, in step with the flag. Because
    // highlightsBy is empty, the base gives no pressed look, so the view is redrawn to pick up the
    // highlighted art.
    NSPopUpButtonCell::highlight(flag, frame, controlView);
    setHighlighted(flag);
    controlView.setNeedsDisplay(true);
}

// ---- The button

StyledPopUpButton::StyledPopUpButton(CGRect frame, bool pullsDown,
                                     std::optional<CGFloat> fixedWidth)
    : StyledCellControl(frame, pullsDown), fixedWidth(fixedWidth) {}

StyledPopUpButton::StyledPopUpButton(CGRect, bool) {
    unimplementedInitializer("Tideglass.StyledPopUpButton", "init(frame:pullsDown:)");
}

std::shared_ptr<NSCell> StyledPopUpButton::makeCell() {
    Runtime::assertMainThread("StyledPopUpButton.cellClass");
    auto c = make<StyledPopUpButtonCell>(NSButtonCell::TextCell{}, pullsDown());
    c->setFont(NSFont::systemFont(11));
    return c;
}

void StyledPopUpButton::setLabel(std::optional<std::string> label) {
    Runtime::assertMainThread("StyledPopUpButton.label");
    label_ = std::move(label);
    // Without a cell the label is only stored and is not drawn.
    if (auto c = cell()) {
        c->label = label_;
        setNeedsDisplay();
    }
}

NSEdgeInsets StyledPopUpButton::alignmentRectInsets() const {
    Runtime::assertMainThread("StyledPopUpButton.alignmentRectInsets");
    // The cell's own style: a tool pop-up cell answers with the tool style's insets.
    if (auto c = cell())
        return c->style()->alignmentRectInsets();
    return NSPopUpButton::alignmentRectInsets();
}

CGSize StyledPopUpButton::intrinsicContentSize() const {
    Runtime::assertMainThread("StyledPopUpButton.intrinsicContentSize");
    CGSize size = NSPopUpButton::intrinsicContentSize();
    if (fixedWidth)
        size.width = *fixedWidth;
    // fixedWidth replaces the width before sizedByArt runs, so wider art can still widen the
    // result.
    return sizedByArt(size, alignmentRectInsets());
}

std::shared_ptr<NSCell> ToolPopUpButton::makeCell() {
    Runtime::assertMainThread("ToolPopUpButton.cellClass");
    // Same set-up as StyledPopUpButton::makeCell, but with the cell type that reads the tool
    // style.
    auto c = make<ToolPopUpButtonCell>(NSButtonCell::TextCell{}, pullsDown());
    c->setFont(NSFont::systemFont(11));
    return c;
}

} // namespace Tideglass
