// Pointer input: hit testing, the gesture recognisers and how they compete.

#include <cmath>

#include "SwiftUI/Modifiers.h"
#include "SwiftUI/Views.h"

namespace SwiftUI {

namespace detail {

namespace {

using Kind = Node::GestureAttachment::Kind;

// Looks the gesture up again at its node and index on every use, so a rebuild that re-attaches a
// new gesture value at that index hands the recognizer the newest closures. It returns null when
// the node is gone or detached, when the index is past the node's gesture list, or when a
// different kind of gesture now stands at that index.
template <class G> const G* currentGesture(const GestureSite& site) {
    auto node = site.node.lock();
    if (!node || !node->attached || site.index >= node->gestures.size())
        return nullptr;
    return dynamic_cast<const G*>(&node->gestures[site.index].gesture.implementation());
}

CGFloat distance(CGPoint a, CGPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Carries a DragGesture value. space() tells the session which coordinate space to deliver its
// points in.
class DragImpl final : public GestureImpl {
  public:
    explicit DragImpl(DragGesture g) : gesture(std::move(g)) {}
    std::unique_ptr<Recognizer> makeRecognizer(GestureSite site) const override;
    CoordinateSpace space() const override { return gesture.coordinateSpace; }
    DragGesture gesture;
};

// Waits in `possible` after the press until the pointer has moved `minimum` from the start, then
// reports ready and waits to be activated. Once active, each later sample fires changed, and the
// release fires ended. A release before it is ready fails it.
class DragRecognizer final : public Recognizer {
  public:
    DragRecognizer(GestureSite s, CGFloat minimum) : site(std::move(s)), minimum(minimum) {}
    void handle(PointerPhase phase, const PointerSample& sample) override {
        if (status == Status::failed || status == Status::done)
            return;
        last = sample;
        if (phase == PointerPhase::down) {
            start = sample.location;
            // A zero or negative minimum is ready on the press itself.
            if (minimum <= 0)
                status = Status::ready;
            return;
        }
        if (active) {
            if (phase == PointerPhase::up) {
                fireEnded();
                status = Status::done;
            } else {
                fireChanged();
            }
            return;
        }
        // For example, with minimum 10, start (0,0) and a sample at (6,8), the distance is 10, so
        // the drag is ready.
        if (distance(start, sample.location) >= minimum)
            status = Status::ready;
        if (phase == PointerPhase::up) {
            // The release is remembered so that an activation that comes after it can still finish
            // the drag.
            ended = true;
            if (status != Status::ready)
                status = Status::failed;
        }
    }
    // Activation can come late, when gestures ahead of it in priority were still undecided. It
    // then reports the newest sample at once, and if the release already passed, it ends straight
    // away.
    void activate() override {
        active = true;
        fireChanged();
        if (ended) {
            fireEnded();
            status = Status::done;
        }
    }
    // A drag that has begun and not ended is told it was cancelled, with the newest
    // action it had (its view may already have left the tree).
    void cancel() override {
        if (!active || status == Status::done)
            return;
        status = Status::done;
        // Prefers the current gesture's cancel action; when the node is gone it falls back to the
        // copy saved at the last change.
        if (auto* g = currentGesture<DragImpl>(site))
            cancelled = g->gesture.cancelled;
        if (cancelled)
            cancelled();
    }

  private:
    DragGesture::Value value() const {
        // The translation is the newest location minus the start: start (10,10) and last (15,4)
        // give (5,-6).
        CGSize t{last.location.x - start.x, last.location.y - start.y};
        return {start, last.location, t, last.timestamp, last.location};
    }
    void fireChanged() {
        auto* g = currentGesture<DragImpl>(site);
        if (!g)
            return;
        // Kept so that cancel() can still report after the view has left the tree.
        cancelled = g->gesture.cancelled;
        if (g->gesture.changed)
            g->gesture.changed(value());
    }
    void fireEnded() {
        if (auto* g = currentGesture<DragImpl>(site); g && g->gesture.ended)
            g->gesture.ended(value());
    }
    GestureSite site;
    CGFloat minimum;
    CGPoint start;
    PointerSample last;
    bool ended = false;
    std::function<void()> cancelled;
};

std::unique_ptr<Recognizer> DragImpl::makeRecognizer(GestureSite site) const {
    return std::make_unique<DragRecognizer>(std::move(site), gesture.minimumDistance);
}

class TapImpl final : public GestureImpl {
  public:
    explicit TapImpl(TapGesture g) : gesture(std::move(g)) {}
    std::unique_ptr<Recognizer> makeRecognizer(GestureSite site) const override;
    TapGesture gesture;
};

// Decides only while `possible`: the press records the start, and every later sample can fail it.
// A release that keeps the required modifiers and the click count makes it ready.
class TapRecognizer final : public Recognizer {
  public:
    TapRecognizer(GestureSite s, int count, unsigned required)
        : site(std::move(s)), count(count), required(required) {}
    void handle(PointerPhase phase, const PointerSample& sample) override {
        if (status != Status::possible)
            return;
        if (phase == PointerPhase::down) {
            start = sample.location;
            // Without its modifier keys at the press a tap cannot succeed: it gives way
            // at once, so a gesture after it need not wait for the release.
            if ((sample.modifiers & required) != required)
                status = Status::failed;
            return;
        }
        // Moving past the allowed distance, or leaving the node's bounds, fails the tap, whether
        // on a drag or on the release.
        if (distance(start, sample.location) > TapGesture::allowedMovement || !sample.inside) {
            status = Status::failed;
            return;
        }
        if (phase == PointerPhase::up) {
            // A count of 1 accepts any click count; otherwise the count must match exactly, so a
            // double-tap gesture fails on a triple click's third release.
            bool clicks = count == 1 || sample.clickCount == count;
            bool keys = (sample.modifiers & required) == required;
            status = clicks && keys ? Status::ready : Status::failed;
        }
    }
    // A tap becomes ready only on the release, so activation is the moment it is recognised: it
    // fires ended and is done.
    void activate() override {
        active = true;
        status = Status::done;
        if (auto* g = currentGesture<TapImpl>(site); g && g->gesture.ended)
            g->gesture.ended();
    }

  private:
    GestureSite site;
    int count;
    unsigned required;
    CGPoint start;
};

std::unique_ptr<Recognizer> TapImpl::makeRecognizer(GestureSite site) const {
    return std::make_unique<TapRecognizer>(std::move(site), gesture.count,
                                           gesture.requiredModifiers);
}

} // namespace

// A button's press: pressed while the pointer is down over the button, the action on
// a release over it.
class ButtonGestureImpl final : public GestureImpl {
  public:
    ButtonGestureImpl(std::function<void()> a, State<bool> p)
        : action(std::move(a)), isPressed(std::move(p)) {}
    std::unique_ptr<Recognizer> makeRecognizer(GestureSite site) const override;
    std::function<void()> action;
    State<bool> isPressed;
};

namespace {
// Ready on the press itself, so among exclusive gestures it wins at once unless something ahead of
// it is still undecided. Until it is activated, later samples only track whether the pointer is
// inside.
class ButtonRecognizer final : public Recognizer {
  public:
    explicit ButtonRecognizer(GestureSite s) : site(std::move(s)) {}
    void handle(PointerPhase phase, const PointerSample& sample) override {
        // Recorded before the active check so that a late activation shows the press state for the
        // pointer's latest position.
        inside = sample.inside;
        if (phase == PointerPhase::down) {
            status = Status::ready;
            return;
        }
        if (!active)
            return;
        if (phase == PointerPhase::dragged) {
            setPressed(inside);
            return;
        }
        // Any phase other than down or dragged is the release: unpress first, then run the action
        // only when released over the button.
        setPressed(false);
        status = Status::done;
        if (inside)
            if (auto* g = currentGesture<ButtonGestureImpl>(site); g && g->action)
                g->action();
    }
    void activate() override {
        active = true;
        setPressed(inside);
    }
    // A cancelled press clears the pressed state without running the action.
    void cancel() override { setPressed(false); }

