#pragma once

#include <cstddef>
#include <vector>

namespace glyph {

namespace detail {
template <class M> struct MethodClass;
template <class C> struct MethodClass<void (C::*)()> { using type = C; };
} // namespace detail

// A game-wide event: an ordered list of handlers, each an object and one of its
// argument-less operations.
//
//   ui.OnStartGame.add<&GameManager::StartGameEvent>(this);
//   ui.OnStartGame.remove<&GameManager::StartGameEvent>(this);
//   ui.OnStartGame.fire();
//
// The same handler added twice is called twice; a removal takes out the one added last.
// Removing one that is not there changes nothing. During a fire, a handler removed by an
// earlier one is no longer called (its object may be on its way out), and one added is
// first called by the next fire. Fires may nest.
class ScreenEvent {
public:
    using Thunk = void (*)(void* object);

    template <auto Method> void add(typename detail::MethodClass<decltype(Method)>::type* object) {
        add(object, &call<Method>);
    }
    template <auto Method>
    void remove(typename detail::MethodClass<decltype(Method)>::type* object) {
        remove(object, &call<Method>);
    }

    // The untyped forms: `thunk` is called with `object`; the pair is the handler's identity.
    void add(void* object, Thunk thunk) { entries_.push_back({object, thunk, true}); }
    void remove(void* object, Thunk thunk) {
        for (std::size_t i = entries_.size(); i-- > 0;) {
            Entry& e = entries_[i];
            if (e.live && e.object == object && e.thunk == thunk) {
                if (firing_ > 0) {
                    e.live = false; // the running fire still counts on the positions
                    stale_ = true;
                } else {
                    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                }
                return;
            }
        }
    }

    void fire() {
        const std::size_t n = entries_.size();
        ++firing_;
        for (std::size_t i = 0; i < n; ++i) {
            if (entries_[i].live) {
                const Entry e = entries_[i]; // a handler may add and move the list
                e.thunk(e.object);
            }
        }
        if (--firing_ == 0 && stale_) {
            std::erase_if(entries_, [](const Entry& e) { return !e.live; });
            stale_ = false;
        }
    }

    // Handlers listed now.
    std::size_t size() const {
        std::size_t n = 0;
        for (const Entry& e : entries_) {
            n += e.live ? 1 : 0;
        }
        return n;
    }
    bool empty() const { return size() == 0; }
    void clear() {
        if (firing_ > 0) {
            for (Entry& e : entries_) {
                e.live = false;
            }
            stale_ = true;
        } else {
            entries_.clear();
        }
    }

private:
    struct Entry {
        void* object;
        Thunk thunk;
        bool live;
    };

    template <auto Method> static void call(void* object) {
        using C = typename detail::MethodClass<decltype(Method)>::type;
        (static_cast<C*>(object)->*Method)();
    }

    std::vector<Entry> entries_;
    int firing_ = 0;
    bool stale_ = false;
};

} // namespace glyph
