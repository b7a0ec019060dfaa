#pragma once

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace core {

// A stack over a list, bottom first, that can also move, remove and swap elements anywhere.
// The window manager keeps its normal layer in one. Not thread-safe.
template <class T>
class QxStack {
  public:
    int GetStackSize() const { return m_top; }
    bool IsEmpty() const { return m_top == 0; }
    const std::vector<T>& GetDataList() const { return m_dataList; }

    void Push(T data) {
        m_dataList.push_back(std::move(data));
        ++m_top;
    }
    // Removes and returns the top element; throws std::out_of_range "the stack is empty".
    T Pop() {
        CheckNotEmpty();
        T top = std::move(m_dataList.back());
        m_dataList.pop_back();
        --m_top;
        return top;
    }
    // The top element; throws std::out_of_range "the stack is empty".
    const T& GetTop() const {
        CheckNotEmpty();
        return m_dataList.back();
    }
    // Removes `data` when present, then pushes it.
    void MoveToTop(const T& data) {
        Remove(data);
        Push(data);
    }
    // Removes the first equal element; returns whether one was removed.
    bool Remove(const T& data) {
        auto it = std::find(m_dataList.begin(), m_dataList.end(), data);
        if (it == m_dataList.end()) {
            return false;
        }
        m_dataList.erase(it);
        --m_top;
        return true;
    }
    // Removes the element at 0 <= index < size; otherwise nothing. Returns whether it did.
    bool RemoveAt(int index) {
        if (index < 0 || index >= m_top) {
            return false;
        }
        m_dataList.erase(m_dataList.begin() + index);
        --m_top;
        return true;
    }
    // Exchanges two elements; false (no change) when they are the same or out of range.
    bool Swap(int src, int dest) {
        if (src == dest || src < 0 || dest < 0 || src >= m_top || dest >= m_top) {
            return false;
        }
        std::swap(m_dataList[static_cast<size_t>(src)], m_dataList[static_cast<size_t>(dest)]);
        return true;
    }
    void Clear() {
        m_dataList.clear();
        m_top = 0;
    }

  private:
    void CheckNotEmpty() const {
        if (m_top == 0) {
            throw std::out_of_range("the stack is empty");
        }
    }

    int m_top = 0;
    std::vector<T> m_dataList;
};

}  // namespace core