  private:
    void setPressed(bool pressed) {
        if (auto* g = currentGesture<ButtonGestureImpl>(site))
            g->isPressed.set(pressed);
    }
    GestureSite site;
    bool inside = false;
};
} // namespace

std::unique_ptr<Recognizer> ButtonGestureImpl::makeRecognizer(GestureSite site) const {
    return std::make_unique<ButtonRecognizer>(std::move(site));
}

Gesture makeButtonGesture(std::function<void()> action, State<bool> isPressed) {
    return Gesture(
        std::make_shared<const ButtonGestureImpl>(std::move(action), std::move(isPressed)));
}

// The node change appends the gesture on each build (build empties the list first), so a gesture's
// index is its place in this list, which GestureSite relies on.
AnyView attachGesture(AnyView content, const Gesture& gesture, GestureMask mask, Kind kind) {
    if (mask == GestureMask::none)
        return content;
    return nodeChange<GestureTag>(std::move(content), [gesture, kind](Node& node) {
        node.gestures.push_back({gesture, kind});
    });
}

} // namespace detail

DragGesture::operator Gesture() const {
    return Gesture(std::make_shared<const detail::DragImpl>(*this));
}

TapGesture::operator Gesture() const {
    return Gesture(std::make_shared<const detail::TapImpl>(*this));
}

// ---- Hit testing and the competition of gestures

namespace {

// Searches depth first, trying children last to first so that the child placed later wins. It
// converts the point through the inverse content transform and then the child's origin. On a hit,
// `path` holds every node from this one down to the hit node; on a miss this node is popped again.
// A node with hit testing off hides its whole subtree.
bool hitTest(Node& node, CGPoint local, std::vector<Node*>& path) {
    if (!node.hitTestingEnabled)
        return false;
    path.push_back(&node);
    CGPoint inner = node.contentTransform.inverted().apply(local);
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
        Node& child = **it;
        CGPoint p{inner.x - child.frame.origin.x, inner.y - child.frame.origin.y};
        if (hitTest(child, p, path))
            return true;
    }
    if (node.view.primitive().hitsContent(node, local))
        return true;
    path.pop_back();
    return false;
}

// Finds the nearest node, starting with this one, whose coordinate space has this name. Null sends
// the caller back to root coordinates.
const Node* namedSpace(const Node& node, const std::string& name) {
    for (const Node* p = &node; p; p = p->parent)
        if (p->coordinateSpaceName == name)
            return p;
    return nullptr;
}

} // namespace

// Lives from one press to its release and holds the recognizers of every gesture on the pressed
// path.
class ViewGraph::Session {
  public:
    struct Entry {
        std::unique_ptr<detail::Recognizer> recognizer;
        std::weak_ptr<Node> node;
        CoordinateSpace space;
    };
    // High-priority gestures come first, outer nodes before inner ones, followed by normal
    // exclusive gestures from the deepest node outward.
    std::vector<Entry> exclusive; // in priority order
    std::vector<Entry> simultaneous;
    // Set once an exclusive recognizer wins; later events only feed the recognizers.
    bool decided = false;

