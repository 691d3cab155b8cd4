/*
 * Keeps the segments, the selection and the hide flag in an observable model and draws them as a
 * row of buttons. Getters register access and setters notify through the registrar. Among the
 * model's methods, only segmentTapped touches hideSelection and calls the handler, and each
 * segment's button reaches the model only through it.
 */
#include "SwiftUISupport/TideSegmentedControl.h"

#include "Runtime/Runtime.h"
#include "Styles/TideglassResources.h"

namespace Tideglass {

using namespace SwiftUI;

const std::vector<TideSegmentItemRef>& TideSegmentedControlModel::items() const {
    observation.access(&items_);
    return items_;
}

void TideSegmentedControlModel::setItems(std::vector<TideSegmentItemRef> items) {
    // Lists are equal when they match by id at every position, so new objects with the same ids
    // replace the stored references silently: ids [1,2] to [1,2] sends no notification, while
    // [1,2] to [2,1] does.
    bool same = items.size() == items_.size() &&
                std::equal(items.begin(), items.end(), items_.begin(),
                           [](const auto& a, const auto& b) { return a->id == b->id; });
    items_ = std::move(items);
    if (!same)
        observation.didChange(&items_);
}

const TideSegmentItemRef& TideSegmentedControlModel::selectedItem() const {
    observation.access(&selectedItem_);
    return selectedItem_;
}

void TideSegmentedControlModel::setSelectedItem(TideSegmentItemRef item) {
    bool same =
        (!item && !selectedItem_) || (item && selectedItem_ && item->id == selectedItem_->id);
    selectedItem_ = std::move(item);
    if (!same)
        observation.didChange(&selectedItem_);
}

const TideSegmentedControlModel::SelectionHandler&
TideSegmentedControlModel::onSelectionChanged() const {
    observation.access(&onSelectionChanged_);
    return onSelectionChanged_;
}

void TideSegmentedControlModel::setOnSelectionChanged(SelectionHandler handler) {
    onSelectionChanged_ = std::move(handler);
    observation.didChange(&onSelectionChanged_);
}

void TideSegmentedControlModel::select(int itemWithId) {
    // Reads items_ directly, so calling select registers no observation access.
    for (const auto& item : items_)
        if (item->id == itemWithId) {
            setSelectedItem(item);
            return;
        }
}

void TideSegmentedControlModel::segmentTapped(const TideSegmentItemRef& item) {
    Runtime::assertMainThread("TideSegmentedControlModel.segmentTapped");
    // Three cases: another segment, or any segment with nothing selected, is selected and a hidden
    // selection is revealed; the selected segment while hidden is only revealed and stays
    // selected; the selected segment while shown is cleared to none.
    if (!selectedItem_ || selectedItem_->id != item->id) {
        if (hideSelection_.peek())
            setHideSelection(false);
        setSelectedItem(item);
    } else if (hideSelection_.peek()) {
        setHideSelection(false); // the tap only reveals the selection
    } else {
        setSelectedItem(nullptr);
    }
    // The handler is copied first so it stays alive even if it replaces itself while running; it
    // receives the selection after the tap, which may be none.
    if (auto handler = onSelectionChanged_)
        handler(selectedItem_);
}

AnyView SegmentedButtonStyle::makeBody(const ButtonStyleConfiguration& configuration) const {
    // Pressed takes precedence over selected, so a pressed selected segment shows the pressed
    // artwork in grey50.
    const char* art = configuration.isPressed ? "tgui-window-tab-down"
                      : isSelected            ? "tgui-window-tab-selected"
                                              : "tgui-window-tab";
    const Color& color = configuration.isPressed ? TGColors::grey50()
                         : isSelected            ? TGColors::grey85()
                                                 : TGColors::grey70();
    return configuration.label.font(Font::system(12, Font::Weight::medium))
        .padding(EdgeInsets{6, 16, 6, 16})
        .foregroundColor(color)
        .background(Image(TideglassResources::image(art)).resizable(), Alignment::center());
}

AnyView TideSegmentedControl::body() const {
    Runtime::assertMainThread("TideSegmentedControl.body");
    auto m = model;
    // Both are read once per body; a segment's selected flag is false whenever the selection is
    // hidden, and ForEach keys the segments by id.
    bool hide = m->hideSelection();
    const TideSegmentItemRef& selected = m->selectedItem();
    return HStack(VerticalAlignment::center(),
                  ForEach(
                      m->items(), [](const TideSegmentItemRef& item) { return item->id; },
                      [&](const TideSegmentItemRef& item) {
                          bool isSelected = !hide && selected && selected->id == item->id;
                          return Button([m, item] { m->segmentTapped(item); }, Text(item->title))
                              .buttonStyle(SegmentedButtonStyle{isSelected});
                      }));
}

} // namespace Tideglass
