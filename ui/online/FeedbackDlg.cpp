#include "FeedbackDlg.h"

FeedbackDlg::FeedbackDlg(QWidget* parent) : TitledDialog(parent, 32) {}
