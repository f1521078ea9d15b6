/*
 * Links nodes in at either end or behind the cursor, keeping count, head, tail and both link
 * directions in step; the destructor frees the nodes only under OwnsNodes.
 */
#include "scene/node_list.h"

#include "geometry/heap.h"

NodeList::~NodeList() {
    if ((options & OwnsNodes) == 0) {
        return;
    }
    ListNode* node = tail;
    while (node != nullptr) {
        // Read before the delete, since the node's links go with it.
        ListNode* previous = node->prev;
        delete node;
        node = previous;
    }
}

bool NodeList::Append(ListNode* node) {
    if (node == nullptr) {
        return false;
    }
    ++count;
    if (tail == nullptr && head == nullptr) {
        head = node;
        tail = node;
        // Only the first node places the cursor; later ones leave it where it stands.
        cursor = node;
    } else {
        node->prev = tail;
        tail->next = node;
        tail = node;
    }
    return true;
}

bool NodeList::Prepend(ListNode* node) {
    if (node == nullptr) {
        return false;
    }
    ++count;
    if (tail == nullptr && head == nullptr) {
        head = node;
        tail = node;
        cursor = node;
    } else {
        node->next = head;
        head->prev = node;
        head = node;
    }
    return true;
}

bool NodeList::Add(void* payload, uint32_t key) {
    return Append(HeapNew<ListNode>(payload, key));
}

void NodeList::InsertAfterCursor(ListNode* node) {
    if (node == nullptr || cursor == nullptr || cursor->next == nullptr) {
        return;  // no caller does this; refusing keeps the links sound
    }
    // The old successor is reached through cursor->next, so that link is overwritten last.
    node->next = cursor->next;
    node->prev = cursor;
    cursor->next->prev = node;
    cursor->next = node;
    ++count;
}
