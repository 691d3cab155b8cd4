/*
 * Adapts the outline view at four hooks: joining a superview, making a row view, asking for a
 * context menu, and an explicit expand. None of them keeps state of its own. Each reads the style,
 * the delegate or the item's expansion at the moment it is called, so a changed style or delegate
 * takes effect on the next call.
 */
#include "Controls/StyledOutlineView.h"

#include "AppKit/NSAnimationContext.h"
#include "AppKit/NSButton.h"
#include "AppKit/NSScrollView.h"
#include "Controls/StyledTableView.h"
#include "Styles/TideglassResources.h"

namespace Tideglass {

StyledControlState StyledOutlineView::controlState() const {
    // Only the enabled and highlighted flags feed the state key; selection does not.
    return enabledHighlightedState(isEnabled(), isHighlighted());
}

void StyledOutlineView::viewWillMoveToSuperview(const std::shared_ptr<NSView>& newSuperview) {
    Runtime::assertMainThread("StyledOutlineView.viewWillMove(toSuperview:)");
    // The base move runs first, and only then is the colour applied.
    NSOutlineView::viewWillMoveToSuperview(newSuperview);
    // freshStyleEachRead means each style() call builds a new style, so the colour is read once
    // here and the same value goes to the scroll view.
    backgroundColor = style()->backgroundColor();
    if (auto scroll = scrollViewEnclosing(newSuperview))
        scroll->backgroundColor = backgroundColor;
}

std::shared_ptr<NSView>
StyledOutlineView::makeViewWithIdentifier(const std::string& identifier,
                                          const std::shared_ptr<NSObject>& owner) {
    Runtime::assertMainThread("StyledOutlineView.makeView");
    auto view = NSOutlineView::makeViewWithIdentifier(identifier, owner);
    auto button = std::dynamic_pointer_cast<NSButton>(view);
    // Any other identifier, or a view that is not a button, comes back untouched.
    if (identifier != disclosureButtonIdentifier || !button)
        return view;
    if (auto cell = button->buttonCell())
        cell->setShowsStateBy(NSCellStyleMask::contents); // the alternate image while expanded
    button->setImage(TideglassResources::nsImage("organiser-icon-disclose"));
    button->setAlternateImage(TideglassResources::nsImage("organiser-icon-disclose-open"));
    // The tag lets code elsewhere recognise these buttons among a row's subviews.
    button->setTag(disclosureButtonTag);
    return view;
}

std::shared_ptr<NSMenu> StyledOutlineView::menuForEvent(const NSEvent& event) {
    Runtime::assertMainThread("StyledOutlineView.menu(for:)");
    // A null view means the location is converted from window coordinates.
    const CGPoint p = convertFromView(event.locationInWindow(), nullptr);
    // A point below the last row gives row −1, and itemAtRow answers no item for it.
    const Item item = itemAtRow(rowAtPoint(p));
    if (!item)
        return nullptr;
    // The delegate is held weakly; once it is released, lock() yields null and no menu is given.
    auto object = delegate.lock();
    auto* d = dynamic_cast<StyledOutlineViewDelegate*>(object.get());
    return d ? d->outlineViewMenuForItem(*this, item) : nullptr;
}

void StyledOutlineView::expandItemWithoutAnimation(const Item& item) {
    Runtime::assertMainThread("StyledOutlineView.expandItemWithoutAnimation");
    // An item that is already expanded, or a leaf, returns before any animation group is opened.
    if (isItemExpanded(item) || !isExpandable(item))
        return;
    NSAnimationContext::beginGrouping();
    // The zero duration applies only inside this grouping, so later animations keep their normal
    // timing.
    NSAnimationContext::current().duration = 0;
    // false expands just this item, leaving its children as they are.
    NSOutlineView::expandItem(item, false);
    NSAnimationContext::endGrouping();
}

} // namespace Tideglass
