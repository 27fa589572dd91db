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
    // The last ForEach pass that visited the element.
    unsigned visitedPass = 0;

    bool IsLinked() const { return next != nullptr; }
};

// A doubly linked list threaded through its elements' own links, between a head and a
// tail sentinel. Copies share the sentinels and the count; the last copy frees them, and
// its elements must have been removed by then.
template <typename T, IntrusiveLink<T> T::*Link> class IntrusiveList
{
    // Where a running ForEach goes on; Remove moves it past an element that leaves.
    struct Walk
    {
        IntrusiveLink<T>* next;
        Walk* outer;
    };

    struct Shared
    {
        IntrusiveLink<T> head;
        IntrusiveLink<T> tail;
        int count = 0;
        unsigned pass = 0;
        Walk* walks = nullptr;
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
        // A walk that has passed its last element would end without the new one.
        for (Walk* walk = shared->walks; walk; walk = walk->outer)
            if (walk->next == &shared->tail)
                walk->next = &link;
    }

    // Unlinks in place and clears the element's links; an element not linked is left alone.
    void Remove(T* element)
    {
        IntrusiveLink<T>& link = element->*Link;
        if (!link.IsLinked())
            return;
        for (Walk* walk = shared->walks; walk; walk = walk->outer)
            if (walk->next == &link)
                walk->next = link.next;
        link.prev->next = link.next;
        link.next->prev = link.prev;
        link.next = nullptr;
        link.prev = nullptr;
        --shared->count;
    }

    // Unlinks every element.
    void Clear()
    {
        while (T* element = First())
            Remove(element);
    }

    // Calls visit(element) for every element in list order. The visit may remove or append
    // any element: one removed before its turn is not visited, one appended is visited in
    // the same pass, and none is visited twice, even when it leaves and joins again.
    template <typename Visit> void ForEach(Visit visit)
    {
        const unsigned pass = ++shared->pass;
        Walk walk{shared->head.next, shared->walks};
        shared->walks = &walk;
        while (walk.next != &shared->tail)
        {
            IntrusiveLink<T>* at = walk.next;
            walk.next = at->next;
            if (at->visitedPass == pass)
                continue;
            at->visitedPass = pass;
            visit(at->owner);
        }
        shared->walks = walk.outer;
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
