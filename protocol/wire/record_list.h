#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "protocol/wire/arena.h"

namespace protocol::wire {

// The list of a repeated record member: records by plain pointer, owned by the list. A list of a
// record that lives in an arena (a decoded message) makes its records and its storage in that
// arena; any other list owns heap records. An element is valid while it is in the list and the
// list's record lives: to keep one longer, keep the decoded root (std::shared_ptr<T>(root,
// element)) or move the record out (T kept = std::move(*element)), which leaves nothing tied to the
// arena. Moving a list into a list of another arena (or none) moves its records one by one for the
// same reason. A null element can be stored (push_back of a null pointer); writing it fails.
template <class T>
class RecordList {
  public:
    using value_type = T*;
    using iterator = T* const*;
    using const_iterator = T* const*;

    RecordList() noexcept = default;
    explicit RecordList(Arena* arena) noexcept : arena_(arena) {}
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;
    RecordList(RecordList&& other) noexcept {
        if (other.arena_ == nullptr) {
            Steal(other);
        } else {
            MoveEach(other);
        }
    }
    RecordList& operator=(RecordList&& other) noexcept {
        if (this != &other) {
            clear();
            if (other.arena_ == arena_) {
                Release();
                Steal(other);
            } else {
                MoveEach(other);
            }
        }
        return *this;
    }
    ~RecordList() {
        clear();
        Release();
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* operator[](std::size_t i) const { return data_[i]; }
    T* front() const { return data_[0]; }
    T* back() const { return data_[size_ - 1]; }
    iterator begin() const { return data_; }
    iterator end() const { return data_ + size_; }
    // The arena the list's records live in; null for heap records.
    Arena* arena() const { return arena_; }

    // Appends a new record at its initial values and returns it.
    T& Add() {
        T* record = arena_ != nullptr ? arena_->Make<T>(arena_) : new T();
        Append(record);
        return *record;
    }
    // Appends the record, moved into the list's arena when the list has one.
    void push_back(std::unique_ptr<T> record) {
        if (record == nullptr || arena_ == nullptr) {
            Append(record.release());
        } else {
            Add() = std::move(*record);
        }
    }
    void reserve(std::size_t n) {
        if (n > capacity_) {
            Grow(n);
        }
    }
    // Removes and destroys the element at `i`, keeping the order of the rest.
    void erase(std::size_t i) {
        Destroy(data_[i]);
        std::memmove(data_ + i, data_ + i + 1, (size_ - i - 1) * sizeof(T*));
        --size_;
    }
    void pop_back() { Destroy(data_[--size_]); }
    void clear() {
        for (std::size_t i = 0; i < size_; ++i) {
            Destroy(data_[i]);
        }
        size_ = 0;
    }

  private:
    void Append(T* record) {
        if (size_ == capacity_) {
            Grow(capacity_ == 0 ? 4 : 2 * static_cast<std::size_t>(capacity_));
        }
        data_[size_++] = record;
    }
    void Grow(std::size_t n) {
        T** grown = static_cast<T**>(arena_ != nullptr ? arena_->Allocate(n * sizeof(T*))
                                                       : ::operator new(n * sizeof(T*)));
        if (size_ != 0) {
            std::memcpy(grown, data_, size_ * sizeof(T*));
        }
        Release();
        data_ = grown;
        capacity_ = static_cast<std::uint32_t>(n);
    }
    // Storage in an arena goes with the arena.
    void Release() {
        if (arena_ == nullptr) {
            ::operator delete(data_);
        }
        data_ = nullptr;
        capacity_ = 0;
    }
    void Destroy(T* record) {
        if (arena_ == nullptr) {
            delete record;
        } else if (record != nullptr) {
            record->~T();
        }
    }
    void Steal(RecordList& other) {
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    // Each record of `other` moved into a record of this list's own, then `other` emptied.
    void MoveEach(RecordList& other) {
        reserve(size_ + other.size_);
        for (T* record : other) {
            if (record == nullptr) {
                Append(nullptr);
            } else {
                Add() = std::move(*record);
            }
        }
        other.clear();
    }

    T** data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
    Arena* arena_ = nullptr;
};

// The elements of a list that `owner` holds, each shared as an alias of `owner`, so that every one
// keeps the whole record, and the arena it was decoded into, alive.
template <class T, class Owner>
std::vector<std::shared_ptr<T>> SharedElements(const std::shared_ptr<Owner>& owner,
                                               const RecordList<T>& list) {
    std::vector<std::shared_ptr<T>> shared;
    shared.reserve(list.size());
    for (T* element : list) {
        shared.push_back(element != nullptr ? std::shared_ptr<T>(owner, element) : nullptr);
    }
    return shared;
}

}  // namespace protocol::wire
