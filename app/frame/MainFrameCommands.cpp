// The command surface built from the command table: one action per command (its identifier
// in the action's data, its prompt as the status tip), the menus, the toolbar and the keys,
// and the enabling of them all from one rule.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QToolBar>

#include <algorithm>
#include <utility>

#include "app/NewQuarnApp.h"
#include "app/cartview/NewQuarnView.h"
#include "app/frame/ClientPanes.h"
#include "app/frame/CommandIds.h"
#include "app/frame/CommandTable.h"
#include "app/frame/MainFrame.h"
#include "app/frame/Pictures.h"
#include "app/monitor/FrameMonitor.h"

namespace {

// The keys of a row (';' between two).
QList<QKeySequence> KeysOf(const CommandRow& row) {
  QList<QKeySequence> keys;
  if (row.keys == nullptr) return keys;
  for (const QString& key : QString::fromLatin1(row.keys).split(u';', Qt::SkipEmptyParts)) {
    keys << QKeySequence(key, QKeySequence::PortableText);
  }
  return keys;
}

// The action's text: the row's text, and a tab after a text that names no key itself so
// the menu shows no second key hint beside the one the text names.
QString ActionText(const CommandRow& row) {
  QString text = QString::fromLatin1(row.text);
  if (row.keys != nullptr && !text.contains(u'\t')) text += u'\t';
  return text;
}

}  // namespace

void CMainFrame::CreateCommands() {
  for (const CommandRow& row : CommandTable()) {
    auto* action = new QAction(ActionText(row), this);
    action->setData(row.id);
    if (row.prompt != nullptr) action->setStatusTip(QString::fromLatin1(row.prompt));
    action->setCheckable(row.checkable);
    if (const char* picture = PictureOf(row.id)) {
      action->setIcon(ButtonIcon(QString::fromLatin1(picture)));
    }
    const QList<QKeySequence> keys = KeysOf(row);
    if (!keys.isEmpty()) {
      action->setShortcuts(keys);
      action->setShortcutContext(Qt::WindowShortcut);
      addAction(action);  // the keys work wherever the focus is in the window
    }
    const int id = row.id;
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_actions[row.id] = action;
  }
}

void CMainFrame::CreateMenus() {
  for (MenuPlace place : {MenuPlace::kFile, MenuPlace::kGame, MenuPlace::kFileFolder,
                          MenuPlace::kTools, MenuPlace::kOptions, MenuPlace::kHelp}) {
    // The menus belong to the window, not to the menu bar: on a side the menu bar is hidden
    // (and so disabled) while the column's buttons open the same menus.
    auto* menu = new QMenu(QString::fromLatin1(MenuTitle(place)), this);
    m_menuBar->addMenu(menu);
    QMenu* submenu = nullptr;
    QString submenuTitle;
    for (const CommandRow& row : CommandTable()) {
      if (row.menu != place) continue;
      if (row.separatorBefore) menu->addSeparator();
      if (row.submenu == nullptr) {
        menu->addAction(Action(row.id));
        continue;
      }
      if (submenu == nullptr || submenuTitle != QLatin1String(row.submenu)) {
        submenuTitle = QString::fromLatin1(row.submenu);
        submenu = menu->addMenu(submenuTitle);
      }
      submenu->addAction(Action(row.id));
    }
  }
}

void CMainFrame::CreateGamePopup() {
  m_gamePopup = new QMenu(QString::fromLatin1(MenuTitle(MenuPlace::kPopup)), this);
  for (const CommandRow& row : CommandTable()) {
    if (row.menu == MenuPlace::kPopup) m_gamePopup->addAction(Action(row.id));
  }
}

void CMainFrame::CreateToolbar() {
  QToolBar* bar = AddDockingBar(QStringLiteral("Quarn Flash Toolbar"), QStringLiteral("Toolbar"));
  bar->setIconSize(kButtonPictureSize);
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  for (const ToolbarButton& button : ToolbarButtons()) {
    QAction* action = Action(button.id);
    action->setIconText(QString::fromLatin1(button.label));
    bar->addAction(action);
  }
}

