#pragma once
// What a settings page's worker reports, shown on the page: a text for a
// control by its name, and a message box (closed before the worker goes on
// when it waits for it).
#include "download/link/page_worker.h"

#include <QString>
#include <QWidget>

namespace kalv::download {

// Sets the text of the page's edit or label of that name; other names change nothing.
void ShowFieldText(QWidget& page, const QString& name, const QString& text);

// Shows the worker's box, unless the page is closing, and releases the worker.
void ShowWorkerMessage(QWidget& page, PageWorker& worker, bool error, const QString& text,
                       bool blocking);

} // namespace kalv::download
