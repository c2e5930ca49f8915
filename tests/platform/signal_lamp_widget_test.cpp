// The TX/RX signal lamp paints its colour itself: it looks exactly like a
// panel filled by its palette, in every colour and after every change of size,
// caption or font, and a serial port's traffic lights it and lets it go dark
// again without touching its palette or repainting anything else.
#include "platform/com_port.h"
#include "platform/com_signal.h"
#include "platform/signal_lamp_widget.h"
#include "tests/support/wait.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>

using namespace kalv;
using kalv::test::waitFor;

namespace {

const QColor kOlive(0x80, 0x80, 0x00);
const QColor kYellow(0xFF, 0xFF, 0x00);

// Counts the paint and palette-change events of the widgets it watches.
struct EventCounter : QObject {
    std::map<const QObject*, int> paints, paletteChanges;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        if (event->type() == QEvent::PaletteChange)
            ++paletteChanges[watched];
        return false;
    }
};

void dressAsPanel(QLabel* label) {
    label->setText(QStringLiteral("TX"));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    label->setGeometry(0, 0, 40, 22);
}

class SignalLampTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(200, 100);
        lamp = new SignalLamp(&window);
        panel = new QLabel(&window);
        dressAsPanel(lamp);
        dressAsPanel(panel);
        panel->move(100, 0);
        panel->setAutoFillBackground(true);
        window.show();
        for (QObject* o : {static_cast<QObject*>(&window), static_cast<QObject*>(lamp),
                           static_cast<QObject*>(panel)})
            o->installEventFilter(&counter);
    }
    void fillPanel(const QColor& colour) {
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, colour);
        panel->setPalette(palette);
    }
    static QColor centre(QWidget* w) {
        const QImage image = w->grab().toImage();
        return image.pixelColor(image.width() / 2, 1);
    }

    QWidget window;
    SignalLamp* lamp = nullptr;
    QLabel* panel = nullptr;
    EventCounter counter;
};

TEST_F(SignalLampTest, LooksLikeAPanelFilledWithItsColourAfterEveryChange) {
    const std::pair<const char*, std::function<void(QLabel*)>> changes[] = {
        {"first colour", [](QLabel*) {}},
        {"larger", [](QLabel* l) { l->resize(60, 30); }},
        {"new caption", [](QLabel* l) { l->setText(QStringLiteral("RX")); }},
        {"new font", [](QLabel* l) { l->setStyleSheet(QStringLiteral("color: white;")); }},
    };
    for (const auto& [what, change] : changes) {
        change(lamp);
        change(panel);
        for (const QColor& colour : {kOlive, kYellow, kOlive}) {
            lamp->setColor(colour);
            fillPanel(colour);
            EXPECT_TRUE(lamp->grab().toImage() == panel->grab().toImage())
                << what << ", colour " << qPrintable(colour.name());
        }
    }
}

TEST_F(SignalLampTest, TrafficLightsTheLampAndItGoesDarkByItsOwnPaint) {
    ComPort port;
    ComSignal signal(&port, ComSignal::Kind::Transmit, lamp, kYellow, kOlive);
    ASSERT_TRUE(waitFor([&] { return counter.paints[lamp] > 0 && counter.paints[panel] > 0; }));
    EXPECT_EQ(centre(lamp), kOlive);
    const QPalette before = lamp->palette();
    counter.paints.clear();

    emit port.txChar(1);
    EXPECT_TRUE(signal.isLit());
    EXPECT_EQ(centre(lamp), kYellow);
    ASSERT_TRUE(waitFor([&] { return !signal.isLit(); }));
    EXPECT_EQ(centre(lamp), kOlive);
    // Besides the two grabs, the lamp repainted itself at least once (a
    // lighting and a darkening that fall into one pass are painted together),
    // and nothing else was repainted.
    ASSERT_TRUE(waitFor([&] { return counter.paints[lamp] >= 3; }));
    EXPECT_EQ(counter.paints[&window], 0);
    EXPECT_EQ(counter.paints[panel], 0);
    EXPECT_EQ(counter.paletteChanges[lamp], 0);
    EXPECT_EQ(lamp->palette(), before);
}

} // namespace
