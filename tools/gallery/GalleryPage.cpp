/*
 * Lays out the registered sheets' live cells as a scrolling window with a status line beneath. The
 * constructor walks the sheets, skips cells that have a pose or nothing to build, places the rest
 * in a grid under a header per sheet, and records each control by sheet and caption for control().
 * It hooks the shared action log so every logged line updates the status text, and the destructor
 * removes that hook. runGalleryWindow connects to the display, builds a page, adds printing to the
 * hook and runs the window.
 */
#include "GalleryPage.h"

#include "AppKit/NSBox.h"
#include "AppKit/NSColor.h"
#include "AppKit/NSFont.h"
#include "AppKit/NSStringDrawing.h"
#include "Display/DisplayServer.h"
#include "SwiftUI/NSHostingView.h"

#include <algorithm>
#include <cstdio>

namespace Gallery {

namespace {

// Spacing in points: the page margin, the gap between cells and the heights of a sheet header, a
// cell caption and the status line.
constexpr CGFloat margin = 16, gap = 12, headerHeight = 28, captionHeight = 16, statusHeight = 28;

// A flipped view: frames and drawing read from the top-left, as the sheets' cells do.
class TopLeftView : public NSView {
  public:
    using NSView::NSView;
    bool isFlipped() const override { return true; }
};

// One line of text.
class LabelView : public TopLeftView {
  public:
    LabelView(CGRect frame, std::string text, CGFloat size, std::shared_ptr<NSColor> color)
        : TopLeftView(frame), text(std::move(text)), size(size), color(std::move(color)) {}
    void setText(std::string t) {
        text = std::move(t);
        setNeedsDisplay();
    }
    void drawRect(CGRect) override {
        NSStringDraw(text, bounds(),
                     {NSFont::systemFont(size), color, NSTextAlignment::left,
                      NSLineBreakMode::byTruncatingTail});
    }

