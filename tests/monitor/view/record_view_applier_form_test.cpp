// The record view applier touches only controls whose text, colour, check
// state, font size or visibility changed.
#include "monitor/view/record_view_applier.h"
#include "monitor/view/status_lamp_widget.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <gtest/gtest.h>
#include <map>

using namespace kalv::monitor;

namespace {

// Counts the change events that setting a property again would cause.
struct ChangeCounter : QObject {
    std::map<QString, int> changes;
    // Only palette, font and show/hide changes are counted; text and check state are checked by
    // reading them back.
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::PaletteChange:
        case QEvent::FontChange:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            ++changes[o->objectName()];
            break;
        default:
            break;
        }
        // Returns false so every event still reaches its widget.
        return false;
    }
};

struct ApplierTest : ::testing::Test {
    ApplierTest() {
        for (const char* name : {"pnlA", "pnlB"})
            (new QLabel(&root))->setObjectName(name);
        (new StatusLamp(&root))->setObjectName("LAMP");
        (new QCheckBox(&root))->setObjectName("cb");
        // The filter goes only on the children that exist at this point.
        for (QObject* child : root.children())
            child->installEventFilter(&counter);
    }
    QWidget root;
    ChangeCounter counter;
    // Declared after root, so root is already built when the applier receives its address.
    RecordViewApplier applier{&root};
};

// Everything but the panel colour, the lamp colour and the font size is fixed, so two calls with
// the same arguments give equal views.
RecordView sample(Shade panel, Shade lamp, int fontSize) {
    RecordView v;
    v.texts = {{"pnlA", "54.0 V "}, {"pnlB", "OUT "}};
    v.checks = {{"cb", true}};
    v.colours = {{"pnlA", panel}, {"LAMP", lamp}};
    v.fontSizes = {{"pnlB", fontSize}};
    v.visible = {{"pnlB", false}};
    return v;
}

} // namespace

TEST_F(ApplierTest, RepeatedValuesTouchNothingAndChangesTouchOnlyTheirControl) {
    applier.apply(sample(Shade::Gray, Shade::Red, 7));
    EXPECT_EQ(root.findChild<QLabel*>("pnlA")->text(), "54.0 V ");
    EXPECT_EQ(applier.colourOf("LAMP"), shadeColour(Shade::Red));
    EXPECT_EQ(applier.colourOf("pnlA"), shadeColour(Shade::Gray));
    EXPECT_EQ(root.findChild<QLabel*>("pnlB")->font().pointSize(), 7);
    EXPECT_TRUE(root.findChild<QLabel*>("pnlB")->isHidden());
    EXPECT_TRUE(root.findChild<QCheckBox*>("cb")->isChecked());

    // Cleared so that only the events of the second, identical apply are counted.
    counter.changes.clear();
    applier.apply(sample(Shade::Gray, Shade::Red, 7));
    EXPECT_TRUE(counter.changes.empty());

    applier.apply(sample(Shade::Window, Shade::Lime, 7));
    // Both colours change, but only pnlA's change raises a counted event; the lamp's new colour is
    // confirmed through colourOf instead, and pnlB, with the same font size and visibility, stays
    // untouched.
    EXPECT_EQ(counter.changes, (std::map<QString, int>{{"pnlA", 1}}));
    EXPECT_EQ(applier.colourOf("pnlA"), shadeColour(Shade::Window));
    EXPECT_EQ(applier.colourOf("LAMP"), shadeColour(Shade::Lime));
}
