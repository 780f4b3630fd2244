#pragma once

#include <cstddef>

namespace parvex {

/// Walks a list whose items are made on demand from their place in it, such as views into one text that the list
/// holds for all of them. Valid while the list lives unchanged.
template <class List, class Item>
class IndexIterator {
public:
    using value_type = Item;
    using difference_type = std::ptrdiff_t;

    IndexIterator() = default;
    IndexIterator(const List& list, std::size_t index) : list_(&list), index_(index) {}

    Item operator*() const { return (*list_)[index_]; }
    IndexIterator& operator++() {
        ++index_;
        return *this;
    }
    IndexIterator operator++(int) {
        IndexIterator before = *this;
        ++index_;
        return before;
    }
    bool operator==(const IndexIterator& other) const { return index_ == other.index_; }

private:
    const List* list_ = nullptr;
    std::size_t index_ = 0;
};

} // namespace parvex
