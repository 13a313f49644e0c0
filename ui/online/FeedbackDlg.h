#pragma once
// The feedback form. For now an empty dialog under its title; the form and the mail with the logs
// come with its fields.
#include "app/TitledDialog.h"

class FeedbackDlg : public TitledDialog {
    Q_OBJECT
public:
    explicit FeedbackDlg(QWidget* parent = nullptr);
};
