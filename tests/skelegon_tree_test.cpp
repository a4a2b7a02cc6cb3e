// The tree of skelegon entries: the sibling ring, detaching, re-parenting and freeing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skelegon/SkelegonTree.h"

namespace {

// The labels of the node's children, walking the ring once from the first child; every child
// must name the node as its parent.
std::vector<std::string> children(const SkelegonTreeNode &node) {
    std::vector<std::string> labels;
    if (const SkelegonTreeNode *first = node.firstChild) {
        const SkelegonTreeNode *child = first;
        do {
            EXPECT_EQ(child->parent, &node);
            labels.push_back(child->entry->label);
            child = child->nextSibling;
        } while (child != first && labels.size() <= childCount(node));
    }
    EXPECT_EQ(labels.size(), childCount(node));
    return labels;
}

using Labels = std::vector<std::string>;

struct TreeTest : ::testing::Test {
    SkelegonEntryArray entries;
    SkelegonTreeNode root; // embedded, as the selector keeps it

    SkelegonTreeNode *node(const std::string &label) {
        SkelegonEntry &entry = entries.append();
        entry.label = label;
        return SkelegonTreeNode::create(&entry);
    }
};

TEST_F(TreeTest, ANewNodeIsItsOwnRing) {
    SkelegonTreeNode *a = node("a");
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(a->firstChild, nullptr);
    EXPECT_EQ(a->nextSibling, a);
    EXPECT_EQ(childCount(*a), 0u);
    detach(*a); // without a parent: nothing to do
    EXPECT_EQ(a->nextSibling, a);
    ASSERT_TRUE(appendChild(root, *a));
    EXPECT_EQ(childCount(root), 1u);
    EXPECT_EQ(a->nextSibling, a);
}

TEST_F(TreeTest, ChildrenFormARingInAppendOrder) {
    SkelegonTreeNode *a = node("a"), *b = node("b"), *c = node("c");
    for (SkelegonTreeNode *n : {a, b, c})
        ASSERT_TRUE(appendChild(root, *n));
    EXPECT_EQ(children(root), (Labels{"a", "b", "c"}));
    EXPECT_EQ(root.firstChild, a);
    EXPECT_EQ(c->nextSibling, a);
}

TEST_F(TreeTest, DetachMendsTheRing) {
    struct Case {
        const char *detached;
        Labels left;
    };
    for (const Case &c : {Case{"a", {"b", "c"}}, Case{"b", {"a", "c"}}, Case{"c", {"a", "b"}}}) {
        SkelegonTreeNode parent;
        SkelegonTreeNode *taken = nullptr;
        for (const char *label : {"a", "b", "c"}) {
            SkelegonTreeNode *n = node(label);
            appendChild(parent, *n);
            if (n->entry->label == c.detached)
                taken = n;
        }
        detach(*taken);
        EXPECT_EQ(children(parent), c.left) << c.detached;
        EXPECT_EQ(taken->parent, nullptr);
        EXPECT_EQ(taken->nextSibling, taken);
        delete taken;
    }
    // An only child leaves its parent without children.
    SkelegonTreeNode *only = node("only");
    appendChild(root, *only);
    detach(*only);
    EXPECT_EQ(root.firstChild, nullptr);
    delete only;
}

TEST_F(TreeTest, AppendingToAnotherParentMovesTheNode) {
    SkelegonTreeNode *first = node("first"), *second = node("second");
    SkelegonTreeNode *a = node("a"), *b = node("b"), *c = node("c");
    appendChild(root, *first);
    appendChild(root, *second);
    for (SkelegonTreeNode *n : {a, b, c})
        appendChild(*first, *n);
    appendChild(*second, *a); // the first child moves: its next sibling becomes the first
    EXPECT_EQ(children(*first), (Labels{"b", "c"}));
    EXPECT_EQ(first->firstChild, b);
    EXPECT_EQ(children(*second), Labels{"a"});
    appendChild(*second, *c);
    appendChild(*second, *b);
    EXPECT_EQ(childCount(*first), 0u);
    EXPECT_EQ(children(*second), (Labels{"a", "c", "b"}));
    // Appending to the same parent makes the node the last child.
    appendChild(*second, *a);
    EXPECT_EQ(children(*second), (Labels{"c", "b", "a"}));
}

TEST_F(TreeTest, ANodeIsNeverPutBelowItself) {
    // A closed chain a -> b -> c -> a would otherwise make a loop that no walk leaves.
    SkelegonTreeNode *a = node("a"), *b = node("b"), *c = node("c");
    appendChild(root, *a);
    appendChild(*a, *b);
    appendChild(*b, *c);
    EXPECT_FALSE(appendChild(*c, *a));
    EXPECT_FALSE(appendChild(*a, *a));
    EXPECT_EQ(a->parent, &root);
    EXPECT_EQ(children(*c), Labels{});
    EXPECT_EQ(children(root), Labels{"a"});
}

TEST_F(TreeTest, DestroySubtreeFreesEverythingBelowAndDetaches) {
    SkelegonTreeNode *top = node("top");
    appendChild(root, *top);
    // A long chain and a wide fan: freed without deep recursion.
    SkelegonTreeNode *tail = top;
    for (int i = 0; i < 200000; ++i) {
        SkelegonTreeNode *next = node("chain");
        appendChild(*tail, *next);
        tail = next;
    }
    for (int i = 0; i < 1000; ++i)
        appendChild(*top, *node("fan"));
    SkelegonTreeNode *keep = node("keep");
    appendChild(root, *keep);

    destroySubtree(*top);
    EXPECT_EQ(top->firstChild, nullptr);
    EXPECT_EQ(top->parent, nullptr);
    EXPECT_EQ(children(root), Labels{"keep"});
    delete top;
    // The root's destructor frees the rest; the sanitizer build reports anything left.
}

} // namespace
