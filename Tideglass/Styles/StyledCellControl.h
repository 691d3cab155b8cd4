#pragma once
// StyledCellControl: what every control of the library whose cell is a styled cell
// (StyledControl.h) has in the same way, written once. A control names its cell class
// and the platform control it derives from:
//     class StyledButton : public StyledCellControl<StyledButtonCell, NSButton> { ... };
// and keeps in its own file only what is its own.
//
//   cell()          the installed cell as a Cell; none while a cell of another kind is
//                   installed (the platform's cell() answers for any kind);
//   makeCell        a new Cell;
//   focus ring      the system's ring is never drawn: the mask is the bounds and draws
//                   nothing; after the control's own drawing, the library's ring
//                   (FocusRing.h) in the cell style's focus-ring colour for its state;
//   sizedByArt      a size bounded by the bezel art of the cell's state while the
//                   control is bordered (sizeBoundedByArt, CellArt.h).
// A control with a focus ring of its own kind takes StyledCellOf: all but the ring.
// Thread: main.

#include <memory>

#include "Controls/CellArt.h"
#include "Controls/FocusRing.h"
#include "Styles/StyledControl.h"

namespace Tideglass {

// The typed cell alone (cell(), makeCell, sizedByArt), for a control that shows
// keyboard focus in a way of its own (the segmented control's ring, the text fields).
template <class CellT, class Base> class StyledCellOf : public Base {
  public:
    using Base::Base;
    using Cell = CellT;

    // The cell as a Cell, or none when a cell of another kind is installed.
    std::shared_ptr<Cell> cell() const { return std::dynamic_pointer_cast<Cell>(Base::cell()); }

  protected:
    std::shared_ptr<NSCell> makeCell() override { return make<Cell>(); }
    // `size` bounded by the bezel art of the cell's state (with `insets`) while the
    // control is bordered and has a styled cell; else `size`.
    CGSize sizedByArt(CGSize size, const NSEdgeInsets& insets) const {
        auto c = cell();
        return sizeBoundedByArt(size, c && this->isBordered() ? c->styleBezelImage() : nullptr,
                                insets);
    }
};

template <class CellT, class Base> class StyledCellControl : public StyledCellOf<CellT, Base> {
  public:
    using StyledCellOf<CellT, Base>::StyledCellOf;

    CGRect focusRingMaskBounds() const override { return this->bounds(); }
    void drawFocusRingMask() override {}
    // The control's drawing, then the library's focus ring with a styled cell.
    void drawRect(CGRect dirtyRect) override {
        Base::drawRect(dirtyRect);
        if (auto c = this->cell())
            drawLibraryFocusRing(*this, focusRingMaskBounds(), c->styleFocusRingColor());
    }
};

} // namespace Tideglass
