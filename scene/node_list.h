// NodeList: the scene's one container, a doubly linked list with one
// built-in cursor. It links nodes; it never owns, copies or frees the
// elements its nodes point to.
//
// Every iteration over a whole list is the visit:
//   list.SeekHead();
//   bool more = true;
//   while (more) { list.Current(item); more = list.StepForward(); body(item); }
// so the body runs for every node, head to tail, and the cursor already
// stands on the next node while it runs. A body never moves the cursor of
// the list it visits; nested visits over the same elements use two lists.
// On an empty list every cursor operation does nothing.
#pragma once

#include <cstdint>

class ListNode {
  public:
    void* payload;
    uint32_t key;
    ListNode* next;
    ListNode* prev;

    ListNode(void* payload, uint32_t key)
        : payload(payload), key(key), next(nullptr), prev(nullptr) {}
};

class NodeList {
  public:
    // The one option: destroying the list frees its nodes (never payloads).
    static constexpr uint32_t OwnsNodes = 8;

    int32_t count;
    uint32_t options;
    ListNode* tail;
    ListNode* head;
    ListNode* cursor;

    NodeList() : count(0), options(0), tail(nullptr), head(nullptr), cursor(nullptr) {}
    ~NodeList();
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

    bool Append(ListNode* node);
    bool Prepend(ListNode* node);
    // A new node at the tail; ends the program if memory runs out.
    bool Add(void* payload, uint32_t key);
    // Links node right after the cursor node, which must not be the tail.
    void InsertAfterCursor(ListNode* node);

    void SeekHead() { cursor = head; }
    void SeekTail() { cursor = tail; }
    bool StepForward() {
        if (cursor == nullptr || cursor->next == nullptr) {
            return false;
        }
        cursor = cursor->next;
        return true;
    }
    bool StepBack() {
        if (cursor == nullptr || cursor->prev == nullptr) {
            return false;
        }
        cursor = cursor->prev;
        return true;
    }
    // Copies the cursor node's payload into item; false (item unchanged)
    // when there is no payload or no cursor.
    template <class T>
    bool Current(T*& item) const {
        if (cursor == nullptr || cursor->payload == nullptr) {
            return false;
        }
        item = static_cast<T*>(cursor->payload);
        return true;
    }
};

// The visit over a whole list (see above), as one helper. The body gets
// each payload as T*; an empty list runs no body and touches no node.
template <class T, class Body>
void Visit(NodeList& list, Body body) {
    list.SeekHead();
    if (list.cursor == nullptr) {
        return;
    }
    bool more = true;
    while (more) {
        T* item = nullptr;
        list.Current(item);
        more = list.StepForward();
        body(item);
    }
}
