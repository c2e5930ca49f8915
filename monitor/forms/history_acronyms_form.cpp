#include "monitor/forms/history_acronyms_form.h"

#include "monitor/forms/history_acronyms.h"
#include "monitor/view/form_keys.h"
#include "monitor/view/form_look.h"
#include "ui_history_acronyms_form.h"

#include <QFontMetrics>
#include <QStyle>
#include <QTextDocument>
#include <algorithm>

namespace kalv::monitor {

TfrmHistList::TfrmHistList(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmHistList>()) {
    ui_->setupUi(this);
    applyFormLook(this);
    setFormKeys(*this);
    // Gulim, else the Korean face that the Linux machines have.
    QFont font = ui_->Memo1->font();
    font.setFamilies({QStringLiteral("Gulim"), QStringLiteral("NanumGothic")});
    ui_->Memo1->setFont(font);
    QPalette palette = ui_->Memo1->palette();
    palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1)); // info-tip background
    ui_->Memo1->setPalette(palette);
    const QStringList lines = historyAcronymLines();
    ui_->Memo1->setPlainText(lines.join(u'\n'));
    fitToLines(lines);
}

// The Korean face of Linux is taller than the one the window was laid out
// for: the window grows until every line shows.
void TfrmHistList::fitToLines(const QStringList& lines) {
    const QFontMetrics metrics(ui_->Memo1->font());
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int margins =
        2 * (ui_->Memo1->frameWidth() + int(ui_->Memo1->document()->documentMargin()) + 2);
    resize(std::max(width(), widest + margins + style()->pixelMetric(QStyle::PM_ScrollBarExtent)),
           std::max(height(), metrics.lineSpacing() * int(lines.size()) + margins));
}

TfrmHistList::~TfrmHistList() = default;

QString TfrmHistList::text() const {
    return ui_->Memo1->toPlainText();
}

} // namespace kalv::monitor
