/*
 * Lays out and wires two table add-ons: a table header that places an add-item button and an
 * option button at its visible trailing edge, and a table view that turns certain key releases
 * into an action. The header builds both buttons in its constructor and adds them to itself in
 * didInit. It then subscribes to frame and bounds notifications from clip views. When one comes
 * from its own table's clip view, it asks for layout, and layout recomputes both frames from the
 * bounds and the scroll offset. setTableView must run for the clip view to post those
 * notifications. The add button's frame is derived from the option button's frame, so hiding the
 * option button shifts the add button right.
 */
#include "Controls/TableExtras.h"

#include <algorithm>

#include "AppKit/NSScrollView.h"
#include "Combine/NotificationPublisher.h"
#include "Styles/TideglassResources.h"

namespace Tideglass {

namespace {
// An image button: its art, and the art shown while pressed.
std::shared_ptr<NSButton> imageButton(std::string_view image, std::string_view pressed) {
    auto button = make<NSButton>();
    button->setImage(TideglassResources::nsImage(image));
    button->setTitle("");
    button->setAlternateImage(TideglassResources::nsImage(pressed));
    button->setButtonType(NSButtonType::momentaryChange);
    button->setBezelStyle(NSBezelStyle::regularSquare);
    button->setBordered(false);
    button->setImagePosition(NSCellImagePosition::imageOnly);
    button->setImageScaling(NSImageScaling::scaleNone);
    return button;
}

// A button's size fitted to its art (without resizing it), none while it is hidden.
CGSize fittedSize(const NSButton& button) {
    // The cell's natural size for its art, read without calling sizeToFit, so computing a frame
    // never changes the button.
    return button.cell()->cellSize();
}
CGSize shownSize(const NSButton& button) {
    // A hidden button gets zero width and height, which lets its neighbour close up.
    return button.isHidden() ? CGSize{} : fittedSize(button);
}
} // namespace

ActionableTableHeaderView::ActionableTableHeaderView(CGRect frame)
    : StyledTableHeaderView(frame),
      addItemButton(imageButton("properties-table-add", "properties-table-add-down")),
      optionButton(
          imageButton("properties-tableheader-overflow", "properties-tableheader-overflow-down")) {}

void ActionableTableHeaderView::didInit() {
    StyledTableHeaderView::didInit();
    setUpButtons();
}

void ActionableTableHeaderView::setUpButtons() {
    Runtime::assertMainThread("ActionableTableHeaderView.setUpButtons");
    addSubview(addItemButton);
    addSubview(optionButton);
    using O = NSView::Orientation;
    // Each button is first fitted to its art, then given priority 1000 against both hugging and
    // compression on both axes, so constraints never stretch or squeeze it.
    for (const auto& button : {addItemButton, optionButton}) {
        button->sizeToFit();
        for (O o : {O::horizontal, O::vertical}) {
            button->setCompressionResistancePriority(1000, o);
            button->setContentHuggingPriority(1000, o);
        }
    }
    observeClipViewChanges();
}

void ActionableTableHeaderView::observeClipViewChanges() {
    Runtime::assertMainThread("ActionableTableHeaderView.observeClipViewChanges");
    // Clearing first means repeated calls leave exactly one subscription, which subscriptionCount
    // reports.
    cancellables.clear();
    // Every closure captures the header weakly, because the stored cancellable is owned by the
    // header and a strong capture would keep it alive.
    std::weak_ptr<ActionableTableHeaderView> weak = sharedAs<ActionableTableHeaderView>();
    // Listens on the default centre to frame and bounds changes of every view; the compactMap
    // drops any notification whose object is not a clip view.
    notificationPublisher(NotificationCenter::defaultCenter(),
                          {NSView::frameDidChangeNotification, NSView::boundsDidChangeNotification})
        .compactMap([](const Notification& n) -> std::optional<std::shared_ptr<NSClipView>> {
            auto clip = std::dynamic_pointer_cast<NSClipView>(n.object);
            return clip ? std::optional(clip) : std::nullopt;
        })
        .map([weak](const std::shared_ptr<NSClipView>& clip) {
            // The result is false once the header is gone, when it has no table or scroll view, or
            // when the clip view belongs to another scroll view.
            auto header = weak.lock();
            auto table = header ? header->tableView() : nullptr;
            auto scroll = table ? table->enclosingScrollView() : nullptr;
            return scroll && scroll->contentView() == clip;
        })
        .receive(DispatchQueue::main())
        .sink([weak](const bool& ownClip) {
            Runtime::assertMainThread("ActionableTableHeaderView clip-view sink");
            // Only ever ask for layout: another table's clip view must not cancel a
            // layout this header still needs.
            if (auto header = weak.lock(); header && ownClip)
                header->setNeedsLayout(true);
        })
        .store(cancellables);
}

void ActionableTableHeaderView::setTableView(std::shared_ptr<NSTableView> tableView) {
    Runtime::assertMainThread("ActionableTableHeaderView.tableView");
    StyledTableHeaderView::setTableView(tableView);
    auto scroll = tableView ? tableView->enclosingScrollView() : nullptr;
    if (!scroll)
        return;
    // Without these flags the clip view posts neither notification, so the subscription would
    // never fire and the buttons would not follow scrolling.
    scroll->contentView()->postsBoundsChangedNotifications = true;
    scroll->contentView()->postsFrameChangedNotifications = true;
}

void ActionableTableHeaderView::layout() {
    Runtime::assertMainThread("ActionableTableHeaderView.layout");
    StyledTableHeaderView::layout();
    // A frame is set only when it differs, so layout passes that change nothing do not touch the
    // buttons.
    if (const CGRect f = optionButtonFrame(); !(f == optionButton->frame()))
        optionButton->setFrame(f);
    if (const CGRect f = addItemButtonFrame(); !(f == addItemButton->frame()))
        addItemButton->setFrame(f);
}

void ActionableTableHeaderView::removeAddButton() {
    addItemButton->setHidden(true);
}

void ActionableTableHeaderView::removeOptionButton() {
    optionButton->setHidden(true);
}

CGFloat ActionableTableHeaderView::trailingScrollOffset() const {
    auto table = tableView();
    auto scroll = table ? table->enclosingScrollView() : nullptr;
    if (!scroll)
        return 0;
    // min(0, clip maxX − B.width): negative by the width scrolled out of view on the right.
    return std::min<CGFloat>(0, scroll->contentView()->bounds().maxX() - bounds().width());
}

CGRect ActionableTableHeaderView::optionButtonFrame() const {
    const CGRect b = bounds();
    const CGSize size = shownSize(*optionButton);
    // Continuing the example with a 16×16 option button: x = 400 − 100 − 16 − 2 = 282. The
    // vertical centring always uses the fitted height, even when the button is hidden.
    return {b.maxX() + trailingScrollOffset() - size.width - 2,
            b.midY() - fittedSize(*optionButton).height / 2, size.width, size.height};
}

CGRect ActionableTableHeaderView::addItemButtonFrame() const {
    const CGRect b = bounds();
    const CGRect option = optionButtonFrame();
    const CGSize size = shownSize(*addItemButton);
    // With a 20-wide add button, x = 282 − 20 = 262. If the option button is hidden, its width is
    // 0 and its x is 298, so the add button takes its place at 278.
    return {option.minX() - size.width, b.midY() - fittedSize(*addItemButton).height / 2,
            size.width, size.height};
}

void KeyboardActionTableView::keyUp(const NSEvent& event) {
    Runtime::assertMainThread("KeyboardActionTableView.keyUp");
    NSTableView::keyUp(event);
    // Ordinary character keys carry no special key, so they return here along with the case where
    // no action is set.
    const auto key = event.specialKey();
    if (!key || !keyboardAction)
        return;
    // Only keys listed in keyboardActionTriggers send the action, and it goes to the target of the
    // table's cell.
    if (std::find(keyboardActionTriggers.begin(), keyboardActionTriggers.end(), *key) !=
        keyboardActionTriggers.end())
        sendAction(keyboardAction, cell()->target());
}

} // namespace Tideglass
