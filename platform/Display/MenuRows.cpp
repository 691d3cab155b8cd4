/*
 * Turns menu items into rows and lays them out from the top down: each row is rowHeight or
 * dividerHeight tall, stacked below a margin. size, rowTop, itemAt and draw all walk the rows in
 * the same order, so hit testing lands on the row that is drawn there. rowOf builds one row from
 * an item. popupOptions computes the size once and wraps it, with a shared row vector, into the
 * callbacks a PopupWindow calls; each callback captures the vector, so the rows stay alive as long
 * as the pop-up does.
 */
#include "Display/MenuRows.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace {

// A function-local static, made on first use, so measuring and drawing use one font and the
// measured widths match the drawn text.
const CGFont& menuFont() {
    static const CGFont font = CGFont::system(13);
    return font;
}

// checkColumn is the space left of the title, which is drawn at x = 22. arrowColumn is kept free
// at the right end, where the shortcut ends and the submenu marker sits. shortcutGap is the least
// space between a title and its shortcut.
constexpr CGFloat checkColumn = 22, arrowColumn = 20, shortcutGap = 24;

std::string shortcutOf(const NSMenuItem& item) {
    const std::string& key = item.keyEquivalent;
    // Only a single graphic character is named, so an empty key, a longer string or a control key
    // such as "\r" gives no shortcut. The cast keeps isgraph defined for bytes above 127.
    if (key.size() != 1 || !std::isgraph(static_cast<unsigned char>(key[0])))
        return {};
    std::string text;
    const uint64_t mask = item.keyEquivalentModifierMask;
    // Modifiers are named in this fixed order whatever the mask's bit order, so control|shift
    // gives "Ctrl+Shift+W".
    for (auto [flag, name] : {std::pair{uint64_t(NSEvent::control), "Ctrl+"},
                              std::pair{uint64_t(NSEvent::option), "Alt+"},
                              std::pair{uint64_t(NSEvent::shift), "Shift+"},
                              std::pair{uint64_t(NSEvent::command), "Super+"}})
        if (mask & flag)
            text += name;
    // A letter is uppercased ("q" gives "Q"); a character such as "," stays as it is.
    return text + char(std::toupper(static_cast<unsigned char>(key[0])));
}

CGFloat heightOf(const MenuRow& row) {
    return row.kind == MenuRow::Kind::divider ? MenuRows::dividerHeight : MenuRows::rowHeight;
}

} // namespace