QAction* CMainFrame::Action(int id) const {
  const auto found = m_actions.find(id);
  return found == m_actions.end() ? nullptr : found->second;
}

void CMainFrame::SetMenuState(int mode) {
  if (m_modes.Set(mode)) UpdateCommandStates();
}

void CMainFrame::EnableOriginalCartItems() {
  m_modes.EnableOriginalCart();
  UpdateCommandStates();
}

bool CMainFrame::IsCommandEnabled(int id) const {
  const CommandRow* row = FindCommand(id);
  if (row == nullptr || row->handler == nullptr) return false;
  CommandContext context;
  context.mode = m_modes.Mode();
  context.originalCart = m_modes.OriginalCart();
  // The monitor's link work holds the cart only briefly: a command meeting it waits for it
  // (RunCommand) rather than graying the menus every tick.
  context.gateFree = m_gate.IsFree() || m_gate.HeldBy() == JobGate::Holder::kLinkTask;
  context.restorePending = m_app.IsRestorePending() != 0;
  return IsEnabledIn(row->enabling, context);
}

void CMainFrame::UpdateCommandStates() {
  for (const auto& [id, action] : m_actions) {
    action->setEnabled(IsCommandEnabled(id));
  }
}

void CMainFrame::RunCommand(int id) {
  const CommandRow* row = FindCommand(id);
  if (row == nullptr || !IsCommandEnabled(id)) return;
  if (row->enabling == Enabling::kAlways) {
    (this->*(row->handler))();
    return;
  }
  // Kept while the link check runs, the command may be grayed by the time it comes. It acts
  // on the rows picked now, not on those the user picks while it waits.
  TakeRoute(
      [this, id, row, picks = CartView()->GetPicks()] {
        if (IsCommandEnabled(id)) RunOnPicks(row->handler, picks);
      },
      id);
}

void CMainFrame::RunOnPicks(CommandHandler handler, const RowPicks& picks) {
  std::optional<RowPicks> outer = std::exchange(m_commandPicks, picks);
  const auto restore = qScopeGuard([&] { m_commandPicks = std::move(outer); });
  (this->*handler)();
}

std::vector<std::string> CMainFrame::SelectedNames() const {
  return m_commandPicks ? m_commandPicks->selected : CartView()->GetSelectedNames();
}

std::vector<std::string> CMainFrame::CheckedNames() const {
  return m_commandPicks ? m_commandPicks->checked : CartView()->GetCheckedNames();
}

bool CMainFrame::TakeRoute(std::function<void()> work, int key, std::function<void()> refused) {
  const RouteQueue::Verdict verdict =
      m_routes.Take(m_gate, {key, std::move(work), std::move(refused)});
  if (verdict == RouteQueue::Verdict::kRefuse) SayCartBusy();
  return verdict != RouteQueue::Verdict::kRefuse;
}

bool CMainFrame::MayTakeRoute() {
  if (RouteQueue::VerdictFor(m_gate.HeldBy()) != RouteQueue::Verdict::kRefuse) return true;
  SayCartBusy();
  return false;
}

void CMainFrame::RunWaitingRoutes() {
  if (m_bExiting) return;
  for (RouteQueue::Waiting& waiting : m_routes.Release()) {
    // A new link check keeps it again.
    TakeRoute(std::move(waiting.work), waiting.key, std::move(waiting.refused));
  }
}

void CMainFrame::SayCartBusy() {
  SetStatusText(QStringLiteral("The cart is busy. Try again when the job has finished."));
}

void CMainFrame::OnNextPane() {
  MovePaneFocus(1);
}

void CMainFrame::OnPrevPane() {
  MovePaneFocus(-1);
}

void CMainFrame::MovePaneFocus(int step) {
  const auto panes = m_panes->PanesInOrder();
  const int count = static_cast<int>(panes.size());
  QWidget* focus = QApplication::focusWidget();
  int current = -1;
  for (int i = 0; i < count; ++i) {
    if (focus != nullptr && (focus == panes[i] || panes[i]->isAncestorOf(focus))) current = i;
  }
  const int next = current < 0 ? (step > 0 ? 0 : count - 1) : (current + step + count) % count;
  panes[next]->setFocus(Qt::OtherFocusReason);
}
