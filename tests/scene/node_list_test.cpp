// NodeList: linking at either end and after the cursor, the cursor steps,
// the visit, the empty list, and what destruction frees.
#include "scene/node_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The nodes head to tail, after checking that the prev links run back the
// same way, that the ends are null and that count agrees.
std::vector<ListNode*> Forward(const NodeList& list) {
    std::vector<ListNode*> nodes;
    ListNode* previous = nullptr;
    for (ListNode* node = list.head; node != nullptr; node = node->next) {
        EXPECT_EQ(node->prev, previous);
        nodes.push_back(node);
        previous = node;
    }
    EXPECT_EQ(list.tail, previous);
    EXPECT_EQ(list.count, static_cast<int32_t>(nodes.size()));
    return nodes;
}

// A list that does not own its nodes, with nodes kept by the fixture.
class NodeListTest : public ::testing::Test {
  protected:
    ListNode* Node(int index) {
        nodes.push_back(std::make_unique<ListNode>(&payloads[index], index));
        return nodes.back().get();
    }

    int payloads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<std::unique_ptr<ListNode>> nodes;
    NodeList list;
};

TEST_F(NodeListTest, NewListAndNewNode) {
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.options, 0u);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.cursor, nullptr);

    ListNode node(&payloads[3], 4000000000u);
    EXPECT_EQ(node.payload, &payloads[3]);
    EXPECT_EQ(node.key, 4000000000u);
    EXPECT_EQ(node.next, nullptr);
    EXPECT_EQ(node.prev, nullptr);
}

TEST_F(NodeListTest, FirstLinkIsHeadTailAndCursor) {
    // Each way of linking into an empty list.
    struct Link {
        const char* name;
        bool (*link)(NodeList&, ListNode*);
    };
    const std::vector<Link> links = {
        {"Append", [](NodeList& l, ListNode* n) { return l.Append(n); }},
        {"Prepend", [](NodeList& l, ListNode* n) { return l.Prepend(n); }},
    };
    for (const Link& link : links) {
        SCOPED_TRACE(link.name);
        NodeList empty;
        ListNode* node = Node(0);
        EXPECT_TRUE(link.link(empty, node));
        EXPECT_EQ(empty.count, 1);
        EXPECT_EQ(empty.head, node);
        EXPECT_EQ(empty.tail, node);
        EXPECT_EQ(empty.cursor, node);
        EXPECT_EQ(node->next, nullptr);
        EXPECT_EQ(node->prev, nullptr);
    }
}

TEST_F(NodeListTest, AddMakesANodeAtTheTail) {
    int first = 10;
    int second = 20;
    EXPECT_TRUE(list.Add(&first, 5));
    ASSERT_NE(list.head, nullptr);
    EXPECT_EQ(list.head, list.tail);
    EXPECT_EQ(list.cursor, list.head);
    EXPECT_EQ(list.head->payload, &first);
    EXPECT_EQ(list.head->key, 5u);

    EXPECT_TRUE(list.Add(&second, 0));
    std::vector<ListNode*> order = Forward(list);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[1]->payload, &second);
    EXPECT_EQ(order[1]->key, 0u);
    EXPECT_EQ(list.cursor, order[0]);
    // The list does not own its nodes: free them here.
    delete order[0];
    delete order[1];
}

TEST_F(NodeListTest, AppendingKeepsTheCursorOnTheFirstNode) {
    ListNode* a = Node(0);
    ListNode* b = Node(1);
    ListNode* c = Node(2);
    list.Append(a);
    EXPECT_TRUE(list.Append(b));
    EXPECT_TRUE(list.Append(c));
    EXPECT_EQ(Forward(list), (std::vector<ListNode*>{a, b, c}));
    EXPECT_EQ(list.cursor, a);
    EXPECT_EQ(c->next, nullptr);
}

TEST_F(NodeListTest, PrependingMovesOnlyTheHead) {
    ListNode* a = Node(0);
    ListNode* b = Node(1);
    ListNode* c = Node(2);
    list.Append(a);
    list.Append(b);
    list.StepForward();
    EXPECT_TRUE(list.Prepend(c));
    EXPECT_EQ(Forward(list), (std::vector<ListNode*>{c, a, b}));
    EXPECT_EQ(list.tail, b);
    EXPECT_EQ(list.cursor, b);
    EXPECT_EQ(c->prev, nullptr);
}

