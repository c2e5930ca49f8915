/*
 * Builds the acronym window from its designer form. It styles the window, sets the memo's font
 * families and pale yellow base colour, and fills the memo with the acronym lines joined by
 * newlines.
 */
#include "monitor/forms/hist_list_form.h"

#include "monitor/forms/history_acronyms.h"
#include "monitor/link/form_look_widget.h"
#include "ui_hist_list_form.h"

namespace kalv::monitor {

TfrmHistList::TfrmHistList(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmHistList>()) {
    ui_->setupUi(this);
    applyFormLook(this);
    // Gulim, else the Korean face that the Linux machines have.
    QFont font = ui_->Memo1->font();
    // The families are tried in order, so the second is used only where the first is absent.
    font.setFamilies({QStringLiteral("Gulim"), QStringLiteral("NanumGothic")});
    ui_->Memo1->setFont(font);
    QPalette palette = ui_->Memo1->palette();
    palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1)); // info-tip background
    ui_->Memo1->setPalette(palette);
    ui_->Memo1->setPlainText(historyAcronymLines().join(u'\n'));
}

TfrmHistList::~TfrmHistList() = default;

QString TfrmHistList::text() const {
    return ui_->Memo1->toPlainText();
}

} // namespace kalv::monitor
