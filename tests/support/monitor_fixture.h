#pragma once
// A monitor main form against the simulated controller on a pseudo-terminal
// (COM1 points at it); message boxes are collected instead of shown.
#include "monitor/link/main_form.h"
#include "platform/date_routines.h"
#include "platform/message_box.h"
#include "tools/sim/monitor_sim.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kalv::test {

class MonitorFormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("KALV_PORT_COM1", QByteArray::fromStdString(sim.devicePath()));
        setBoxInterceptor([this](const BoxRequest& r) {
            boxes.push_back(r.text);
            return BoxAnswer::Ok;
        });
        sim.start();
        form = std::make_unique<monitor::TMain_Form>(clock);
    }
    void TearDown() override {
        form.reset();
        setBoxInterceptor({});
        qunsetenv("KALV_PORT_COM1");
    }
    template <typename T> T* formChild(const char* name) {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    QString log() { return formChild<QPlainTextEdit>("mmResult")->toPlainText(); }

    sim::MonitorSimulator sim;
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 11, 12))};
    std::unique_ptr<monitor::TMain_Form> form;
    std::vector<QString> boxes;
};

} // namespace kalv::test
