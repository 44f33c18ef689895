/*
 * Builds the status bar's three panes once in the constructor and afterwards only updates the
 * status line and the progress bar; the panes and this object are all children of the bar, so it
 * frees them.
 */
#include "app/frame/StatusPanes.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>

namespace {

constexpr int kMessageMinWidth = 50;
constexpr int kStatusLineWidth = 310;
constexpr int kProgressWidth = 380;
constexpr int kProgressMaximum = 5000;

}  // namespace

StatusPanes::StatusPanes(QStatusBar& bar) : QObject(&bar) {
  // The message pane: the bar's own message area, which shows the menu prompts over it.
  m_message = new QLabel(QStringLiteral("Ready"), &bar);
  m_message->setMinimumWidth(kMessageMinWidth);
  bar.addWidget(m_message, 1);

  m_statusLine = new QLineEdit(QStringLiteral("Quarn"), &bar);
  // A read-only line edit rather than a label, so a text longer than the fixed width can still be
  // scrolled through.
  m_statusLine->setReadOnly(true);
  m_statusLine->setFixedWidth(kStatusLineWidth);
  m_statusLine->setFrame(true);
  bar.addPermanentWidget(m_statusLine);

  m_progress = new QProgressBar(&bar);
  m_progress->setRange(0, kProgressMaximum);
  m_progress->setValue(0);
  m_progress->setTextVisible(false);
  m_progress->setFixedWidth(kProgressWidth);
  bar.addPermanentWidget(m_progress);
}

void StatusPanes::SetStatusText(const QString& text) {
  m_statusLine->setText(text);
  // Moves the cursor to the end without selecting, so the visible part of a long text is its end.
  m_statusLine->end(false);
  m_statusLine->setModified(false);
}

QString StatusPanes::StatusText() const {
  return m_statusLine->text();
}

void StatusPanes::Step() {
  // With the maximum at 5000 the bar fills after 5000 calls; later calls leave it full.
  if (m_progress->value() < m_progress->maximum()) {
    m_progress->setValue(m_progress->value() + 1);
  }
}
