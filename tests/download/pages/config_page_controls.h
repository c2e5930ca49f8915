#pragma once
// Shared by the configuration page's widget tests: texts shown on the page as
// its worker shows them, and the values its controls hold.
#include "download/pages/config_controls.h"
#include "download/pages/config_page.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace kalv::test {

// Shows the texts as a session does, through the page's worker.
inline void ShowOnPage(download::CConfigDlg& page, const download::ControlTexts& texts) {
    for (const auto& [name, text] : texts)
        page.worker().field(name, text);
}

// The record's values as the controls hold them (a check box as "1" or "0").
inline download::ConfigFields PageValues(download::CConfigDlg& page) {
    return download::ConfigFromControls([&page](const QString& name) {
        QWidget* control = page.findChild<QWidget*>(name);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            return edit->text();
        if (auto* box = qobject_cast<QAbstractButton*>(control))
            return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        return QString();
    });
}

} // namespace kalv::test
