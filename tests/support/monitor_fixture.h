#pragma once
// A monitor main form against the simulated controller on a pseudo-terminal
// (COM1 points at it); message boxes are collected instead of shown. Timer1
// ticks as in the program until a test holds it (ticks) and steps it by hand.
#include "monitor/main/main_form.h"
#include "platform/date_routines.h"
#include "platform/message_box.h"
#include "tests/support/own_environment.h"
#include "tests/support/scheduler_ticks.h"
#include "tests/support/wait.h"
#include "tools/sim/monitor_sim.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kalv::test {

class MonitorFormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("KALV_PORT_COM1", QFile::encodeName(portOfItsOwn(sim.devicePath())));
        setBoxInterceptor([this](const BoxRequest& r) {
            boxes.push_back(r.text);
            return BoxAnswer::Ok;
        });
        sim.start();
        session_ = std::make_unique<monitor::MonitorSession>(clock);
        ticks = &installSchedulerTicks(*session_);
        form = std::make_unique<monitor::TMain_Form>(*session_);
    }
    void TearDown() override {
        form.reset();
        session_.reset();
        setBoxInterceptor({});
        qunsetenv("KALV_PORT_COM1");
    }
    // The session that the main form shows, owned here as main() owns it.
    monitor::MonitorSession& session() { return *session_; }
    template <typename T> T* formChild(const char* name) {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    QString log() { return formChild<QPlainTextEdit>("mmResult")->toPlainText(); }
    template <typename T = QAbstractButton> static T* child(QObject& parent, const char* name) {
        auto* found = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Presses Connect: the port opens and the scheduler runs.
    void connectLink() {
        child(*form, "btnConnect")->click();
        ASSERT_TRUE(session().portOpen());
    }
    // Ticks Timer1 count times by hand (by default two reply waits of three
    // ticks) and returns the frames the controller has received by then. A
    // marker frame written after the ticks, and left out of the result, shows
    // that every byte before it has arrived.
    std::vector<sim::Frame> framesAfterTicks(int count = 6) {
        const bool wasHeld = ticks->held();
        ticks->hold();
        ticks->step(count);
        EXPECT_TRUE(session().sendFrame(kMarker));
        ++markers_;
        EXPECT_TRUE(waitFor([&] { return markersReceived() == markers_; }));
        if (!wasHeld)
            ticks->release();
        std::vector<sim::Frame> frames = sim.received();
        std::erase_if(frames, isMarker);
        return frames;
    }
    // Runs `inside` on the modal dialog that `open` opens, then closes that
    // dialog by its close box unless `inside` closed it.
    void withModal(std::function<void()> open, std::function<void(QDialog&)> inside) {
        QTimer::singleShot(0, [inside] {
            QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            inside(*dialog);
            if (dialog && dialog->isVisible())
                dialog->close();
        });
        open();
    }
    // The same for the dialog that a main-form button opens.
    void withModal(QAbstractButton* button, std::function<void(QDialog&)> inside) {
        withModal([button] { button->click(); }, std::move(inside));
    }

    sim::MonitorSimulator sim;
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 11, 12))};
    std::unique_ptr<monitor::MonitorSession> session_;
    std::unique_ptr<monitor::TMain_Form> form;
    SchedulerTicks* ticks = nullptr; // owned by the session
    std::vector<QString> boxes;

private:
    // A letter the controller does not answer.
    static constexpr char kMarker[] = "Z~";
    static bool isMarker(const sim::Frame& f) { return f.letter == kMarker[0]; }
    long markersReceived() const {
        const auto frames = sim.received();
        return std::count_if(frames.begin(), frames.end(), isMarker);
    }
    long markers_ = 0;
};

} // namespace kalv::test
