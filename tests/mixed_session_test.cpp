// One process, one module, a Modeler session and a Layout session: each activation tells the
// module which application it runs in, and each session gets its own commands and edits.
#include <gtest/gtest.h>

#include <memory>

#include "lwtool2/layout_items.h"
#include "lwtool2/lwmod.h"
#include "lwtool2/lwtool2.h"
#include "module/CustomNodel.h"
#include "sim/host.h"
#include "sim/layout.h"
#include "sim/modeler.h"
#include "sim/module.h"

namespace {

using Commands = std::vector<std::string>;

std::unique_ptr<sim::Host> modelerSession() {
    auto host = std::make_unique<sim::Host>(sim::App::Modeler);
    sim::Object object;
    object.addLayer(0, "Skeleton");
    object.addSkelegon(0, {0, 0, 0}, {0, 1, 0}, "Spine");
    host->modeler().add(std::move(object));
    return host;
}

// What the module does in Modeler: a mesh read and a command, both in this session.
void workInModeler(sim::Host &host) {
    EXPECT_EQ(lw::current_app(), lw::App::Modeler);
    EXPECT_EQ(lw::mod::skelegon::names(lw::mod::skelegon::all()), lw::mod::TextList{"Spine"});
    EXPECT_EQ(lw::eval("SEL_POLYGON"), lw::Evaluated::Taken);
    EXPECT_EQ(host.commands().back(), "SEL_POLYGON");
}

// What the module does in Layout: a command carried out in this session's scene, and no edit.
void workInLayout(sim::Host &host) {
    EXPECT_EQ(lw::current_app(), lw::App::Layout);
    EXPECT_EQ(lw::eval("AddNull Guide"), lw::Evaluated::Taken);
    EXPECT_EQ(host.commands().back(), "AddNull Guide");
    ASSERT_NE(host.layout().find("Guide"), nullptr);
    EXPECT_EQ(item::name(item::getByName("Guide")), "Guide");
    EXPECT_THROW(lw::mod::skelegon::all(), lw::ex::CBaseEx);
}

class MixedSession : public ::testing::TestWithParam<bool> {};

TEST_P(MixedSession, ModelerThenLayoutThenModelerEachSendToTheirOwnHost) {
    const bool modelerLivesOn = GetParam();
    sim::Module module(&_mod_descrip);

    auto modeler = modelerSession();
    ASSERT_EQ(module.activate(*modeler, "VX:SkelegonProperty"), AFUNC_OK);
    workInModeler(*modeler);
    const Commands modelerSent = modeler->commands();
    const std::size_t modelerEdits = modeler->modeler().edits().size();
    if (!modelerLivesOn)
        modeler.reset();

    sim::Host layout(sim::App::Layout);
    layout.layout().addLight("Light");
    ASSERT_EQ(module.activate(layout, "VX:SkelegonOptimize"), AFUNC_OK);
    workInLayout(layout);
    const Commands layoutSent = layout.commands();

    if (!modelerLivesOn)
        modeler = modelerSession();
    ASSERT_EQ(module.activate(*modeler, "VX:SkelegonProperty"), AFUNC_OK);
    workInModeler(*modeler);
    EXPECT_EQ(layout.commands(), layoutSent); // nothing of Modeler reached Layout
    if (modelerLivesOn) {
        // Nothing of Layout reached Modeler: only the second Modeler run's command was added,
        // and the Layout run began no edit here.
        Commands expected = modelerSent;
        expected.push_back("SEL_POLYGON");
        EXPECT_EQ(modeler->commands(), expected);
        EXPECT_EQ(modeler->modeler().edits().size(), 2 * modelerEdits);
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, MixedSession, ::testing::Bool(), [](const auto &info) {
    return std::string(info.param ? "SideBySide" : "OneAfterTheOther");
});

} // namespace
