/*
 * Keeps the pop-ups of one open menu in levels, the menu at index 0 and each submenu after its
 * parent, and routes SDL keys, mouse and window events to them. keyLevel is the level that
 * receives keys; pointer motion and keys that open a submenu move it. Every close goes through
 * closeLast from the end, so submenus close before their parents and the keyboard is handed back.
 * A choice or a dismissal calls finish on one pop-up; settle, called after each event, then closes
 * the whole chain.
 */
#include "PopupChain.h"

#include "NativeSurface.h"

std::shared_ptr<PopupWindow> PopupChain::openMenu(PopupWindow::Options options) {
    // Dismissed first, so the previous menu's finished callback runs with no choice before its
    // windows close.
    if (!levels.empty())
        dismiss();
    closeAll();
    SDL_Window* focus = SDL_GetKeyboardFocus();
    // The owner is 0 when no window has the keyboard; closeLast and settle skip giving it focus
    // then.
    ownerWindow = focus ? SDL_GetWindowID(focus) : 0;
    levels.emplace_back(new PopupWindow(std::move(options), scale));
    keyLevel = 0;
    return levels.back();
}

std::shared_ptr<PopupWindow> PopupChain::openSubmenu(const PopupWindow& parent, int item,
                                                     PopupWindow::Options options) {
    // The parent must be a current level that is still open; otherwise no submenu is made and null
    // is returned.
    for (size_t level = 0; level < levels.size(); ++level) {
        if (levels[level].get() != &parent || !parent.isOpen())
            continue;
        // Deeper levels close first, so the new submenu lands directly after its parent.
        closeInside(level);
        std::shared_ptr<PopupWindow> submenu(new PopupWindow(std::move(options), scale));
        submenu->parentItem = item;
        levels.push_back(submenu);
        // The row it came from stays marked while the pointer travels into it.
        levels[level]->setHighlight(item);
        return submenu;
    }
    return nullptr;
}

std::shared_ptr<PopupWindow> PopupChain::innermost() const {
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if ((*it)->isOpen())
            return *it;
    return nullptr;
}

bool PopupChain::owns(unsigned windowId) const {
    for (const auto& popup : levels)
        if (windowId != 0 && popup->id() == windowId)
            return true;
    return false;
}

void PopupChain::closeLast() {
    std::shared_ptr<PopupWindow> last = levels.back();
    levels.pop_back();
    SDL_Window* focus = SDL_GetKeyboardFocus();
    // Read before close(), since afterwards the pop-up's focus can no longer be told apart.
    const bool hadKeyboard = focus && SDL_GetWindowID(focus) == last->id();
    last->close();
    if (!hadKeyboard)
        return;
    SDL_Window* next = nullptr;
    // The keyboard goes to the innermost pop-up still open, or else to the owner window.
    for (auto it = levels.rbegin(); it != levels.rend() && !next; ++it)
        if ((*it)->isOpen())
            next = SDL_GetWindowFromID((*it)->id());
    if (!next && ownerWindow != 0)
        next = SDL_GetWindowFromID(ownerWindow);
    if (next)
        SDL_SetWindowInputFocus(next);
}

void PopupChain::closeInside(size_t level) {
    while (levels.size() > level + 1)
        closeLast();
    // Keeps keyLevel from pointing at a level that was just closed.
    if (keyLevel > level)
        keyLevel = level;
}

void PopupChain::closeAll() {
    while (!levels.empty())
        closeLast();
    keyLevel = 0;
}

void PopupChain::dismiss() {
    if (!levels.empty())
        levels.front()->finish(std::nullopt);
}

void PopupChain::abandon() {
    ownerWindow = 0;
    dismiss();
    settle();
}

void PopupChain::settle() {
    // Any pop-up that is no longer open, whether after a choice or a dismissal, closes the whole
    // chain.
    for (const auto& popup : levels)
        if (!popup->isOpen()) {
            // The finished pop-up may have taken the keyboard with it.
            const bool keyboardGone = SDL_GetKeyboardFocus() == nullptr;
            closeAll();
            if (SDL_Window* owner = ownerWindow ? SDL_GetWindowFromID(ownerWindow) : nullptr;
                owner && keyboardGone)
                SDL_SetWindowInputFocus(owner);
            return;
        }
}

int PopupChain::levelAt(CGPoint screen) const {
    // Searched from the innermost level, so where a submenu overlaps its parent, the submenu wins.
    for (int level = int(levels.size()) - 1; level >= 0; --level)
        if (levels[size_t(level)]->contains(screen))
            return level;
    return -1;
}

