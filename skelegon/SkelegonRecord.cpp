#include "skelegon/SkelegonRecord.h"

#include <unordered_map>
#include <unordered_set>

#include "lwtool2/lwmod.h"

namespace {
// The position the point query fills; (0, 0, 0) without a point. What the query answers is not
// a verdict on the position (hosts differ in what they return), so it is not examined.
std::array<double, 3> position(MeshEditOp *op, LWPntID point) {
    double read[3] = {0, 0, 0};
    if (point)
        op->pointPos(op->state, point, read);
    return {read[0], read[1], read[2]};
}
} // namespace

SkelegonRecordList buildSkelegonRecords(const std::vector<LWPolID> &polygons) {
    const lw::mod::CEditHandle &handle = lw::mod::CEditHandle::instance();
    MeshEditOp *op = handle.op();
    SkelegonRecordList records;
    if (!op)
        return records; // no edit open: nothing can be read
    records.reserve(polygons.size());
    for (LWPolID polygon : polygons) {
        auto record = std::make_unique<SkelegonRecord>();
        record->polygon = polygon;
        // A polygon the host gives no information for keeps its record, without points, so
        // that it is still named and renamed but linked to nothing.
        if (const EDPolygonInfo *info = op->polyInfo(op->state, polygon); info && info->points) {
            if (info->numPnts > 0)
                record->headPoint = info->points[0];
            if (info->numPnts > 1)
                record->tailPoint = info->points[1];
        }
        record->headPosition = position(op, record->headPoint);
        record->tailPosition = position(op, record->tailPoint);
        record->name = handle.tag(polygon, LWPTAG_BONE);
        records.push_back(std::move(record));
    }
    linkSkelegonRecords(records);
    return records;
}

void linkSkelegonRecords(SkelegonRecordList &records) {
    // The records by head point (a hash by point id), each group in list order: every record
    // finds its children at once instead of comparing itself with every record.
    std::unordered_map<LWPntID, std::vector<SkelegonRecord *>> byHead;
    byHead.reserve(records.size());
    for (const auto &record : records) {
        record->parent = nullptr;
        record->children.clear();
        if (record->headPoint)
            byHead[record->headPoint].push_back(record.get());
    }
    // Later parents overwrite earlier ones: the last in list order wins.
    for (const auto &parent : records) {
        const auto found = parent->tailPoint ? byHead.find(parent->tailPoint) : byHead.end();
        if (found == byHead.end())
            continue;
        parent->children = found->second;
        for (SkelegonRecord *child : parent->children)
            child->parent = parent.get();
    }
}

std::vector<SkelegonRecord *> collectDescendants(const SkelegonRecord &record) {
    std::vector<SkelegonRecord *> result;
    std::unordered_set<const SkelegonRecord *> met{&record};
    auto takeChildren = [&](const SkelegonRecord &of) {
        for (SkelegonRecord *child : of.children)
            if (met.insert(child).second)
                result.push_back(child);
    };
    takeChildren(record);
    for (std::size_t i = 0; i < result.size(); ++i)
        takeChildren(*result[i]);
    return result;
}

std::vector<SkelegonRecord *> collectAncestors(const SkelegonRecord &record) {
    std::vector<SkelegonRecord *> result;
    std::unordered_set<const SkelegonRecord *> met{&record};
    for (SkelegonRecord *above = record.parent; above && met.insert(above).second;
         above = above->parent)
        result.push_back(above);
    return result;
}