  private:
    std::string text;
    CGFloat size;
    std::shared_ptr<NSColor> color;
};

// A cell with a pose is left out because poses are only applied in the drawn sheets. What remains
// must have a declarative view or a control factory.
bool live(const GalleryCell& cell) {
    return !cell.pose && (cell.view || cell.control);
}

bool hasLiveCells(const GallerySheet& sheet) {
    return sheet.library && std::any_of(sheet.cells.begin(), sheet.cells.end(), live);
}

// The cell's control, or its declarative views in a hosting view of the cell's size.
std::shared_ptr<NSView> liveView(const GalleryCell& cell) {
    // Without a declarative view this falls back to the control factory. live() has already
    // ensured that one of the two exists.
    if (!cell.view)
        return cell.control();
    auto host = make<SwiftUI::NSHostingView>(cell.view());
    host->setFrame({{0, 0}, cell.size});
    return host;
}

} // namespace

GalleryPage::GalleryPage(const std::vector<GallerySheet>& sheets,
                         const std::vector<std::string>& only) {
    // The content height starts as a placeholder and is set to the laid-out height y once every
    // sheet has been placed.
    auto content = make<TopLeftView>(CGRect{0, 0, width, 100}); // the sections, scrolled
    CGFloat y = margin;
    for (const auto& sheet : sheets) {
        // Sheets without a library are skipped. A non-empty `only` keeps just the sheets it names.
        if (!sheet.library ||
            (!only.empty() && std::find(only.begin(), only.end(), sheet.name) == only.end()))
            continue;
        std::vector<const GalleryCell*> cells;
        CGSize pitch{0, 0};
        for (const auto& cell : sheet.cells)
            if (live(cell)) {
                cells.push_back(&cell);
                // The pitch is the largest cell in the sheet plus spacing, so every cell in that
                // sheet's grid uses the same slot size.
                pitch.width = std::max(pitch.width, cell.size.width + gap);
                pitch.height = std::max(pitch.height, cell.size.height + captionHeight + gap);
            }
        if (cells.empty())
            continue;
        content->addSubview(make<LabelView>(CGRect{margin, y, width - 2 * margin, headerHeight},
                                            sheet.name, 15, NSColor::labelColor()));
        y += headerHeight;
        // Adding one gap allows for the last column needing no trailing gap. There is always at
        // least one column, even when a cell is wider than the page.
        const int columns = std::max(1, int((width - 2 * margin + gap) / pitch.width));
        for (size_t i = 0; i < cells.size(); ++i) {
            const GalleryCell& cell = *cells[i];
            const CGPoint origin{margin + CGFloat(i % size_t(columns)) * pitch.width,
                                 y + CGFloat(i / size_t(columns)) * pitch.height};
            auto box = make<TopLeftView>(CGRect{origin, cell.size});
            auto control = liveView(cell);
            // A control without an identifier is named by its caption, so the action log has a
            // name for it.
            if (control->identifier.empty())
                control->identifier = cell.caption;
            box->addSubview(control);
            content->addSubview(box);
            content->addSubview(make<LabelView>(
                CGRect{origin.x, origin.y + cell.size.height + 1, cell.size.width, captionHeight},
                cell.caption, 10, NSColor::secondaryLabelColor()));
            controls[{sheet.name, cell.caption}] = control;
        }
        // The rows are rounded up. For example, 12 cells in 5 columns take (12 + 4) / 5 = 3 rows.
        y += CGFloat((cells.size() + size_t(columns) - 1) / size_t(columns)) * pitch.height + gap;
    }
    content->setFrameSize({width, y});
    // The scroll view is as tall as the content up to visibleHeight, and a scroller appears only
    // when the content is taller.
    const CGFloat shown = std::min(y, visibleHeight);
    scroll = make<NSScrollView>(CGRect{0, 0, width, shown});
    scroll->drawsBackground = false;
    scroll->hasVerticalScroller = y > shown;
    scroll->lineScroll = wheelStep;
    scroll->setDocumentView(content);
    const bool scrolls = y > shown;
    auto status = make<LabelView>(CGRect{margin, shown + 4, width - 2 * margin, statusHeight},
                                  scrolls ? "Scroll for more. Click a control: its action "
                                            "shows here."
                                          : "Click a control: its action shows here.",
                                  12, NSColor::labelColor());
    // A line between the scrolled sections and the status line.
    auto divider = make<NSBox>(CGRect{0, shown, width, 1});
    divider->boxType = NSBox::BoxType::separator;
    auto page = make<TopLeftView>(CGRect{0, 0, width, shown + statusHeight + margin});
    page->addSubview(scroll);
    page->addSubview(divider);
    page->addSubview(status);
    window_ = make<NSWindow>(CGRect{0, 0, width, shown + statusHeight + margin},
                             uint64_t(NSWindow::titled | NSWindow::closable));
    window_->title = "Emberfall gallery";
    window_->setContentView(page);
    // The status label is held weakly, so the hook does not keep the label alive, and it stops
    // updating once the label is gone.
    std::weak_ptr<LabelView> weakStatus = status;
    GalleryActionLog::shared()->onLine = [this, weakStatus](const std::string& line) {
        status_ = line;
        if (auto label = weakStatus.lock())
            label->setText(line);
    };
}

GalleryPage::~GalleryPage() {
    // The hook captures `this`, so it is cleared here before the page goes away.
    GalleryActionLog::shared()->onLine = nullptr;
}

// Converts the view's bounds to window coordinates and then to document coordinates. If the view
// is already fully visible vertically, nothing moves. Otherwise the view is centred, so with a
// visible height of 600 and a midY of 1000 the scroll goes to 700.
void GalleryPage::reveal(const NSView& view) {
    const auto clip = scroll->contentView();
    const auto document = scroll->documentView();
    const CGRect r = document->convertFromView(view.convertToView(view.bounds(), nullptr), nullptr);
    const CGRect visible = scroll->documentVisibleRect();
    if (r.minY() >= visible.minY() && r.maxY() <= visible.maxY())
        return;
    clip->scrollToPoint({visible.minX(), r.midY() - visible.height() / 2});
}

std::shared_ptr<NSView> GalleryPage::control(const std::string& sheet,
                                             const std::string& caption) const {
    auto it = controls.find({sheet, caption});
    return it == controls.end() ? nullptr : it->second;
}

std::vector<std::string> liveSheetNames(const std::vector<GallerySheet>& sheets) {
    std::vector<std::string> names;
    for (const auto& sheet : sheets)
        if (hasLiveCells(sheet))
            names.push_back(sheet.name);
    return names;
}

// Returns the first reason a name in `only` cannot be shown, or an empty string if every name can
// be.
std::string whyNotShown(const std::vector<GallerySheet>& sheets,
                        const std::vector<std::string>& only) {
    for (const auto& name : only) {
        auto sheet = std::find_if(sheets.begin(), sheets.end(),
                                  [&](const GallerySheet& s) { return s.name == name; });
        if (sheet == sheets.end())
            return "there is no sheet '" + name + "'";
        if (!hasLiveCells(*sheet))
            return "the sheet '" + name + "' has nothing to show live; it is drawn only";
    }
    return {};
}

int runGalleryWindow(const std::vector<std::string>& only, std::optional<double> seconds) {
    std::string why;
    auto server = DisplayServer::connect(&why);
    if (!server) {
        std::fprintf(stderr, "emberfall-gallery: no window can be shown: %s\n", why.c_str());
        return 1;
    }
    // The page is built before the hook is wrapped, because the wrapper copies the hook the page
    // constructor installed. Each log line then updates the status and is also printed to stdout.
    GalleryPage page(gallerySheets(), only);
    auto& log = GalleryActionLog::shared()->onLine;
    auto show = log;
    log = [show](const std::string& line) {
        show(line);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    page.window()->setBackingScaleFactor(server->scaleFactor());
    server->show(page.window());
    page.window()->makeKeyAndOrderFront();
    server->run({.timeLimit = seconds});
    return 0;
}

} // namespace Gallery
