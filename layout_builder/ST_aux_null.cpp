#include "layout_builder/ST_aux_null.h"

#include "lwtool2/layout_items.h"
#include "lwtool2/lwtool2.h"

LWItemID createNull(const std::string &name) {
    // A refused "AddNull" leaves the old selection, whose first item is no new null.
    if (lw::eval(lw::format("AddNull %s", name.c_str())) == lw::Evaluated::Refused)
        return LWITEM_NULL;
    const std::vector<LWItemID> now = item::selected();
    if (now.empty())
        return LWITEM_NULL;
    item::noteItemAdded(now.front());
    return now.front();
}

bool matchTransform(LWItemID null, LWItemID target, bool matchRotation, bool matchScale) {
    const LWItemID parent = lw::itemInfo().parent(null);
    const Matrix4d p = parent ? itemWorldMatrix(parent) : identityMatrix();
    const Matrix4d m = multiplyMatrix(itemMatrix(target), p);
    // A refused key change has been shown where it was raised; it ends the placing.
    try {
        const Vector3d t = matrixTranslation(m);
        item::set_position(null, t.x, t.y, t.z);
        if (matchRotation) {
            const Vector3d hpb = headingPitchBank(m);
            item::set_rotation(null, hpb.x, hpb.y, hpb.z);
        } else {
            item::reset_rotation(null);
        }
        if (matchScale) {
            const Vector3d s = axisScales(m);
            item::set_scale(null, s.x, s.y, s.z);
        } else {
            item::reset_scale(null);
        }
    } catch (const lw::ex::CBaseEx &) {
        return false;
    }
    return true;
}

LWItemID get_or_create_null(const std::string &name, LWItemID bone, bool matchRotation, bool matchScale) {
    // An existing item comes back untouched; the two match flags count only for a new null.
    if (!name.empty())
        if (const LWItemID existing = item::findByName(name))
            return existing;
    const std::vector<LWItemID> selection = item::selected();
    const LWItemID null = createNull(name.empty() ? "Null" : name);
    if (null) {
        // A null that could not be placed is reported but still returned, so the caller can use
        // it.
        if (!matchTransform(null, bone, matchRotation, matchScale))
            lw::report_error("ST_aux_null", __LINE__, "matchTransform() !");
    } else {
        lw::report_error("ST_aux_null", __LINE__, "createNull() !");
    }
    // The caller goes on sending commands meant for the selected bone, which must therefore be
    // selected again.
    item::select(selection);
    return null;
}