TEST_F(NodeListTest, NullNodeIsRefused) {
    struct Link {
        const char* name;
        bool (*link)(NodeList&, ListNode*);
    };
    const std::vector<Link> links = {
        {"Append", [](NodeList& l, ListNode* n) { return l.Append(n); }},
        {"Prepend", [](NodeList& l, ListNode* n) { return l.Prepend(n); }},
    };
    for (const Link& link : links) {
        SCOPED_TRACE(link.name);
        NodeList empty;
        EXPECT_FALSE(link.link(empty, nullptr));
        EXPECT_EQ(empty.count, 0);
        EXPECT_EQ(empty.head, nullptr);
        EXPECT_EQ(empty.tail, nullptr);
        EXPECT_EQ(empty.cursor, nullptr);

        NodeList filled;
        ListNode* a = Node(0);
        ListNode* b = Node(1);
        filled.Append(a);
        filled.Append(b);
        EXPECT_FALSE(link.link(filled, nullptr));
        EXPECT_EQ(Forward(filled), (std::vector<ListNode*>{a, b}));
        EXPECT_EQ(filled.cursor, a);
    }
}

TEST_F(NodeListTest, CursorStepsStopAtTheEnds) {
    ListNode* a = Node(0);
    ListNode* b = Node(1);
    ListNode* c = Node(2);
    list.Append(a);
    list.Append(b);
    list.Append(c);

    EXPECT_FALSE(list.StepBack());
    EXPECT_EQ(list.cursor, a);
    EXPECT_TRUE(list.StepForward());
    EXPECT_EQ(list.cursor, b);
    EXPECT_TRUE(list.StepForward());
    EXPECT_EQ(list.cursor, c);
    EXPECT_FALSE(list.StepForward());
    EXPECT_EQ(list.cursor, c);
    EXPECT_TRUE(list.StepBack());
    EXPECT_EQ(list.cursor, b);

    list.SeekHead();
    EXPECT_EQ(list.cursor, a);
    list.SeekTail();
    EXPECT_EQ(list.cursor, c);
    EXPECT_FALSE(list.StepForward());
    EXPECT_EQ(list.cursor, c);
    list.SeekHead();
    EXPECT_FALSE(list.StepBack());
    EXPECT_EQ(list.cursor, a);
}

TEST_F(NodeListTest, CurrentCopiesThePayload) {
    ListNode* a = Node(3);
    ListNode* empty = Node(4);
    empty->payload = nullptr;
    list.Append(a);
    list.Append(empty);

    int* item = nullptr;
    EXPECT_TRUE(list.Current(item));
    EXPECT_EQ(item, &payloads[3]);

    // A node without payload leaves the item as it was.
    list.StepForward();
    EXPECT_FALSE(list.Current(item));
    EXPECT_EQ(item, &payloads[3]);
}

TEST_F(NodeListTest, InsertAfterCursorOnTheHead) {
    ListNode* head = Node(0);
    ListNode* tail = Node(1);
    ListNode* inserted = Node(2);
    list.Append(head);
    list.Append(tail);
    list.InsertAfterCursor(inserted);
    EXPECT_EQ(Forward(list), (std::vector<ListNode*>{head, inserted, tail}));
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.head, head);
    EXPECT_EQ(list.tail, tail);
    EXPECT_EQ(list.cursor, head);
}

TEST_F(NodeListTest, InsertAfterCursorInTheMiddle) {
    ListNode* a = Node(0);
    ListNode* b = Node(1);
    ListNode* c = Node(2);
    ListNode* inserted = Node(3);
    list.Append(a);
    list.Append(b);
    list.Append(c);
    list.StepForward();
    list.InsertAfterCursor(inserted);
    EXPECT_EQ(Forward(list), (std::vector<ListNode*>{a, b, inserted, c}));
    EXPECT_EQ(list.cursor, b);
}

