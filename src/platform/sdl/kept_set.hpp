// Things drawn once and kept by key (text, pictures), at most so many and so many pixels in all; the least
// recently used go first.
#pragma once
#include <cstddef>
#include <list>
#include <map>
#include <utility>

namespace morvane {

template <class Key, class Value>
class KeptSet {
public:
    KeptSet(std::size_t maxCount, long long pixelBudget) : maxCount_(maxCount), pixelBudget_(pixelBudget) {}

    // The value kept for key, now the most recently used; null when none is.
    Value* find(const Key& key) {
        auto it = kept_.find(key);
        if (it == kept_.end()) return nullptr;
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return &it->second.value;
    }
    bool contains(const Key& key) const { return kept_.count(key) != 0; }

    // Room for one more of that many pixels: the least recently used go, each through release(value).
    template <class Release>
    void makeRoom(long long pixels, Release release) {
        while (!lru_.empty() && (kept_.size() >= maxCount_ || pixels_ + pixels > pixelBudget_)) {
            auto old = kept_.find(lru_.back());
            pixels_ -= old->second.pixels;
            release(old->second.value);
            released_ = true;
            kept_.erase(old);
            lru_.pop_back();
        }
    }
    // Keeps value (of that many pixels) for key, which is not kept yet, as the most recently used.
    Value* add(const Key& key, Value value, long long pixels) {
        lru_.push_front(key);
        pixels_ += pixels;
        return &kept_.emplace(key, Entry{std::move(value), pixels, lru_.begin()}).first->second.value;
    }
    template <class Release>
    void clear(Release release) {
        for (auto& [k, e] : kept_) release(e.value);
        kept_.clear();
        lru_.clear();
        pixels_ = 0;
    }
    // Whether makeRoom let any go since the last call.
    bool takeReleased() { return std::exchange(released_, false); }

private:
    struct Entry {
        Value value;
        long long pixels;
        typename std::list<Key>::iterator lru;
    };
    std::size_t maxCount_;
    long long pixelBudget_;
    std::map<Key, Entry> kept_;
    std::list<Key> lru_;  // most recent first
    long long pixels_ = 0;
    bool released_ = false;
};

}  // namespace morvane
