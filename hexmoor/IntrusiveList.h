#pragma once
#include <memory>

namespace Hx
{

// The links an element carries for one intrusive list. An element that sits in several
// lists carries one link per list.
template <typename T> struct IntrusiveLink
{
    T* owner = nullptr;
    IntrusiveLink* next = nullptr;
    IntrusiveLink* prev = nullptr;

    bool IsLinked() const { return next != nullptr; }
};

// A doubly linked list threaded through its elements' own links, between a head and a
// tail sentinel. Copies share the sentinels and the count; the last copy frees them, and
// its elements must have been removed by then.
template <typename T, IntrusiveLink<T> T::*Link> class IntrusiveList
{
    struct Shared
    {
        IntrusiveLink<T> head;
        IntrusiveLink<T> tail;
        int count = 0;
    };

public:
    class Iterator
    {
    public:
        explicit Iterator(IntrusiveLink<T>* at) : at(at) {}
        T* operator*() const { return at->owner; }
        Iterator& operator++()
        {
            at = at->next;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at != other.at; }

    private:
        IntrusiveLink<T>* at;
    };

    IntrusiveList() : shared(std::make_shared<Shared>())
    {
        shared->head.next = &shared->tail;
        shared->tail.prev = &shared->head;
    }

    // Appends just before the tail sentinel.
    void PushBack(T* element)
    {
        IntrusiveLink<T>& link = element->*Link;
        link.owner = element;
        link.prev = shared->tail.prev;
        link.next = &shared->tail;
        shared->tail.prev->next = &link;
        shared->tail.prev = &link;
        ++shared->count;
    }

    // Unlinks in place and clears the element's links; an element not linked is left alone.
    void Remove(T* element)
    {
        IntrusiveLink<T>& link = element->*Link;
        if (!link.IsLinked())
            return;
        link.prev->next = link.next;
        link.next->prev = link.prev;
        link.next = nullptr;
        link.prev = nullptr;
        --shared->count;
    }

    // The element after this one, or null at the end: lets a walk survive the removal of
    // the element it stands on when the next one is taken first.
    T* Next(T* element) const
    {
        IntrusiveLink<T>* next = (element->*Link).next;
        return next && next != &shared->tail ? next->owner : nullptr;
    }
    T* First() const { return shared->head.next != &shared->tail ? shared->head.next->owner : nullptr; }

    int Count() const { return shared->count; }
    bool Empty() const { return shared->count == 0; }
    Iterator begin() const { return Iterator(shared->head.next); }
    Iterator end() const { return Iterator(&shared->tail); }

private:
    std::shared_ptr<Shared> shared;
};

} // namespace Hx