TEST_F(NodeListTest, InsertAfterCursorRefusesWhatNoCallerDoes) {
    // With the cursor on the tail or with a null node the links stay sound.
    ListNode* a = Node(0);
    ListNode* b = Node(1);
    list.Append(a);
    list.Append(b);
    list.InsertAfterCursor(nullptr);
    list.SeekTail();
    list.InsertAfterCursor(Node(2));
    EXPECT_EQ(Forward(list), (std::vector<ListNode*>{a, b}));

    NodeList empty;
    empty.InsertAfterCursor(Node(3));
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.head, nullptr);
}

TEST_F(NodeListTest, EmptyListCursorOperationsTouchNothing) {
    list.SeekHead();
    EXPECT_EQ(list.cursor, nullptr);
    list.SeekTail();
    EXPECT_EQ(list.cursor, nullptr);
    EXPECT_FALSE(list.StepForward());
    EXPECT_FALSE(list.StepBack());
    EXPECT_EQ(list.cursor, nullptr);
    int* item = &payloads[5];
    EXPECT_FALSE(list.Current(item));
    EXPECT_EQ(item, &payloads[5]);

    int runs = 0;
    Visit<int>(list, [&](int*) { ++runs; });
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(list.cursor, nullptr);
    EXPECT_EQ(list.count, 0);
}

TEST_F(NodeListTest, VisitRunsTheBodyOncePerNodeHeadToTail) {
    for (int n : {1, 2, 5}) {
        SCOPED_TRACE(::testing::Message() << n << " nodes");
        NodeList visited;
        std::vector<ListNode*> linked;
        for (int i = 0; i < n; ++i) {
            linked.push_back(Node(i));
            visited.Append(linked.back());
        }
        // Start from somewhere other than the head: the visit seeks it.
        visited.SeekTail();

        std::vector<int*> items;
        std::vector<ListNode*> cursorDuringBody;
        Visit<int>(visited, [&](int* item) {
            items.push_back(item);
            cursorDuringBody.push_back(visited.cursor);
        });
        ASSERT_EQ(items.size(), static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(items[i], &payloads[i]);
            // The cursor already stands on the next node, on the tail for
            // the tail itself.
            EXPECT_EQ(cursorDuringBody[i], linked[i + 1 < n ? i + 1 : n - 1]);
        }
        EXPECT_EQ(visited.cursor, visited.tail);
    }
}

// A payload that counts its destructions; the lists must never run one.
struct Counted {
    explicit Counted(int& destroyed) : destroyed(destroyed) {}
    ~Counted() { ++destroyed; }
    int& destroyed;
};

TEST(NodeListDestruction, WithoutOwnsNodesFreesNothing) {
    int destroyed = 0;
    Counted payload(destroyed);
    std::vector<std::unique_ptr<ListNode>> nodes;
    {
        NodeList list;
        for (uint32_t i = 0; i < 3; ++i) {
            nodes.push_back(std::make_unique<ListNode>(&payload, i));
            list.Append(nodes.back().get());
        }
    }
    // The nodes are still ours (freeing them twice would show under ASan)
    // and still linked as before.
    EXPECT_EQ(nodes[0]->next, nodes[1].get());
    EXPECT_EQ(nodes[2]->prev, nodes[1].get());
    EXPECT_EQ(nodes[1]->payload, &payload);
    EXPECT_EQ(destroyed, 0);
}

TEST(NodeListDestruction, WithOwnsNodesFreesEveryNodeButNoPayload) {
    // The nodes are linked every way there is, so that the prev chain the
    // destructor walks is the one each operation built. A node left over
    // shows as a leak and one freed twice as a double free under the
    // sanitizers; a payload freed shows in the count and as a double free
    // when the test frees the payloads itself.
    int destroyed = 0;
    std::vector<Counted*> payloads;
    for (int i = 0; i < 5; ++i) {
        payloads.push_back(new Counted(destroyed));
    }
    {
        NodeList list;
        list.Add(payloads[0], 0);
        list.Append(new ListNode(payloads[1], 1));
        list.Prepend(new ListNode(payloads[2], 2));
        list.InsertAfterCursor(new ListNode(payloads[3], 3));
        list.Add(payloads[4], 4);
        EXPECT_EQ(Forward(list).size(), 5u);
        list.options |= NodeList::OwnsNodes;
    }
    EXPECT_EQ(destroyed, 0);
    for (Counted* payload : payloads) {
        delete payload;
    }
    EXPECT_EQ(destroyed, 5);
}

}  // namespace
