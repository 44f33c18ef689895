/*
 * The main window, parented to `parent`; it adds nothing to QMainWindow.
 */
#include "app/MainFrame.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {}
