#pragma once
// Finds captions that their window clips: every visible label, check box,
// radio button, push or tool button and group box of a window must get at
// least the width its text needs. Each page of a tab widget is looked at in
// turn. With KALV_SCREENSHOT_DIR set, a picture of each window and page is
// written there, the folder made when missing (to look at the windows at their
// default sizes); a picture that is not saved fails the test with the reason.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QTabWidget>
#include <QWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <system_error>

namespace kalv::test {

inline QString clippedCaption(QWidget* w) {
    QString text;
    int needed = 0;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->wordWrap() || label->text().isEmpty())
            return {};
        text = label->text();
        needed = label->sizeHint().width();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->text().isEmpty())
            return {};
        text = button->text();
        // A push button's size hint has a minimum width of its own; what
        // matters is the room for its text.
        needed =
            qobject_cast<QPushButton*>(button)
                ? button->fontMetrics().size(Qt::TextShowMnemonic, text).width() +
                      2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                : button->sizeHint().width();
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        if (box->title().isEmpty())
            return {};
        text = box->title();
        needed = box->minimumSizeHint().width();
    } else {
        return {};
    }
    if (w->width() >= needed)
        return {};
    return QStringLiteral("%1 \"%2\": %3 of %4 pixels")
        .arg(w->objectName(), text)
        .arg(w->width())
        .arg(needed);
}

// With KALV_SCREENSHOT_DIR set, saves a picture of the window there (the
// folder made when missing); a picture that is not saved fails the test with
// the reason.
inline void saveScreenshot(QWidget* window, const QString& suffix) {
    const QString dir = qEnvironmentVariable("KALV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QString name = window->objectName() + suffix;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    std::error_code made;
    std::filesystem::create_directories(QFile::encodeName(dir).toStdString(), made);
    if (made) {
        ADD_FAILURE() << "the picture " << path.toStdString() << " was not saved: the folder "
                      << dir.toStdString() << " cannot be made (" << made.message() << ")";
        return;
    }
    QImageWriter writer(path);
    if (!writer.write(window->grab().toImage()))
        ADD_FAILURE() << "the picture " << path.toStdString()
                      << " was not saved: " << writer.errorString().toStdString();
}

inline QStringList clippedCaptionsOnScreen(QWidget* window, const QString& suffix) {
    QApplication::processEvents();
    saveScreenshot(window, suffix);
    QStringList found;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && w->window() == window)
            if (const QString clipped = clippedCaption(w); !clipped.isEmpty())
                found << window->objectName() + suffix + QStringLiteral(": ") + clipped;
    return found;
}

// Shows the window at its default size and looks at every page of its tab widgets.
inline QStringList clippedCaptions(QWidget* window) {
    window->show();
    QStringList found;
    bool tabbed = false;
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (tabs->window() != window)
            continue;
        tabbed = true;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            found << clippedCaptionsOnScreen(window, QStringLiteral("-page%1").arg(i + 1));
        }
        tabs->setCurrentIndex(shown);
    }
    if (!tabbed)
        found << clippedCaptionsOnScreen(window, {});
    window->hide();
    return found;
}

} // namespace kalv::test