void PopupChain::openFrom(size_t level, int item, bool byKeys) {
    std::shared_ptr<PopupWindow> parent = levels[level];
    // If this item's submenu is already open it is kept, not reopened, so moving within the same
    // row changes nothing.
    const bool open = levels.size() > level + 1 && levels[level + 1]->parentItem == item;
    if (!open && parent->options.openSubmenu) {
        closeInside(level);
        parent->options.openSubmenu(item);
    }
    // Checked again after opening, because openSubmenu may push no level (the item has no submenu,
    // or the parent is no longer open).
    if (byKeys && levels.size() > level + 1 && levels[level + 1]->parentItem == item) {
        keyLevel = level + 1;
        levels[keyLevel]->step(+1);
    }
}

void PopupChain::key(int sdlKey) {
    if (levels.empty())
        return;
    // Clamped because levels may have shrunk since keyLevel was set.
    keyLevel = std::min(keyLevel, levels.size() - 1);
    const size_t level = keyLevel;
    std::shared_ptr<PopupWindow> popup = levels[level];
    switch (sdlKey) {
    case SDLK_UP:
    case SDLK_DOWN:
        // When step reports true, the submenus of this level close.
        if (popup->step(sdlKey == SDLK_DOWN ? 1 : -1))
            closeInside(level);
        return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
    case SDLK_RIGHT: {
        const int item = popup->highlighted();
        // Right only opens submenus; it never chooses an item.
        if (popup->opensSubmenu(item))
            openFrom(level, item, true);
        else if (sdlKey != SDLK_RIGHT && popup->enabled(item))
            popup->finish(item);
        return;
    }
    case SDLK_LEFT:
        if (level > 0) {
            // Left at the top level does nothing; the menu itself stays open.
            closeInside(level - 1);
            keyLevel = level - 1;
        }
        return;
    case SDLK_ESCAPE:
        // With a submenu open, only the innermost one closes; otherwise the whole menu is
        // dismissed.
        if (levels.size() > 1)
            closeInside(levels.size() - 2);
        else
            dismiss();
        return;
    default:
        return;
    }
}

void PopupChain::mouse(const SDL_Event& event, CGPoint screen) {
    if (levels.empty())
        return;
    const int at = levelAt(screen);
    std::shared_ptr<PopupWindow> popup = at >= 0 ? levels[size_t(at)] : nullptr;
    const int item = popup ? popup->itemAtScreen(screen) : -1;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        if (!popup) {
            // Out of every pop-up: a submenu keeps its parent's row; the innermost
            // pop-up lets go of its highlight.
            levels.back()->setHighlight(-1);
            return;
        }
        keyLevel = size_t(at);
        popup->setHighlight(item);
        // Moving with the left button held onto an item lets the coming release choose it.
        if (item >= 0 && (event.motion.state & SDL_BUTTON_LMASK))
            popup->draggedOntoItem = true;
        if (popup->opensSubmenu(item))
            openFrom(size_t(at), item, false);
        else
            closeInside(size_t(at));
        return;
    case SDL_MOUSEBUTTONDOWN:
        if (!popup) {
            dismiss();
            return;
        }
        popup->pressedInside = true;
        popup->setHighlight(item);
        return;
    case SDL_MOUSEBUTTONUP: {
        // The release of the press that opened the menu chooses only when the pointer
        // was dragged onto an item; a click inside chooses what it is on.
        const bool chooses = popup && item >= 0 && (popup->pressedInside || popup->draggedOntoItem);
        // Cleared on every level at each release, so a later release does not choose on the
        // strength of an old press.
        for (const auto& p : levels)
            p->pressedInside = false;
        if (!chooses)
            return;
        popup->setHighlight(item);
        if (popup->opensSubmenu(item))
            openFrom(size_t(at), item, false);
        else
            popup->finish(item);
        return;
    }
    default:
        return;
    }
}

void PopupChain::windowEvent(const SDL_WindowEvent& event) {
    for (const auto& popup : levels)
        if (popup->id() == event.windowID) {
            // Only the first pop-up with this id is handled. A close request on any level
            // dismisses the whole menu.
            if (event.event == SDL_WINDOWEVENT_EXPOSED)
                popup->redraw();
            else if (event.event == SDL_WINDOWEVENT_CLOSE)
                dismiss();
            return;
        }
}
