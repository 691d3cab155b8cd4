// The control library's tables and text fields at work: a window of a styled table with
// a merged selection drawn whole, a long table reloaded, and a keystroke into a focused
// validating field (editor, delegate, validity, message pop-over, focus publishing).

#include <benchmark/benchmark.h>

#include "AppKit/NSScrollView.h"
#include "Controls/StyledTableRows.h"
#include "Controls/StyledTableView.h"
#include "Controls/StyledTextLabel.h"
#include "Controls/ValidatingTextField.h"
#include "AppKit/NSText.h"
#include "Foundation/RunLoop.h"
#include "TestSupport/ControlHarness.h"

#include <string>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

// Serves count rows and reuses a cell registered as "cell" when the table has one. Otherwise it
// builds a cell with a flat label. Each label reads the column and row, such as "delay 7".
struct Rows : NSObject, NSTableViewDataSource, NSTableViewDelegate {
    long count = 0;
    long numberOfRowsInTableView(NSTableView&) override { return count; }
    std::shared_ptr<NSView> viewForTableColumn(NSTableView& table, NSTableColumn* column,
                                               long row) override {
        auto cell = std::dynamic_pointer_cast<StyledTableCellView>(
            table.makeViewWithIdentifier("cell", nullptr));
        if (!cell) {
            cell = make<StyledTableCellView>();
            cell->identifier = "cell";
            auto label = make<StyledTableRowLabel>(CGRect{8, 3, 80, 14});
            label->setBezeled(false);
            label->setDrawsBackground(false);
            cell->textField = label;
            cell->addSubview(label);
        }
        cell->textField->setStringValue(column->identifier() + " " + std::to_string(row));
        return cell;
    }
    // Each row gets a new styled row view rather than a reused one.
    std::shared_ptr<NSTableRowView> rowViewForRow(NSTableView&, long) override {
        return make<StyledTableRowView>();
    }
};

// Members are built in declaration order, so the run-loop scope exists before any control, and the
// harness is built after the scroll view it holds.
struct TableWindow {
    RunLoopTestScope scope;
    std::shared_ptr<Rows> rows = make<Rows>();
    std::shared_ptr<StyledTableView> table = make<StyledTableView>(CGRect{0, 0, 300, 400});
    std::shared_ptr<NSScrollView> scroll = make<NSScrollView>(CGRect{0, 0, 300, 400});
    ControlHarness h = ControlHarness::holding(scroll, {300, 400});
    // Sets up 20-point rows in three columns and a multiple selection, then turns the run loop so
    // that the first layout is done before timing.
    explicit TableWindow(long count) {
        rows->count = count;
        table->rowHeight = 20;
        for (const char* id : {"model", "delay", "feedback"})
            table->addTableColumn(make<StyledTableColumn>(id));
        table->dataSource = rows;
        table->delegate = rows;
        table->allowsMultipleSelection = true;
        scroll->setDocumentView(table);
        table->reloadData();
        h.turn();
    }
};

void DrawAStyledTableWindow(benchmark::State& state) {
    TableWindow w(20);
    // Rows 3 to 5 adjoin and 9 stands apart, so the drawing covers a merged run and a lone row.
    w.table->selectRowIndexes({3, 4, 5, 9}, false);
    for (auto _ : state) {
        // Marks the whole content view dirty each iteration, so drawn() repaints everything and
        // not just a change.
        w.h.window->contentView()->setNeedsDisplay(true);
        benchmark::DoNotOptimize(w.h.drawn());
    }
}
BENCHMARK(DrawAStyledTableWindow)->Unit(benchmark::kMicrosecond);

void ReloadATableOf1000Rows(benchmark::State& state) {
    TableWindow w(1000);
    // Only the reload is timed, because the run loop is not turned inside the loop.
    for (auto _ : state)
        w.table->reloadData();
}
BENCHMARK(ReloadATableOf1000Rows)->Unit(benchmark::kMillisecond);

// Valid while the text is short; a message otherwise.
struct Short : NSObject, NSTextFieldDelegate {
    // The text is valid while it is under 4 characters, so "123" passes and "1234" brings up the
    // message.
    void controlTextDidChange(const Notification& n) override {
        auto f = std::dynamic_pointer_cast<ValidatingTextField>(n.object);
        const bool valid = f->stringValue().size() < 4;
        f->setValid(valid);
        f->setMessage(valid ? std::nullopt : std::optional<std::string>("At most 3 characters"));
    }
};

void AKeystrokeIntoAValidatingField(benchmark::State& state) {
    RunLoopTestScope scope;
    auto field = make<ValidatingTextField>(CGRect{10, 60, 160, 22});
    auto validator = make<Short>();
    field->setDelegate(validator);
    field->setStringValue("123");
    auto h = ControlHarness::holding(field, {200, 100});
    h.focus(field);
    // Puts the caret after "123", so the keystroke appends instead of replacing the text.
    field->currentEditor()->setSelectedRange({3, 0}); // focusing selected it all
    h.type("4");
    // A single check before timing that the invalid text opened the pop-over and cleared validity.
    if (!field->popoverController()->popover()->isShown() || field->isValid())
        state.SkipWithError("the keystroke did not bring up the message");
    // Returns the text to "123" so that every timed iteration starts valid.
    h.key(NSEventSpecialKey::backspace);
    for (auto _ : state) {
        h.type("4");                         // invalid: the message shows
        h.key(NSEventSpecialKey::backspace); // valid again: it closes
    }
}
BENCHMARK(AKeystrokeIntoAValidatingField)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
