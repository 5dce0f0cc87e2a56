// The window messages waiting for the core: a ring whose storage is made
// once, so a steady stream of input costs no allocation. A full ring doubles
// (messages are never dropped: every key and button must reach the window
// procedure in order); a burst that needs that grows it once for good.
#pragma once

#include "h_window_system.h"

#include <cstddef>
#include <memory>

class HMessageQueue {
public:
    HMessageQueue() : HMessageQueue(256) {}
    explicit HMessageQueue(size_t capacity)
        : slots_(std::make_unique<HMessage[]>(capacity)), capacity_(capacity) {}

    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    size_t capacity() const { return capacity_; }

    HMessage &front() { return slots_[head_]; }
    HMessage &back() { return slots_[index(count_ - 1)]; }

    void push_back(const HMessage &message) {
        if (count_ == capacity_) grow();
        slots_[index(count_)] = message;
        count_++;
    }
    // The next message out, ahead of everything already waiting.
    void push_front(const HMessage &message) {
        if (count_ == capacity_) grow();
        head_ = (head_ + capacity_ - 1) % capacity_;
        slots_[head_] = message;
        count_++;
    }
    void pop_front() {
        head_ = index(1);
        count_--;
    }
    void pop_back() { count_--; }
    void clear() { head_ = count_ = 0; }

private:
    size_t index(size_t offset) const { return (head_ + offset) % capacity_; }

    void grow() {
        size_t capacity = capacity_ * 2;
        auto slots = std::make_unique<HMessage[]>(capacity);
        for (size_t i = 0; i < count_; i++) slots[i] = slots_[index(i)];
        slots_ = std::move(slots);
        capacity_ = capacity;
        head_ = 0;
    }

    std::unique_ptr<HMessage[]> slots_;
    size_t capacity_, head_ = 0, count_ = 0;
};

// Queues a binding's translated message. Motion only matters for its latest
// position, so a run of moves keeps one.
inline void h_queue_post(HMessageQueue &queue, uint32_t message, uintptr_t wparam,
                         intptr_t lparam) {
    if (message == H_WM_MOUSEMOVE && !queue.empty() && queue.back().message == H_WM_MOUSEMOVE)
        queue.pop_back();
    queue.push_back(HMessage{message, wparam, lparam, 0});
}
