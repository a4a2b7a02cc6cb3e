// A small tree model for the hierarchy view: labelled nodes with their flag words, built by
// the test, wired to a view through its callbacks.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "selector/HierarchyView.h"

namespace support {

struct TreeModel {
    struct Node {
        std::string label;
        std::uint32_t flags = 0;
        std::vector<Node *> children;
        std::uint8_t colour[4] = {255, 0, 0, 255};
        bool hasColour = false;
    };

    std::deque<Node> nodes;
    Node root;
    std::vector<std::vector<std::string>> selections; // each selectionChanged, by label
    std::vector<std::vector<std::string>> menus;      // each contextMenu, by label

    // A node below parent (null: the root), expanded unless told otherwise.
    Node *add(Node *parent, const std::string &label, std::uint32_t flags = kItemExpanded) {
        nodes.push_back(Node{label, flags, {}, {255, 0, 0, 255}, false});
        (parent ? parent : &root)->children.push_back(&nodes.back());
        return &nodes.back();
    }

    // Wires the view to this model and gives it a size in pixels.
    void attach(HierarchyView &view, int widthPixels, int heightPixels) {
        view.countChildren = [](void *data, HierarchyItem item) {
            return static_cast<std::int32_t>(static_cast<TreeModel *>(data)->node(item)->children.size());
        };
        view.childAt = [](void *data, HierarchyItem item, std::uint32_t i) -> HierarchyItem {
            Node *n = static_cast<TreeModel *>(data)->node(item);
            return i < n->children.size() ? n->children[i] : nullptr;
        };
        view.itemInfo = [](void *, HierarchyItem item, std::uint32_t *flags) -> const char * {
            Node *n = static_cast<Node *>(item);
            if (*flags == 0)
                *flags = n->flags;
            else
                n->flags = *flags;
            return n->label.c_str();
        };
        view.itemColour = [](void *, HierarchyItem item) -> const std::uint8_t * {
            Node *n = static_cast<Node *>(item);
            return n->hasColour ? n->colour : nullptr;
        };
        view.selectionChanged = [](void *data, std::uint32_t count, HierarchyItem *items) {
            auto *model = static_cast<TreeModel *>(data);
            model->selections.push_back(labels(count, items));
        };
        view.contextMenu = [](void *data, std::uint32_t count, HierarchyItem *items) {
            static_cast<TreeModel *>(data)->menus.push_back(labels(count, items));
        };
        view.userData = this;
        view.viewWidth = widthPixels * 8;
        view.viewHeight = heightPixels * 8;
        layoutView(view);
    }

    Node *node(HierarchyItem item) { return item ? static_cast<Node *>(item) : &root; }

    // The labels of the selected nodes, in the order they were added.
    std::vector<std::string> selected() const {
        std::vector<std::string> out;
        for (const Node &n : nodes)
            if (n.flags & kItemSelected)
                out.push_back(n.label);
        return out;
    }

    static std::vector<std::string> labels(std::uint32_t count, HierarchyItem *items) {
        std::vector<std::string> out;
        for (std::uint32_t i = 0; i < count; ++i)
            out.push_back(static_cast<Node *>(items[i])->label);
        return out;
    }
};

} // namespace support