namespace MenuRows {

CGSize size(const std::vector<MenuRow>& rows, CGFloat minimumWidth) {
    // Height starts with one margin above the rows and one below.
    CGFloat width = 0, height = 2 * margin;
    for (const MenuRow& row : rows) {
        height += heightOf(row);
        // Dividers add height but never width.
        if (row.kind != MenuRow::Kind::divider)
            width = std::max(
                width, CGTextMeasure(row.title, menuFont()).width +
                           (row.shortcut.empty()
                                ? 0
                                : shortcutGap + CGTextMeasure(row.shortcut, menuFont()).width));
    }
    // Example: a 100-point title with a 50-point shortcut gives 100 + 24 + 50 + 22 + 20 = 216,
    // rounded up and then raised to minimumWidth if that is larger.
    return {std::max(minimumWidth, std::ceil(width + checkColumn + arrowColumn)), height};
}

CGFloat rowTop(const std::vector<MenuRow>& rows, int index) {
    CGFloat top = margin;
    // An index past the end is clamped, giving the top margin plus the height of every row.
    for (int i = 0; i < index && i < int(rows.size()); ++i)
        top += heightOf(rows[size_t(i)]);
    return top;
}

int itemAt(const std::vector<MenuRow>& rows, CGFloat fromTop) {
    CGFloat top = margin;
    for (int i = 0; i < int(rows.size()); ++i) {
        const CGFloat bottom = top + heightOf(rows[size_t(i)]);
        // Each row is a half-open interval, so a point exactly on a boundary belongs to the lower
        // row. Points in the margins fall through to -1.
        if (fromTop >= top && fromTop < bottom)
            return rows[size_t(i)].kind == MenuRow::Kind::divider ? -1 : i;
        top = bottom;
    }
    return -1;
}

void draw(CGContext& context, const std::vector<MenuRow>& rows, CGSize size, int highlighted) {
    const CGColor background = CGColor::rgb(0.13, 0.12, 0.11);
    const CGColor border = CGColor::rgb(0.35, 0.33, 0.30);
    const CGColor text = CGColor::rgb(0.90, 0.86, 0.78);
    const CGColor dimmedText = CGColor::rgb(0.48, 0.46, 0.42);
    const CGColor selectedText = CGColor::rgb(1, 1, 1);
    const CGColor selection = CGColor::rgb(0.20, 0.42, 0.70);
    context.setFillColor(background);
    context.fillRect({0, 0, size.width, size.height});
    context.setStrokeColor(border);
    context.setLineWidth(1);
    // Offset by half a point and shrunk by one, so the 1-point line lies wholly inside the pop-up.
    context.strokeRect({0.5, 0.5, size.width - 1, size.height - 1});
    for (int i = 0; i < int(rows.size()); ++i) {
        const MenuRow& item = rows[size_t(i)];
        const CGFloat top = rowTop(rows, i);
        const CGFloat height = heightOf(item);
        // The context is y-up: a row `top` points below the top edge.
        const CGRect row{0, size.height - top - height, size.width, height};
        if (item.kind == MenuRow::Kind::divider) {
            context.setFillColor(border);
            context.fillRect({6, row.midY(), size.width - 12, 1});
            continue;
        }
        // A disabled row is never lit, even when its index is the highlighted one.
        const bool lit = i == highlighted && item.enabled;
        if (lit) {
            context.setFillColor(selection);
            context.fillRect({3, row.minY(), size.width - 6, height});
        }
        const CGColor& ink = lit ? selectedText : item.enabled ? text : dimmedText;
        const CGFloat lineHeight = menuFont().lineHeight();
        // In a y-up space text hangs from its rectangle's top edge.
        const CGFloat textTop = row.maxY() - (height - lineHeight) / 2;
        auto drawText = [&](const std::string& s, CGFloat x) {
            context.drawText(
                s, menuFont(), ink,
                CGRect{x, textTop - lineHeight, CGTextMeasure(s, menuFont()).width, lineHeight});
        };
        if (item.checked)
            drawText("\u2713", 7);
        drawText(item.title, checkColumn);
        if (!item.shortcut.empty())
            drawText(item.shortcut,
                     size.width - arrowColumn - CGTextMeasure(item.shortcut, menuFont()).width);
        if (item.kind == MenuRow::Kind::submenu)
            drawText("\u25B8", size.width - arrowColumn + 4);
    }
}

MenuRow rowOf(const NSMenuItem& item) {
    // A separator becomes an untitled, unchecked, disabled divider.
    if (item.isSeparatorItem())
        return {MenuRow::Kind::divider, {}, false, false};
    // A submenu holder gets no shortcut, because its marker takes the row's end.
    return {item.hasSubmenu() ? MenuRow::Kind::submenu : MenuRow::Kind::item, item.title,
            item.state == NSCell::StateValue::on, item.isEnabled && !item.isSectionHeader(),
            item.hasSubmenu() ? std::string() : shortcutOf(item)};
}

PopupWindow::Options popupOptions(std::shared_ptr<const std::vector<MenuRow>> rows,
                                  CGPoint screenTopLeft, CGFloat minimumWidth) {
    // Computed once and captured, so itemAt and draw use the same height.
    const CGSize popupSize = size(*rows, minimumWidth);
    PopupWindow::Options options;
    options.screenPosition = screenTopLeft;
    options.size = popupSize;
    options.itemCount = int(rows->size());
    options.isEnabled = [rows](int i) {
        const MenuRow& row = (*rows)[size_t(i)];
        return row.kind != MenuRow::Kind::divider && row.enabled;
    };
    options.hasSubmenu = [rows](int i) {
        return (*rows)[size_t(i)].kind == MenuRow::Kind::submenu;
    };
    // The point is y-up, so popupSize.height - p.y turns it into a distance from the top. For
    // example, p.y = height - 4 gives 4, which is the top margin.
    options.itemAt = [rows, popupSize](CGPoint p) { return itemAt(*rows, popupSize.height - p.y); };
    options.draw = [rows, popupSize](CGContext& context, int highlighted) {
        draw(context, *rows, popupSize, highlighted);
    };
    return options;
}

} // namespace MenuRows
