// Generational slots: an id is a slot index plus the generation the slot had when it was handed out,
// so an id goes stale when its slot is freed, and stays stale when the slot is reused. Index 0 is
// never handed out (a zero id means "none"), and generations skip 0 when they wrap. References,
// sequences, physics bodies and tweens keep their live entries in one of these.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bv {

// `Store` holds the values: a vector by default; a deque keeps each value in place while the table
// grows (for values whose callbacks may add entries while they run).
template <class T, class Store = std::vector<T>>
class SlotTable {
public:
    SlotTable() : values_(1), meta_(1) {}

    // A free slot, now in use. Its value is as its last user left it (so its storage is reused).
    uint32_t Acquire() {
        uint32_t index = freeHead_;
        if (index != 0) {
            freeHead_ = meta_[index].nextFree;
        } else {
            index = static_cast<uint32_t>(values_.size());
            values_.emplace_back();
            meta_.emplace_back();
        }
        meta_[index].used = true;
        return index;
    }
    // Frees the slot: ids naming it go stale.
    void Release(uint32_t index) {
        Meta& m = meta_[index];
        if (!m.used) return;
        m.used = false;
        if (++m.gen == 0) m.gen = 1;
        m.nextFree = freeHead_;
        freeHead_ = index;
    }

    bool Valid(uint32_t index, uint32_t gen) const {
        return index != 0 && index < meta_.size() && meta_[index].used && meta_[index].gen == gen;
    }
    T* Find(uint32_t index, uint32_t gen) { return Valid(index, gen) ? &values_[index] : nullptr; }
    const T* Find(uint32_t index, uint32_t gen) const { return Valid(index, gen) ? &values_[index] : nullptr; }

    T& operator[](uint32_t index) { return values_[index]; }
    const T& operator[](uint32_t index) const { return values_[index]; }
    uint32_t gen(uint32_t index) const { return meta_[index].gen; }
    bool used(uint32_t index) const { return meta_[index].used; }
    // Slots ever made, slot 0 included: indices run from 1 to size() - 1.
    uint32_t size() const { return static_cast<uint32_t>(values_.size()); }
    uint32_t IndexOf(const T& value) const { return static_cast<uint32_t>(&value - values_.data()); }  // vectors

private:
    struct Meta {
        uint32_t gen = 1;
        uint32_t nextFree = 0;
        bool used = false;
    };
    Store values_;
    std::vector<Meta> meta_;
    uint32_t freeHead_ = 0;
};

}  // namespace bv
