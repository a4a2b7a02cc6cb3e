#include "skelegon/SkelegonTree.h"

SkelegonTreeNode::~SkelegonTreeNode() { destroySubtree(*this); }

SkelegonTreeNode *SkelegonTreeNode::create(SkelegonEntry *entry) { return new SkelegonTreeNode(entry); }

void detach(SkelegonTreeNode &node) noexcept {
    SkelegonTreeNode *parent = node.parent;
    if (!parent)
        return;
    SkelegonTreeNode *before = &node;
    while (before->nextSibling != &node)
        before = before->nextSibling;
    if (before != &node) {
        before->nextSibling = node.nextSibling;
        if (parent->firstChild == &node)
            parent->firstChild = node.nextSibling;
        node.nextSibling = &node;
    } else {
        parent->firstChild = nullptr;
    }
    node.parent = nullptr;
}

bool appendChild(SkelegonTreeNode &parent, SkelegonTreeNode &node) {
    // Only a node with children can be above the parent; a fresh node costs no walk.
    if (&parent == &node)
        return false;
    if (node.firstChild)
        for (const SkelegonTreeNode *above = parent.parent; above; above = above->parent)
            if (above == &node)
                return false;
    detach(node);
    if (SkelegonTreeNode *first = parent.firstChild) {
        SkelegonTreeNode *last = first;
        while (last->nextSibling != first)
            last = last->nextSibling;
        last->nextSibling = &node;
        node.nextSibling = first;
    } else {
        parent.firstChild = &node;
    }
    node.parent = &parent;
    return true;
}

namespace {
// Turns the ring of the node's children into a list that ends in null.
void openRing(SkelegonTreeNode &node) noexcept {
    if (SkelegonTreeNode *first = node.firstChild) {
        SkelegonTreeNode *last = first;
        while (last->nextSibling != first)
            last = last->nextSibling;
        last->nextSibling = nullptr;
    }
}
} // namespace

void destroySubtree(SkelegonTreeNode &node) noexcept {
    // Depth first without recursion and without allocating (it also runs in destructors):
    // a rig's chains can be long. Each node's ring is opened once, when the walk reaches it,
    // so freeing a first child is one step instead of a walk round the ring.
    openRing(node);
    SkelegonTreeNode *current = &node;
    for (;;) {
        if (SkelegonTreeNode *child = current->firstChild) {
            openRing(*child);
            current = child;
            continue;
        }
        if (current == &node)
            break;
        SkelegonTreeNode *parent = current->parent;
        parent->firstChild = current->nextSibling;
        current->parent = nullptr;
        current->nextSibling = current;
        delete current;
        current = parent;
    }
    detach(node);
}

std::size_t childCount(const SkelegonTreeNode &node) {
    std::size_t count = 0;
    if (const SkelegonTreeNode *first = node.firstChild) {
        const SkelegonTreeNode *child = first;
        do {
            ++count;
            child = child->nextSibling;
        } while (child != first);
    }
    return count;
}