    // The running recognisers of a node.
    std::vector<detail::Recognizer*> recognizersOf(const Node& node) {
        std::vector<detail::Recognizer*> found;
        for (auto* list : {&exclusive, &simultaneous})
            for (auto& entry : *list)
                if (entry.node.lock().get() == &node &&
                    entry.recognizer->status != detail::Recognizer::Status::failed)
                    found.push_back(entry.recognizer.get());
        return found;
    }

    // Feeds every entry before deciding anything, so one event can fail a gesture ahead in
    // priority and ready the one behind it. For example, a tap fails by moving and a drag passes
    // its minimum; the loop then skips the tap and the drag wins in the same dispatch.
    // Simultaneous recognizers activate as soon as they are ready, whatever the exclusive ones do.
    void dispatch(detail::PointerPhase phase, const PointerEvent& event) {
        for (auto* list : {&exclusive, &simultaneous})
            for (auto& entry : *list)
                feed(entry, phase, event);
        for (auto& entry : simultaneous) {
            auto& r = *entry.recognizer;
            if (r.status == detail::Recognizer::Status::ready && !r.active)
                r.activate();
        }
        if (decided)
            return;
        for (auto& entry : exclusive) {
            auto& r = *entry.recognizer;
            if (r.status == detail::Recognizer::Status::failed)
                continue;
            if (r.status == detail::Recognizer::Status::ready) {
                decided = true;
                for (auto& other : exclusive)
                    if (&other != &entry) {
                        other.recognizer->cancel();
                        other.recognizer->status = detail::Recognizer::Status::failed;
                    }
                r.activate();
            }
            // Only the first exclusive recognizer that has not failed is examined on each event.
            break; // a gesture before it in priority may still succeed: wait
        }
    }

