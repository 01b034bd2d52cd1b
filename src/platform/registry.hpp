// Keyed, weakly owned handlers delivered from a snapshot: the one shape of every listener list on the stage.
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace morvane {

// Shared with registrations that must not keep a clip alive (timers, notices, sensors, downloads).
struct LifeToken {
    bool alive = true;
};

// Adding a key the same live owner already registered adds nothing; removing an absent key does nothing.
// A delivery works on the entries present when it starts and skips those removed or whose owner died since.
template <class Fn, class Key = std::string>
class Registry {
public:
    struct Entry {
        std::shared_ptr<LifeToken> owner;  // null: no owner, always reached
        const void* ownerPtr;
        Key key;
        Fn fn;
        bool removed = false;
        bool live() const { return !removed && (!owner || owner->alive); }
    };

    bool add(const std::shared_ptr<LifeToken>& owner, const void* ownerPtr, Key key, Fn fn) {
        if (find(ownerPtr, key)) return false;
        entries_.push_back(std::make_shared<Entry>(Entry{owner, ownerPtr, std::move(key), std::move(fn)}));
        return true;
    }

    void remove(const void* ownerPtr, const Key& key) {
        for (auto& e : entries_)
            if (e->ownerPtr == ownerPtr && e->key == key) e->removed = true;
        drop();
    }

    // Removes every entry of a key whatever its owner (a request id names one entry).
    void removeKey(const Key& key) {
        for (auto& e : entries_)
            if (e->key == key) e->removed = true;
        drop();
    }

    bool has(const void* ownerPtr, const Key& key) const { return find(ownerPtr, key) != nullptr; }
    bool hasKey(const Key& key) const {
        return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e->live() && e->key == key; });
    }

    // Runs each live entry with args; stops early once stop() says so.
    template <class Stop, class... Args>
    void deliverUntil(Stop stop, Args&&... args) {
        auto snapshot = entries_;
        for (const auto& e : snapshot) {
            if (stop()) return;
            if (e->live()) e->fn(args...);
        }
    }
    template <class... Args>
    void deliver(Args&&... args) {
        deliverUntil([] { return false; }, std::forward<Args>(args)...);
    }

    // The handler of a live key, taken out of the registry; null when there is none.
    std::shared_ptr<Entry> take(const Key& key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->key == key) {
                auto e = *it;
                entries_.erase(it);
                return e->live() ? e : nullptr;
            }
        return nullptr;
    }

    // Forgets entries whose owner died; calls gone(key) for each so a caller can release what they held.
    template <class Gone>
    void prune(Gone gone) {
        auto it = std::stable_partition(entries_.begin(), entries_.end(), [](const auto& e) { return e->live(); });
        for (auto d = it; d != entries_.end(); ++d)
            if (!(*d)->removed) gone((*d)->key);
        entries_.erase(it, entries_.end());
    }
    void prune() {
        prune([](const Key&) {});
    }

    template <class F>
    void forEachKey(F f) const {
        for (const auto& e : entries_)
            if (e->live()) f(e->key);
    }

    // Entries whose owner died and that no prune has dropped yet.
    std::size_t orphans() const {
        return std::size_t(std::count_if(entries_.begin(), entries_.end(),
                                         [](const auto& e) { return !e->removed && e->owner && !e->owner->alive; }));
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

private:
    Entry* find(const void* ownerPtr, const Key& key) const {
        for (const auto& e : entries_)
            if (e->live() && e->ownerPtr == ownerPtr && e->key == key) return e.get();
        return nullptr;
    }
    void drop() {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->removed; }),
                       entries_.end());
    }

    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace morvane
