// The setting-dialog base with a small form of its own: controls bound by
// name, the standard buttons, the refusal box and the close rule.
#include "monitor/forms/setting_dialog_form.h"
#include "monitor/main/main_form.h"
#include "tests/support/monitor_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace kalv;
using namespace kalv::monitor;

namespace {

// Queues the typed text as an 'X' command; an empty text is refused.
class EchoSetting : public SettingLogic {
public:
    // edit() hands back the model registered under this name, and the form below creates a
    // QLineEdit with the same object name. The test expects the widget to show this model's text
    // and to feed its own text back into it.
    EditModel& edValue = edit("edValue");
    CheckModel& cbValue = check("cbValue");
    // The first test expects the line edit to read "preset" straight after construction, so this
    // preset is applied before the controls are filled.
    void FormCreate(const MonitorState&) override { edValue.text = QStringLiteral("preset"); }
    // A returned message is a refusal: the test expects it in a box, with nothing queued and the
    // checks left as they were. std::nullopt means the setting was accepted.
    std::optional<QString> btnSettingClick(MonitorState& s) override {
        if (edValue.text.isEmpty())
            return QStringLiteral("Value: nothing typed");
        // The Latin-1 bytes of the text become the payload, so typing "42" gives CommandPayload
        // "42" with RequestKind KindCommandX.
        queueCommand(s, KindCommandX, edValue.text.toLatin1());
        // This runs only on success, which is why the refused click leaves cbValue ticked and the
        // accepted one unticks the QCheckBox.
        setAllChecks(false);
        return std::nullopt;
    }
};

// Each child is created with its object name before setUpForm runs, so the binding by name can
// find it.
class EchoForm : public SettingDialog {
public:
    EchoForm(MonitorSession& session, QWidget* parent) : SettingDialog(session, parent) {
        // These names must match the ones the base wires exactly, btnSeletAll included.
        for (const char* name : {"btnSetting", "btnSeletAll", "btnExit"})
            (new QPushButton(QString::fromLatin1(name), this))->setObjectName(name);
        (new QLineEdit(this))->setObjectName("edValue");
        (new QCheckBox(this))->setObjectName("cbValue");
        // logic is a member, so it is fully constructed before the constructor body hands it over.
        // It also lives exactly as long as the form.
        setUpForm(logic);
    }
    // findChild searches by object name and returns null when nothing matches, so a misspelt name
    // crashes the test rather than failing it.
    template <typename T> T* child(const char* name) {
        return findChild<T*>(QString::fromLatin1(name));
    }
    EchoSetting logic;
};

using SettingDialogBase = test::MonitorFormFixture;

} // namespace

TEST_F(SettingDialogBase, BindsByNameWiresTheButtonsAndShowsTheRefusal) {
    MonitorState& s = session().state();
    EchoForm f(session(), form.get());
    auto* value = f.child<QLineEdit>("edValue");
    EXPECT_EQ(value->text(), "preset"); // the creation presets are shown
    f.child<QPushButton>("btnSeletAll")->click();
    EXPECT_TRUE(f.child<QCheckBox>("cbValue")->isChecked());

    // The cleared widget text has to reach edValue before btnSettingClick runs, so the refusal
    // path is taken.
    value->clear();
    f.child<QPushButton>("btnSetting")->click();
    // The fixture's boxes collects message-box texts instead of showing them.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Value: nothing typed");
    EXPECT_TRUE(f.logic.cbValue.checked);

    // Real key events, so the model gets "42" through the widget.
    QTest::keyClicks(value, "42");
    f.child<QPushButton>("btnSetting")->click();
    EXPECT_EQ(s.RequestKind, KindCommandX);
    EXPECT_EQ(s.CommandPayload, "42");
    EXPECT_FALSE(f.child<QCheckBox>("cbValue")->isChecked());
}

TEST_F(SettingDialogBase, ExitEndsEveryRequestAndClosingOnlyAPause) {
    MonitorState& s = session().state();
    {
        EchoForm f(session(), form.get());
        f.show();
        s.RequestKind = KindCharger;
        f.close(); // a queued command stays
        EXPECT_EQ(s.RequestKind, KindCharger);
        // Closing turns only a paused request into KindIdle; the queued KindCharger above survived
        // its close.
        s.RequestKind = KindPaused;
        f.show();
        f.close();
        EXPECT_EQ(s.RequestKind, KindIdle);
    }
    EchoForm f(session(), form.get());
    f.show();
    s.RequestKind = KindCharger;
    // SendPending is reset so the single increment made by Exit reads exactly 1.
    s.SendPending = 0;
    // Unlike closing, Exit forces the request to idle whatever its kind, bumps SendPending and
    // hides the form.
    f.child<QPushButton>("btnExit")->click();
    EXPECT_EQ(s.RequestKind, KindIdle);
    EXPECT_EQ(s.SendPending, 1);
    EXPECT_FALSE(f.isVisible());
}