  private:
    static void feed(Entry& entry, detail::PointerPhase phase, const PointerEvent& event) {
        auto& r = *entry.recognizer;
        auto node = entry.node.lock();
        // A recognizer whose node has gone is cancelled and failed only once; later events skip
        // it.
        if (!node || !node->attached) {
            if (r.status != detail::Recognizer::Status::failed) {
                r.cancel();
                r.status = detail::Recognizer::Status::failed;
            }
            return;
        }
        CGPoint local = node->convertFromRoot(event.location);
        detail::PointerSample sample;
        // `inside` is always measured in the node's own bounds, whatever space the location is
        // delivered in.
        sample.inside = node->bounds().contains(local);
        sample.clickCount = event.clickCount;
        sample.modifiers = event.modifiers;
        sample.timestamp = event.timestamp;
        switch (entry.space.kind) {
        case CoordinateSpace::Kind::local:
            sample.location = local;
            break;
        case CoordinateSpace::Kind::global:
            sample.location = event.location;
            break;
        case CoordinateSpace::Kind::named: {
            const Node* space = namedSpace(*node, entry.space.name);
            sample.location = space ? space->convertFromRoot(event.location) : event.location;
            break;
        }
        }
        r.handle(phase, sample);
    }
};

ViewGraph::~ViewGraph() = default;

// The gestures of a node that leaves the tree stop when the update is done, not at the
// next event (which may never come): a drag that has begun hears it was cancelled.
void ViewGraph::cancelGestures(Node& node) {
    if (!session)
        return;
    for (detail::Recognizer* r : session->recognizersOf(node))
        enqueueAfterUpdate([keep = session, r] {
            if (r->status == detail::Recognizer::Status::failed)
                return;
            r->cancel();
            r->status = detail::Recognizer::Status::failed;
        });
}

bool ViewGraph::pointer(const PointerEvent& event) {
    Runtime::assertMainThread("ViewGraph::pointer");
    using Phase = PointerEvent::Phase;
    // Hover movement is never handled here.
    if (event.phase == Phase::moved)
        return false;
    if (event.phase == Phase::down) {
        session.reset();
        std::vector<Node*> path;
        // The second press of a double-click that opened a field (a click on a dial's
        // label) stays with that field, wherever the field came to stand.
        if (auto open = focused.lock(); open && event.clickCount > 1 && open->attached) {
            for (Node* n = open.get(); n; n = n->parent)
                path.insert(path.begin(), n);
        } else {
            hitTest(*root_, root_->convertFromRoot(event.location), path);
        }
        Node* field = nullptr;
        // The last match in the path wins, so the deepest enabled field is the one chosen.
        for (Node* n : path)
            if (dynamic_cast<const TextField*>(&n->view.primitive()) && n->isEnabled())
                field = n;
        fieldDragging = false;
        if (field) {
            // A press in the field that has the keyboard places its caret; a press
            // that gives a field the keyboard selects all of it.
            const bool wasFocused = focused.lock().get() == field;
            // Focusing resets the selection to the whole text, which is why a press that newly
            // focuses a field selects everything.
            focus(*field);
            if (wasFocused) {
                fieldDragging = true;
                static_cast<const TextField&>(field->view.primitive())
                    .pointer(*field, field->convertFromRoot(event.location), event.clickCount,
                             event.modifiers & EventModifiers::shift, false);
            }
        } else {
            unfocus();
        }
        // A press that hits nothing leaves no session and reports the event unhandled.
        if (path.empty())
            return false;
        session = std::make_shared<Session>();
        std::vector<Session::Entry> high;
        // Walks from the deepest node to the root; a disabled node contributes none of its
        // gestures.
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            Node& node = **it;
            if (!node.isEnabled())
                continue;
            for (size_t i = 0; i < node.gestures.size(); ++i) {
                const auto& attachment = node.gestures[i];
                const auto& impl = attachment.gesture.implementation();
                Session::Entry entry{impl.makeRecognizer({node.weak_from_this(), i}),
                                     node.weak_from_this(), impl.space()};
                switch (attachment.kind) {
                case Node::GestureAttachment::Kind::exclusive:
                    session->exclusive.push_back(std::move(entry));
                    break;
                case Node::GestureAttachment::Kind::simultaneous:
                    session->simultaneous.push_back(std::move(entry));
                    break;
                case Node::GestureAttachment::Kind::highPriority:
                    // Collected at the front and then re-inserted in reverse at the front of
                    // `exclusive`, so an outer node's high-priority gesture ends up ahead of an
                    // inner node's.
                    high.insert(high.begin(), std::move(entry));
                    break;
                }
            }
        }
        for (auto it = high.rbegin(); it != high.rend(); ++it)
            session->exclusive.insert(session->exclusive.begin(), std::move(*it));
        session->dispatch(detail::PointerPhase::down, event);
        return true;
    }
    // A drag started in the focused field extends its selection, independently of any gesture
    // session.
    if (auto field = focused.lock(); fieldDragging && field && field->attached) {
        if (event.phase == Phase::dragged)
            static_cast<const TextField&>(field->view.primitive())
                .pointer(*field, field->convertFromRoot(event.location), 1, false, true);
    }
    if (event.phase == Phase::up)
        fieldDragging = false;
    if (!session)
        return false;
    if (event.phase == Phase::dragged) {
        session->dispatch(detail::PointerPhase::dragged, event);
        return true;
    }
    // Taking the session out first leaves it empty while the release's actions run; `ending` keeps
    // the recognizers alive until dispatch returns.
    auto ending = std::move(session);
    ending->dispatch(detail::PointerPhase::up, event);
    return true;
}

} // namespace SwiftUI
