// The n-ary tree of skelegon entries that the selector shows.
#pragma once

#include <cstddef>

#include "skelegon/SkelegonEntry.h"

// A node of the tree. Its children form a ring through nextSibling: the last child's next
// sibling is the first child, and a node without siblings is its own next sibling.
//
// Every node below another comes from create and belongs to the tree: destroySubtree (and the
// destructor of a node) frees it. A node that is not in a tree belongs to whoever holds it.
class SkelegonTreeNode {
public:
    explicit SkelegonTreeNode(SkelegonEntry *entry = nullptr) : entry(entry) {}
    ~SkelegonTreeNode();
    SkelegonTreeNode(const SkelegonTreeNode &) = delete;
    SkelegonTreeNode &operator=(const SkelegonTreeNode &) = delete;

    // A new node on the heap: parent none, first child none, next sibling itself.
    static SkelegonTreeNode *create(SkelegonEntry *entry);

    SkelegonTreeNode *parent = nullptr;
    SkelegonTreeNode *firstChild = nullptr;
    SkelegonTreeNode *nextSibling = this;
    SkelegonEntry *entry;
};

// Makes the node the last child of the parent, detaching it from a former parent first. A node
// is never put below itself or one of its descendants (the tree would become a loop that no
// walk leaves): then nothing changes and the result is false.
bool appendChild(SkelegonTreeNode &parent, SkelegonTreeNode &node);

// Takes the node out of its parent's children.
void detach(SkelegonTreeNode &node) noexcept;

// Frees every node below the node, then detaches it.
void destroySubtree(SkelegonTreeNode &node) noexcept;

// The number of the node's children.
std::size_t childCount(const SkelegonTreeNode &node);
