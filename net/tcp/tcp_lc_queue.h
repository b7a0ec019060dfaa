#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

namespace net {

// Holds the ring queue of the long TCP connection.
class TcpLcQueue {
  public:
    TcpLcQueue() = delete;

    // Ring length of every queue.
    static constexpr std::int32_t MAX_QUEUE_LEN = 256;

    // A fixed ring of MAX_QUEUE_LEN items shared by one thread that puts and one that takes.
    // Every operation takes the queue's own lock once (never two locks); isFull and isEmpty read
    // the count without it. A full ring refuses a new item instead of growing or blocking.
    // Safe to use from several threads.
    template <class T>
    class Queue {
      public:
        Queue() = default;
        Queue(const Queue&) = delete;
        Queue& operator=(const Queue&) = delete;

        // Stores `t` at the back and returns true; false when the ring is full, and `t` is then
        // left as it was.
        bool Enqueue(T&& t) {
            std::lock_guard lock(mutex_);
            if (size_.load(std::memory_order_relaxed) == MAX_QUEUE_LEN) {
                return false;
            }
            ary_[rear_] = std::move(t);
            rear_ = (rear_ + 1) % MAX_QUEUE_LEN;
            size_.fetch_add(1, std::memory_order_release);
            return true;
        }

        // Takes the item at the front; nothing when the ring is empty.
        std::optional<T> Dequeue() {
            std::lock_guard lock(mutex_);
            if (size_.load(std::memory_order_relaxed) == 0) {
                return std::nullopt;
            }
            std::optional<T> item(std::move(ary_[front_]));
            ary_[front_] = T{};
            front_ = (front_ + 1) % MAX_QUEUE_LEN;
            size_.fetch_sub(1, std::memory_order_release);
            return item;
        }

        // A copy of the item at the front, left in place; nothing when the ring is empty.
        std::optional<T> Peek() const {
            std::lock_guard lock(mutex_);
            if (size_.load(std::memory_order_relaxed) == 0) {
                return std::nullopt;
            }
            return ary_[front_];
        }

        // Items waiting.
        std::int32_t Count() const {
            std::lock_guard lock(mutex_);
            return size_.load(std::memory_order_relaxed);
        }
        bool isFull() const { return size_.load(std::memory_order_acquire) == MAX_QUEUE_LEN; }
        bool isEmpty() const { return size_.load(std::memory_order_acquire) == 0; }

        // Drops every waiting item.
        void Clear() {
            std::lock_guard lock(mutex_);
            for (T& slot : ary_) {
                slot = T{};
            }
            front_ = 0;
            rear_ = 0;
            size_.store(0, std::memory_order_release);
        }

      private:
        mutable std::mutex mutex_;
        std::array<T, MAX_QUEUE_LEN> ary_{};
        std::int32_t front_ = 0;  // next slot to take
        std::int32_t rear_ = 0;   // next slot to fill
        std::atomic<std::int32_t> size_{0};
    };
};

}  // namespace net
